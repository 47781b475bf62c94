#pragma once
// The two pages of the disc menu: which button pictures each page shows where, and what a
// click in a page's bands does. Client coordinates of the menu window throughout.
#include <windows.h>

namespace autorun {

enum class Action {
  None,
  ShowSecondPage,
  OpenPackage,
  Exit,
};

// A button of a page: its picture, the top of its place (left edge kButtonLeft), the band of
// y a click must fall strictly inside, what the click does and, for OpenPackage, the
// package's path relative to the program's folder.
struct MenuButton {
  UINT nBitmap;
  int nTop;
  int nBandTop;
  int nBandBottom;
  Action action;
  const wchar_t* pszPackage;
};

constexpr int kFirstPage = 0;
constexpr int kSecondPage = 1;
constexpr int kButtonLeft = 700;
// A click also lies strictly between these x.
constexpr int kBandLeft = 700;
constexpr int kBandRight = 860;

// The buttons of page nPage (kFirstPage or kSecondPage) and their count.
const MenuButton* PageButtons(int nPage, int& nCount);

// The button of page nPage whose band takes a click at (x, y): the first in the page's order;
// nullptr outside every band.
const MenuButton* ButtonAt(int nPage, int x, int y);

}  // namespace autorun
