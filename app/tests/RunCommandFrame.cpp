/*
 * Looks through the top-level windows with a callback that hands its match back through the
 * LPARAM, which points at the caller's local handle.
 */
#include "RunCommandFrame.h"

#include <cwchar>

namespace larkspire_test {

HWND FindLarkspireFrame() {
  HWND hFound = nullptr;
  ::EnumWindows(
      [](HWND hWnd, LPARAM lParam) -> BOOL {
        wchar_t caption[128] = {};
        ::GetWindowTextW(hWnd, caption, 128);
        if (::IsWindowVisible(hWnd) && ::wcsncmp(caption, L"Larkspire", 9) == 0 &&
            ::FindWindowExW(hWnd, nullptr, L"MDIClient", nullptr) != nullptr) {
          *reinterpret_cast<HWND*>(lParam) = hWnd;
          // Stops the enumeration, so the first match wins.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&hFound));
  return hFound;
}

}  // namespace larkspire_test
