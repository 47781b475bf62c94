// What the main frame's tests share: the titles of a menu's items, in order.
#pragma once

#include <vector>

#include <framework/framework.h>

namespace mainframetest {

inline std::vector<CString> MenuTitles(HMENU menu) {
  std::vector<CString> titles;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, i, text, 64, MF_BYPOSITION);
    titles.push_back(text);
  }
  return titles;
}

}  // namespace mainframetest
