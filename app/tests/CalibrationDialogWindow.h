#pragma once
// The calibration tool's dialog a view opened, as a person finds it on the screen.

#include <windows.h>

#include "tools/resources/resource.h"

namespace larkspire_test {

// A visible window of this thread holding both average fields of the calibration dialog.
inline HWND FindCalibrationDialog() {
  struct Search {
    HWND hFound = nullptr;
  } search;
  ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND hWnd, LPARAM lParam) -> BOOL {
    if (::GetDlgItem(hWnd, IDC_CALIB_AVG_X) != nullptr && ::GetDlgItem(hWnd, IDC_CALIB_AVG_Y) != nullptr && ::IsWindowVisible(hWnd)) {
      reinterpret_cast<Search*>(lParam)->hFound = hWnd;
      return FALSE;
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.hFound;
}

}  // namespace larkspire_test
