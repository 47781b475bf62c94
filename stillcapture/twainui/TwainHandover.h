#pragma once
// What passes between the TWAIN user-interface program and the TWAIN data source that starts
// it: the program's modes by command line, the window messages of the hand-over, the names of
// the shared blocks and the still's layout (a 40-byte BITMAPINFOHEADER, then w x h x 3 bytes,
// bottom row first, blue-green-red, rows not padded), in memory and in TopDIB<n>.COL.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace twinora {

// The data source gives the dialog its window (wParam); the dialog answers 1.
constexpr UINT WM_TWAIN_SETSOURCE = 0x472;
// The dialog tells the data source that a still is ready (wParam 2, lParam 1).
constexpr UINT WM_TWAIN_IMAGEREADY = 0x46F;
// The dialog is being destroyed (wParam 0, lParam 0).
constexpr UINT WM_TWAIN_UICLOSED = 0x46E;

// The page-file block that holds each still.
inline constexpr wchar_t kStillBlockName[] = L"Global\\TWAIN_UI";
// The size of the block that holds the dialog's window handle, named as DeviceName.
constexpr DWORD kWindowMappingSize = 32;
// The camera-control id of the command channel, its sub-command that asks for a still, and the
// one that sets the driver's snapshot status (the value is the new status).
constexpr long kCamCmdChannel = 1291;
constexpr long kCamCmdFetchStill = 2;
constexpr long kCamCmdSetSnapShotStatus = 51;

struct TwinoraMode {
  bool twain = false;     // stills are handed to a data source
  bool buttons = true;    // Capture, video control and format setting may be enabled
  UINT_PTR timer = 0;     // 0, or the timer the mode starts
  UINT elapseMs = 0;
};
constexpr UINT_PTR kOneCaptureTimer = 1;
constexpr UINT_PTR kSnapshotPollTimer = 2;

// The mode of a command line (after the program's name): its first character is skipped and
// the rest compared exactly with "TWAIN_NONUI" and "TWAIN".
TwinoraMode ParseMode(const std::wstring& argument);

// The command line after the program's name (quoted or not), without the blanks before it.
std::wstring ArgumentOf(const wchar_t* commandLine);

// The header of a still of w x h pixels.
BITMAPINFOHEADER StillHeader(int width, int height);

// The bytes of a still's pixel area (w x h x 3), in 64 bits; nothing for sizes that are not
// positive or whose block would not fit in 32 bits.
std::optional<std::uint64_t> StillPixelBytes(int width, int height);

// TopDIB<n>.COL in the Windows folder.
std::wstring StillFilePath(int index);

// A still file read back: its header checked against the file's length in 64 bits (biSize 40,
// one plane, 24 bits, positive sizes, biSizeImage w x h x 3, the file exactly 40 + that long).
struct StillFile {
  BITMAPINFOHEADER header{};
  std::vector<BYTE> pixels;
};
std::optional<StillFile> ReadStillFile(const std::wstring& path);

}  // namespace twinora
