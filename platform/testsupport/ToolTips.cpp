/*
 * Finds the tooltip control serving an owner window among the calling thread's windows, and reads
 * a tool's text from it.
 */
#include "testsupport/ToolTips.h"

#include <commctrl.h>

namespace testsupport {

HWND ToolTipOf(HWND hOwner) {
  struct Search {
    HWND hOwner;
    HWND hFound;
  } search{hOwner, nullptr};
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND hWnd, LPARAM lParam) -> BOOL {
        auto* pSearch = reinterpret_cast<Search*>(lParam);
        wchar_t className[64] = {};
        ::GetClassNameW(hWnd, className, 64);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // The class is compared first because the message's number has this meaning for tooltips
        // alone. Index 0 asks for the first tool, so a tooltip is matched by that tool's owner.
        if (::lstrcmpiW(className, TOOLTIPS_CLASSW) == 0 &&
            ::SendMessageW(hWnd, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) && tool.hwnd == pSearch->hOwner) {
          pSearch->hFound = hWnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.hFound;
}

CString ToolTipText(HWND hTip, HWND hOwner, UINT_PTR uId) {
  wchar_t text[256] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = hOwner;
  tool.uId = uId;
  // The control copies the text into this buffer.
  tool.lpszText = text;
  ::SendMessageW(hTip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
  return text;
}

}  // namespace testsupport
