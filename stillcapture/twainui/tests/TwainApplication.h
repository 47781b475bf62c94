#pragma once
// The tests' TWAIN application: it loads the Zentra5 family's data source beside the test
// program and calls its DS_Entry itself (the system's source manager knows only its own
// sources), with a window of its own as the parent and its message loop handing every message
// to the source first, as a TWAIN application's loop does.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/standins/twainsource/TwainTypes.h"

namespace twinora_test {

struct NativeImage {
  BITMAPINFOHEADER header{};
  std::vector<BYTE> bits;  // as the DIB holds them (rows padded to four bytes)
  twain::TW_IMAGEINFO info{};
};

class TwainApplication {
public:
  TwainApplication();
  ~TwainApplication();
  TwainApplication(const TwainApplication&) = delete;
  TwainApplication& operator=(const TwainApplication&) = delete;

  bool Loaded() const { return entry_ != nullptr; }
  twain::TW_UINT16 Call(twain::TW_UINT32 group, twain::TW_UINT16 type, twain::TW_UINT16 message, void* data);
  // The condition code of the last failure.
  twain::TW_UINT16 Condition();

  bool Open();
  bool Enable(bool showUi);
  bool Disable();
  // Runs the loop until the source reports an event (its TWAIN message) or `ms` pass (MSG_NULL).
  twain::TW_UINT16 WaitForEvent(DWORD ms);
  // The pending image, transferred natively and the transfer ended.
  std::optional<NativeImage> Transfer();

private:
  HMODULE library_ = nullptr;
  twain::DSENTRYPROC entry_ = nullptr;
  HWND window_ = nullptr;
  twain::TW_IDENTITY identity_{};
  bool open_ = false;
  bool enabled_ = false;
};

}  // namespace twinora_test
