#pragma once
// A window as it stands on the virtual display, saved as a picture for a person to look at when
// FEEDWRIGHT_SCREENSHOT_DIR names a folder (nothing otherwise).

#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DibCanvas.h>

namespace feedwrighttest {

inline void SaveScreenshot(HWND hWnd, const CString& name) {
  wchar_t folder[MAX_PATH];
  if (!::GetEnvironmentVariableW(L"FEEDWRIGHT_SCREENSHOT_DIR", folder, MAX_PATH)) return;
  // A dialog's script runs as the dialog opens, before the modal loop shows it.
  ::ShowWindow(hWnd, SW_SHOW);
  ::UpdateWindow(hWnd);
  testsupport::PumpMessages(300);
  RECT rect;
  ::GetWindowRect(hWnd, &rect);
  testsupport::DibCanvas picture(rect.right - rect.left, rect.bottom - rect.top);
  // The window's own pixels, frame included (a 32-bit picture whose fourth byte is not alpha).
  const HDC window = ::GetWindowDC(hWnd);
  ::BitBlt(picture.Hdc(), 0, 0, picture.Width(), picture.Height(), window, 0, 0, SRCCOPY);
  ::ReleaseDC(hWnd, window);
  EXPECT_TRUE(picture.Save(CString(folder) + L"\\" + name + L".bmp"));
}

}  // namespace feedwrighttest
