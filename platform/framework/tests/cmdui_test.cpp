// CCmdUI: the menu-item form (UpdateMenu, before a popup opens) and the control form
// (UpdateDialogControls), with handlers that enable, check, set radio marks and texts.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Runs the command-update machinery against real menus and controls and reads the results back
// from Windows. A CUpdater answers for a set of ids through its message map; the tests hand it to
// UpdateMenu, DoUpdate or UpdateDialogControls and then check grayed, checked and text states. The
// ids differ in what the map holds for them: an update handler, a command handler, both or
// neither. That mix decides the outcome once automatic disabling is on, so a new map entry for an
// id can change what several tests expect.
enum : UINT {
  ID_DISABLED = 100,
  ID_CHECKED,
  ID_RADIO,
  ID_RENAMED,
  ID_HANDLER_ONLY,
  ID_NOTHING,
  ID_ROUTED_ON,
  ID_CHECK_ONLY,  // an update handler that does not enable, and no command handler
  ID_POPUP_FIRST = 300,
  ID_TOOL_FIRST = 41000,
  ID_TOOL_LAST = 41015,
};

// A command target that is not a window, as documents and the application are.
class CUpdater : public CCmdTarget {
public:
  // The tool id whose item gets the check mark; it has to lie within ToolRange, or no update
  // handler runs for it.
  UINT m_nActiveTool = 41003;
  int m_nPopupUpdates = 0;

protected:
  void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
  void OnUpdateChecked(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  void OnUpdateRadio(CCmdUI* pCmdUI) { pCmdUI->SetRadio(TRUE); }
  void OnUpdateRenamed(CCmdUI* pCmdUI) { pCmdUI->SetText(L"重命名"); }
  // The handler runs but declines to answer, so the update counts as unhandled and goes on to the
  // next target.
  void OnUpdateRouted(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
  void OnUpdatePopup(CCmdUI* pCmdUI) {
    ++m_nPopupUpdates;
    pCmdUI->Enable(FALSE);  // ignored for the popup item itself
  }
  // Sets the check both ways: with 41003 active, 41003 gets TRUE and 41002 gets FALSE. Checking
  // only the match would leave the old mark standing after the active tool changes.
  void OnUpdateTool(CCmdUI* pCmdUI) { pCmdUI->SetCheck(pCmdUI->m_nID == m_nActiveTool); }
  void OnCommand() {}
  void OnToolCommand(UINT) {}
  // The range entries of the map take this function instead of constants and get both ends through
  // the references. Update and command entries share it, so the tool ids with an update handler
  // also have a command handler and are not disabled automatically.
  static void ToolRange(UINT& nFirst, UINT& nLast) {
    nFirst = ID_TOOL_FIRST;
    nLast = ID_TOOL_LAST;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CUpdater, CCmdTarget)
  ON_UPDATE_COMMAND_UI(ID_DISABLED, &CUpdater::OnUpdateDisabled)
  ON_UPDATE_COMMAND_UI(ID_CHECKED, &CUpdater::OnUpdateChecked)
  ON_UPDATE_COMMAND_UI(ID_RADIO, &CUpdater::OnUpdateRadio)
  ON_UPDATE_COMMAND_UI(ID_RENAMED, &CUpdater::OnUpdateRenamed)
  ON_UPDATE_COMMAND_UI(ID_ROUTED_ON, &CUpdater::OnUpdateRouted)
  ON_UPDATE_COMMAND_UI(ID_POPUP_FIRST, &CUpdater::OnUpdatePopup)
  ON_UPDATE_COMMAND_UI_RUNTIME_RANGE(&CUpdater::ToolRange, &CUpdater::OnUpdateTool)
  ON_UPDATE_COMMAND_UI(ID_CHECK_ONLY, &CUpdater::OnUpdateChecked)
  ON_COMMAND(ID_CHECKED, &CUpdater::OnCommand)
  ON_COMMAND(ID_RADIO, &CUpdater::OnCommand)
  ON_COMMAND(ID_RENAMED, &CUpdater::OnCommand)
  ON_COMMAND(ID_HANDLER_ONLY, &CUpdater::OnCommand)
  ON_COMMAND(ID_ROUTED_ON, &CUpdater::OnCommand)
  ON_COMMAND_RUNTIME_RANGE(&CUpdater::ToolRange, &CUpdater::OnToolCommand)
END_MESSAGE_MAP()

UINT StateOf(CMenu& menu, UINT nID) { return menu.GetMenuState(nID, MF_BYCOMMAND); }

class MenuUpdateTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_menu.CreatePopupMenu());
    for (UINT nID : {ID_DISABLED, ID_CHECKED, ID_RADIO, ID_RENAMED, ID_HANDLER_ONLY, ID_NOTHING, ID_ROUTED_ON,
                     ID_CHECK_ONLY}) {
      m_menu.AppendMenu(MF_STRING, nID, L"item");
    }
    // The eight ids above take positions 0 to 7, so this separator is 8 and the popup 9, the
    // position the first test looks up.
    m_menu.AppendMenu(MF_SEPARATOR);
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_POPUP_FIRST, L"inner");
    // Detach hands the submenu to m_menu, which destroys it along with itself. Without it, the
    // local popup's destructor would destroy the handle at the end of SetUp while the menu still
    // refers to it.
    m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup.Detach()), L"popup");
    for (UINT nID = ID_TOOL_FIRST; nID <= ID_TOOL_FIRST + 4; ++nID) m_menu.AppendMenu(MF_STRING, nID, L"tool");
    m_menu.AppendMenu(MF_STRING, 0xF060, L"system command");  // SC_CLOSE: left alone
  }
  void TearDown() override { AfxDeleteTempObjects(); }

  CMenu m_menu;
  CUpdater m_target;
};

