// CMenu: making, loading, item states, strings, popups and check-mark bitmaps.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "test_resources.h"

namespace {

// Checks CMenu against real Win32 menus, as a wrapper that owns its HMENU until Detach. Menus are
// built item by item or loaded from the resources, then read back by command id or by position.
// Where a test reaches a popup through GetSubMenu, it ends with AfxDeleteTempObjects, and the
// popup's pointer must not be used after that. Set-up steps use ASSERT, since the later checks
// mean nothing without a valid menu.
TEST(CMenu, BuildsAndDescribesItems) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  ASSERT_TRUE(menu.AppendMenu(MF_STRING, 100, L"直线"));
  ASSERT_TRUE(menu.AppendMenu(MF_SEPARATOR));
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, 300, L"Inner");
  // Detach takes the handle out of popup, whose destructor would otherwise destroy a menu that now
  // belongs to its parent; destroying the parent destroys it too.
  ASSERT_TRUE(menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"More"));
  // Goes in front, so the positions become 0: 99, 1: 100, 2: separator, 3: popup.
  ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, L"First"));

  EXPECT_EQ(4u, menu.GetMenuItemCount());
  EXPECT_EQ(99u, menu.GetMenuItemID(0));
  EXPECT_EQ(100u, menu.GetMenuItemID(1));
  EXPECT_EQ(0u, menu.GetMenuItemID(2));
  EXPECT_EQ(static_cast<UINT>(-1), menu.GetMenuItemID(3));
  CString text;
  EXPECT_EQ(2, menu.GetMenuString(100, text, MF_BYCOMMAND));
  EXPECT_EQ(CString(L"直线"), text);
  CMenu* pSub = menu.GetSubMenu(3);
  ASSERT_NE(nullptr, pSub);
  EXPECT_EQ(300u, pSub->GetMenuItemID(0));
  EXPECT_EQ(nullptr, menu.GetSubMenu(1));

  // The call answers with the state before the change, hence unchecked here and checked in the
  // read that follows.
  EXPECT_EQ(static_cast<UINT>(MF_UNCHECKED), menu.CheckMenuItem(100, MF_BYCOMMAND | MF_CHECKED));
  EXPECT_EQ(static_cast<UINT>(MF_CHECKED), menu.GetMenuState(100, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(static_cast<UINT>(MF_ENABLED), menu.EnableMenuItem(1, MF_BYPOSITION | MF_GRAYED));
  EXPECT_TRUE(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(static_cast<UINT>(-1), menu.CheckMenuItem(555, MF_BYCOMMAND | MF_CHECKED));
  EXPECT_TRUE(menu.ModifyMenu(99, MF_BYCOMMAND | MF_STRING, 98, L"Renamed"));
  EXPECT_EQ(98u, menu.GetMenuItemID(0));
  EXPECT_TRUE(menu.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_EQ(3u, menu.GetMenuItemCount());
  AfxDeleteTempObjects();
}

TEST(CMenu, OwnsItsMenuUntilDetached) {
  HMENU hMenu = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    hMenu = menu;
    EXPECT_EQ(&menu, CMenu::FromHandle(hMenu));
  }
  EXPECT_FALSE(::IsMenu(hMenu));  // destroyed with its object
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreateMenu());
    hMenu = menu.Detach();
  }
  EXPECT_TRUE(::IsMenu(hMenu));
  CMenu* pTemporary = CMenu::FromHandle(hMenu);
  EXPECT_EQ(hMenu, pTemporary->m_hMenu);
  CMenu::DeleteTempMap();
  EXPECT_TRUE(::IsMenu(hMenu));  // a temporary wrapper does not own its menu
  ::DestroyMenu(hMenu);
}

TEST(CMenu, LoadsFromTheCurrentResourceModuleAndSetsCheckMarkBitmaps) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_TEST_MENU));
  CMenu* pPopup = menu.GetSubMenu(0);
  ASSERT_NE(nullptr, pPopup);
  ASSERT_EQ(1u, pPopup->GetMenuItemCount());
  CString text;
  pPopup->GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_EQ(CString(L"Host item"), text);
  EXPECT_FALSE(CMenu().LoadMenu(4242));

  CBitmap checked, unchecked;
  ASSERT_TRUE(checked.CreateBitmap(12, 12, 1, 1, nullptr));
  ASSERT_TRUE(unchecked.CreateBitmap(12, 12, 1, 1, nullptr));
  // The unchecked bitmap comes first. The menu keeps the handles without owning them, so both
  // CBitmaps must live as long as the menu uses them.
  ASSERT_TRUE(pPopup->SetMenuItemBitmaps(0, MF_BYPOSITION, &unchecked, &checked));
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_CHECKMARKS;
  // With no third argument 100 is a command id, while the bitmaps were set by position 0; both
  // name the same item.
  ASSERT_TRUE(pPopup->GetMenuItemInfo(100, &info));
  EXPECT_EQ(static_cast<HBITMAP>(checked), info.hbmpChecked);
  EXPECT_EQ(static_cast<HBITMAP>(unchecked), info.hbmpUnchecked);
  pPopup->SetMenuItemBitmaps(100, MF_BYCOMMAND, nullptr, nullptr);
  ASSERT_TRUE(pPopup->GetMenuItemInfo(100, &info));
  EXPECT_EQ(nullptr, info.hbmpChecked);
  AfxDeleteTempObjects();
}

}  // namespace
