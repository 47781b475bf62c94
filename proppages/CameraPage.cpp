/*
 * Registers the common control classes for the pages and marks radio groups from a stored index.
 */
#include "proppages/CameraPage.h"

#include <commctrl.h>

namespace tunepane {

CameraPage::CameraPage(PageTemplate page) : CBasePropertyPage(page.dialog, page.title) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

void CheckGroupButton(HWND dialog, int first, int last, long index) {
  // With first 100 and last 103, index 2 picks 102; index 4 gives 0, which clears the group.
  const int button = index >= 0 && index <= last - first ? first + static_cast<int>(index) : 0;
  for (int id = first; id <= last; ++id) {
    if (HWND item = GetDlgItem(dialog, id)) SendMessageW(item, BM_SETCHECK, id == button ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

}  // namespace tunepane