TEST_F(MenuUpdateTest, HandlersSetTheStatesOfMenuItems) {
  CCmdUI::UpdateMenu(&m_menu, &m_target, TRUE);
  struct Case {
    UINT nID;
    bool bGrayed;
    bool bChecked;
  };
  // Expected states with automatic disabling on. ID_NOTHING has neither handler and turns gray;
  // ID_ROUTED_ON stays enabled through its command handler although its update handler passes the
  // update on. 0xF060 has no handler either, yet stays enabled because its id is in the system
  // command range.
  const Case cases[] = {
      {ID_DISABLED, true, false},   {ID_CHECKED, false, true},      {ID_RADIO, false, true},
      {ID_RENAMED, false, false},   {ID_HANDLER_ONLY, false, false}, {ID_NOTHING, true, false},
      {ID_ROUTED_ON, false, false}, {41003, false, true},            {41002, false, false},
      {0xF060, false, false},
      // As in the class library: an update handler that does not enable its item does not
      // save it from being disabled when no command handler exists.
      {ID_CHECK_ONLY, true, true},
  };
  for (const Case& c : cases) {
    const UINT nState = StateOf(m_menu, c.nID);
    // The masked state is compared with zero first because the flag is a bit value: MF_CHECKED is
    // 8, which would not equal true.
    EXPECT_EQ(c.bGrayed, (nState & MF_GRAYED) != 0) << c.nID;
    EXPECT_EQ(c.bChecked, (nState & MF_CHECKED) != 0) << c.nID;
  }
  // MF_CHECKED is the same for a check mark and a radio mark; only the item's type tells them
  // apart.
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE;
  ASSERT_TRUE(m_menu.GetMenuItemInfo(ID_RADIO, &info));
  EXPECT_TRUE(info.fType & MFT_RADIOCHECK);
  CString text;
  m_menu.GetMenuString(ID_RENAMED, text, MF_BYCOMMAND);
  EXPECT_EQ(CString(L"重命名"), text);
  // A popup item has no command id of its own and is updated under that of its first inner item,
  // 300. One call means that only the popup item was visited; the inner item would have made it
  // two.
  EXPECT_EQ(1, m_target.m_nPopupUpdates);
  EXPECT_FALSE(m_menu.GetMenuState(9, MF_BYPOSITION) & MF_GRAYED);  // the popup item itself
}

TEST_F(MenuUpdateTest, WithoutAutoDisableItemsWithoutHandlersStayEnabled) {
  CCmdUI::UpdateMenu(&m_menu, &m_target, FALSE);
  EXPECT_FALSE(StateOf(m_menu, ID_NOTHING) & MF_GRAYED);
  // The FALSE argument turns off only the automatic disabling; a handler's own Enable(FALSE) still
  // takes effect.
  EXPECT_TRUE(StateOf(m_menu, ID_DISABLED) & MF_GRAYED);
}

TEST_F(MenuUpdateTest, TheActiveToolMovesItsCheckMark) {
  CCmdUI::UpdateMenu(&m_menu, &m_target, TRUE);
  m_target.m_nActiveTool = 41001;
  CCmdUI::UpdateMenu(&m_menu, &m_target, TRUE);
  EXPECT_TRUE(StateOf(m_menu, 41001) & MF_CHECKED);
  EXPECT_FALSE(StateOf(m_menu, 41003) & MF_CHECKED);
}

