// The hand-over's modes, the still's layout, and the still file written whole and read back
// checked.
#include "stillcapture/twainui/TwainHandover.h"

#include "utils/DibBmpFile.h"

namespace twinora {

// Works out the program's mode from its command line and holds the size rules of a still.
// ArgumentOf cuts off the program's name and ParseMode compares what is left. StillPixelBytes
// decides which sizes are allowed, and StillHeader and ReadStillFile both go by it, so a still is
// measured the same way when written and when read.
TwinoraMode ParseMode(const std::wstring& argument) {
  // The first character goes whatever it is: "/TWAIN" and "-TWAIN" both leave "TWAIN", while a
  // trailing blank makes the comparison fail.
  const std::wstring rest = argument.empty() ? std::wstring() : argument.substr(1);
  if (rest == L"TWAIN_NONUI") return {true, false, kOneCaptureTimer, 3000};
  if (rest == L"TWAIN") return {true, true, kSnapshotPollTimer, 300};
  return {false, true, 0, 0};
}

std::wstring ArgumentOf(const wchar_t* commandLine) {
  if (commandLine == nullptr) return {};
  const wchar_t* p = commandLine;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') ++p;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return p;
}

BITMAPINFOHEADER StillHeader(int width, int height) {
  BITMAPINFOHEADER header = Rgb24DibHeader(width, height);
  // A refused size gives biSizeImage 0 rather than an error, so callers test StillPixelBytes
  // first.
  header.biSizeImage = static_cast<DWORD>(StillPixelBytes(width, height).value_or(0));
  return header;
}

std::optional<std::uint64_t> StillPixelBytes(int width, int height) {
  if (width <= 0 || height <= 0) return std::nullopt;
  // Widened before multiplying, so no int overflows: 320 x 240 gives 230400.
  const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * 3;
  if (bytes + sizeof(BITMAPINFOHEADER) > 0xFFFFFFFFull) return std::nullopt;
  return bytes;
}

std::wstring StillFilePath(int index) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
  // A return of MAX_PATH or more is the length needed, not a path; the empty result is refused by
  // WriteStillFile.
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring path(folder, length);
  if (path.back() != L'\\') path += L'\\';
  return path + L"TopDIB" + std::to_wstring(index) + L".COL";
}

std::optional<StillFile> ReadStillFile(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<StillFile> result;
  LARGE_INTEGER length{};
  StillFile still;
  DWORD read = 0;
  if (::GetFileSizeEx(file, &length) && length.QuadPart >= static_cast<LONGLONG>(sizeof(BITMAPINFOHEADER)) &&
      ::ReadFile(file, &still.header, sizeof(still.header), &read, nullptr) && read == sizeof(still.header)) {
    const BITMAPINFOHEADER& h = still.header;
    const std::optional<std::uint64_t> pixels = StillPixelBytes(h.biWidth, h.biHeight);
    // The header must agree with the real file length before the buffer is sized from it.
    if (h.biSize == sizeof(BITMAPINFOHEADER) && h.biPlanes == 1 && h.biBitCount == 24 && pixels &&
        h.biSizeImage == *pixels &&
        static_cast<std::uint64_t>(length.QuadPart) == sizeof(BITMAPINFOHEADER) + *pixels) {
      still.pixels.resize(static_cast<std::size_t>(*pixels));
      std::uint64_t done = 0;
      bool ok = true;
      while (ok && done < *pixels) {
        const DWORD chunk = static_cast<DWORD>(*pixels - done > 0x10000000 ? 0x10000000 : *pixels - done);
        // A short read counts as failure, which also keeps the loop from spinning at the file's
        // end.
        ok = ::ReadFile(file, still.pixels.data() + done, chunk, &read, nullptr) && read == chunk;
        done += read;
      }
      if (ok) result = std::move(still);
    }
  }
  ::CloseHandle(file);
  return result;
}

}  // namespace twinora
