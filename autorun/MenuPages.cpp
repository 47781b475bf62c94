#include "autorun/MenuPages.h"

#include <iterator>

#include "autorun/resources/resource.h"

namespace autorun {

namespace {

// The places of a page's buttons lie 48 pixels apart from y 60; a band starts 10 pixels below
// its button's top, except the first band of each page, which starts with it.
constexpr int PlaceTop(int nPlace) { return 60 + (nPlace - 1) * 48; }

const MenuButton kFirstPageButtons[] = {
    {IDB_SETUP_PROGRAM, PlaceTop(1), 60, 108, Action::ShowSecondPage, nullptr},
    {IDB_DRIVER_KX210, PlaceTop(2), 118, 156, Action::OpenPackage, L"Drivers\\KX210\\autorun.exe"},
    {IDB_DRIVER_KX310, PlaceTop(3), 166, 204, Action::OpenPackage, L"Drivers\\KX310\\Setup.exe"},
    {IDB_DRIVER_KX310C, PlaceTop(4), 214, 252, Action::OpenPackage, L"Drivers\\KX310-C\\Setup.exe"},
    {IDB_EXIT_FIRST, PlaceTop(5), 262, 300, Action::Exit, nullptr},
};

const MenuButton kSecondPageButtons[] = {
    {IDB_SETUP_CHINESE, PlaceTop(1), 60, 108, Action::OpenPackage, L"Larkspire\\SetupCH.msi"},
    {IDB_SETUP_ENGLISH, PlaceTop(3), 166, 204, Action::OpenPackage, L"Larkspire\\SetupEN.msi"},
    {IDB_EXIT_SECOND, PlaceTop(5), 262, 300, Action::Exit, nullptr},
};

}  // namespace

const MenuButton* PageButtons(int nPage, int& nCount) {
  if (nPage == kSecondPage) {
    nCount = static_cast<int>(std::size(kSecondPageButtons));
    return kSecondPageButtons;
  }
  nCount = static_cast<int>(std::size(kFirstPageButtons));
  return kFirstPageButtons;
}

const MenuButton* ButtonAt(int nPage, int x, int y) {
  if (x <= kBandLeft || x >= kBandRight) return nullptr;
  int nCount = 0;
  const MenuButton* pButtons = PageButtons(nPage, nCount);
  for (int i = 0; i < nCount; ++i) {
    if (y > pButtons[i].nBandTop && y < pButtons[i].nBandBottom) return &pButtons[i];
  }
  return nullptr;
}

}  // namespace autorun