TEST(CCmdUI, DoUpdateTellsWhetherAHandlerAnsweredAndRouting) {
  CUpdater target;
  // Bound to no menu or window, so the return values are all there is to observe here.
  CCmdUI state;
  state.m_nID = ID_CHECKED;
  EXPECT_TRUE(state.DoUpdate(&target, FALSE));
  state.m_nID = ID_NOTHING;
  EXPECT_FALSE(state.DoUpdate(&target, FALSE));
  state.m_nID = ID_ROUTED_ON;  // the handler passes it on to the next target
  EXPECT_FALSE(state.DoUpdate(&target, FALSE));
  EXPECT_FALSE(target.OnCmdMsg(ID_ROUTED_ON, CN_UPDATE_COMMAND_UI, &state, nullptr));
}

TEST(CCmdUI, UpdatesControlsOfAWindow) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, L"controls", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  // For a child window the menu argument of CreateWindowExW carries the control id, which is how
  // the update finds the handler for it.
  auto control = [&](LPCWSTR lpszClass, DWORD dwStyle, UINT nID, LPCWSTR lpszText) {
    return ::CreateWindowExW(0, lpszClass, lpszText, WS_CHILD | WS_VISIBLE | dwStyle, 0, 0, 80, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), nullptr, nullptr);
  };
  HWND hDisabled = control(L"BUTTON", BS_PUSHBUTTON, ID_DISABLED, L"A");
  HWND hCheck = control(L"BUTTON", BS_CHECKBOX, ID_CHECKED, L"B");
  HWND hRadio = control(L"BUTTON", BS_RADIOBUTTON, ID_RADIO, L"C");
  HWND hRenamed = control(L"STATIC", 0, ID_RENAMED, L"old");
  HWND hNothingButton = control(L"BUTTON", BS_PUSHBUTTON, ID_NOTHING, L"D");
  // Shares ID_NOTHING with the push button above, so the different outcome can come only from the
  // button style.
  HWND hNothingCheck = control(L"BUTTON", BS_AUTOCHECKBOX, ID_NOTHING, L"E");
  HWND hHandled = control(L"BUTTON", BS_PUSHBUTTON, ID_HANDLER_ONLY, L"F");
  CUpdater target;
  parent.UpdateDialogControls(&target, TRUE);
  EXPECT_FALSE(::IsWindowEnabled(hDisabled));
  EXPECT_EQ(BST_CHECKED, ::SendMessageW(hCheck, BM_GETCHECK, 0, 0));
  EXPECT_EQ(BST_CHECKED, ::SendMessageW(hRadio, BM_GETCHECK, 0, 0));
  wchar_t text[16];
  ::GetWindowTextW(hRenamed, text, 16);
  EXPECT_STREQ(L"重命名", text);
  EXPECT_FALSE(::IsWindowEnabled(hNothingButton));  // a push button with no handler at all
  EXPECT_TRUE(::IsWindowEnabled(hNothingCheck));    // check boxes are never disabled for that
  EXPECT_TRUE(::IsWindowEnabled(hHandled));
  parent.DestroyWindow();
  AfxDeleteTempObjects();
}

// What frames do before a popup opens (WM_INITMENUPOPUP), here in a window of its own.
class CMenuWnd : public CWnd {
public:
  CUpdater m_target;
  int m_nPopups = 0;

protected:
  afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    ++m_nPopups;
    // The system menu is left out, as its items are not commands of the target.
    if (!bSysMenu) CCmdUI::UpdateMenu(pPopupMenu, &m_target, TRUE);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuWnd, CWnd)
  ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

TEST(CCmdUI, APopupOpeningInAWindowUpdatesItsItems) {
  CMenuWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, L"menus", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  CMenu popup;
  ASSERT_TRUE(popup.CreatePopupMenu());
  popup.AppendMenu(MF_STRING, ID_DISABLED, L"a");
  popup.AppendMenu(MF_STRING, 41003, L"b");
  // Sends the message directly, so no menu has to be opened on screen. The low word of the last
  // argument is the popup's position, the high word the system menu flag, here FALSE so that the
  // update runs.
  wnd.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), MAKELPARAM(0, FALSE));
  EXPECT_EQ(1, wnd.m_nPopups);
  EXPECT_TRUE(popup.GetMenuState(ID_DISABLED, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(popup.GetMenuState(41003, MF_BYCOMMAND) & MF_CHECKED);
  wnd.DestroyWindow();
  AfxDeleteTempObjects();
}

}  // namespace
