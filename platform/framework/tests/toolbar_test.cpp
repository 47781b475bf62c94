// CToolBar in a real frame: buttons from both forms of the toolbar resource, pictures on the
// screen equal to the cells of the resource strip, docking in a row or a column, command
// updates at idle time, clicks reaching the frame, and, with the mouse over a button, the
// tooltip and the status bar's prompt from the string table.
#include <gtest/gtest.h>

#include <testsupport/DialogDriver.h>
#include <testsupport/DibCanvas.h>

#include <vector>

#include "TestSupport.h"
#include "test_resources.h"

#include <commctrl.h>

namespace {

using testsupport::BitmapResourcePixels;
using testsupport::DibCanvas;
using testsupport::PictureShowsStripCell;
using testsupport::ScreenPixels;
using testsupport::PumpMessages;

int g_nToolHandledClicks = 0;

class CToolTestFrame : public CFrameWnd {
public:
  afx_msg void OnHandled() { ++g_nToolHandledClicks; }
  afx_msg void OnThird() {}
  afx_msg void OnUpdateSecond(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CToolTestFrame, CFrameWnd)
  ON_COMMAND(IDC_BAR_HANDLED, &CToolTestFrame::OnHandled)
  ON_COMMAND(IDC_TB_THIRD, &CToolTestFrame::OnThird)
  ON_UPDATE_COMMAND_UI(IDC_TB_SECOND, &CToolTestFrame::OnUpdateSecond)
END_MESSAGE_MAP()

// A visible frame with a status bar and a toolbar docked at the top.
class ToolBarFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pFrame = new CToolTestFrame;
    ASSERT_TRUE(m_pFrame->Create(nullptr, L"Tools", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 560, 400)));
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(m_toolBar.CreateEx(m_pFrame, TBSTYLE_FLAT,
                                   WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                       CBRS_SIZE_DYNAMIC));
    ASSERT_TRUE(m_toolBar.LoadToolBar(IDR_TEST_TOOLBAR));
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    m_pFrame->DockControlBar(&m_toolBar);
    ASSERT_TRUE(m_status.Create(m_pFrame));
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    ASSERT_TRUE(m_status.SetIndicators(indicators, 2));
    m_pFrame->RecalcLayout();
    m_pFrame->UpdateWindow();
  }
  void TearDown() override {
    if (::IsWindow(m_hFrame)) m_pFrame->DestroyWindow();
  }
  CRect ButtonOnScreen(int nIndex) {
    CRect rect;
    m_toolBar.GetItemRect(nIndex, &rect);
    m_toolBar.ClientToScreen(&rect);
    return rect;
  }

  CToolTestFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  CToolBar m_toolBar;
  CStatusBar m_status;
};

TEST_F(ToolBarFrameTest, ButtonsComeFromEitherFormOfTheResource) {
  for (UINT nID : {IDR_TEST_TOOLBAR, IDR_TEST_TOOLBAR_WORDS}) {
    ASSERT_TRUE(m_toolBar.LoadToolBar(nID)) << nID;
    ASSERT_EQ(m_toolBar.GetCount(), 4);
    EXPECT_EQ(m_toolBar.GetItemID(0), static_cast<UINT>(IDC_BAR_HANDLED));
    EXPECT_EQ(m_toolBar.GetItemID(1), static_cast<UINT>(ID_SEPARATOR));
    EXPECT_TRUE(m_toolBar.GetButtonStyle(1) & TBBS_SEPARATOR);
    EXPECT_EQ(m_toolBar.CommandToIndex(IDC_TB_THIRD), 3);
    EXPECT_EQ(m_toolBar.m_sizeImage, CSize(16, 15));
    UINT nID2 = 0, nStyle = 0;
    int iImage = -1;
    m_toolBar.GetButtonInfo(3, nID2, nStyle, iImage);
    EXPECT_EQ(iImage, 2);
  }
  EXPECT_FALSE(m_toolBar.LoadToolBar(IDR_TEST_TOOLBAR_BAD));
  EXPECT_FALSE(m_toolBar.LoadToolBar(9999));
}

TEST_F(ToolBarFrameTest, SetButtonInfoGivesAButtonAnotherCommandAndPicture) {
  m_toolBar.SetButtonInfo(0, IDC_TB_THIRD, TBBS_BUTTON, 1);
  UINT nID = 0, nStyle = 0;
  int iImage = -1;
  m_toolBar.GetButtonInfo(0, nID, nStyle, iImage);
  EXPECT_EQ(nID, static_cast<UINT>(IDC_TB_THIRD));
  EXPECT_EQ(iImage, 1);
  EXPECT_EQ(nStyle & TBBS_DISABLED, 0u);
  m_toolBar.SetButtonInfo(0, IDC_BAR_HANDLED, TBBS_BUTTON | TBBS_DISABLED, 0);
  EXPECT_TRUE(m_toolBar.GetButtonStyle(0) & TBBS_DISABLED);
  EXPECT_EQ(m_toolBar.CommandToIndex(IDC_BAR_HANDLED), 0);
}

TEST_F(ToolBarFrameTest, ButtonsShowTheirCellsOfTheStrip) {
  int sw = 0, sh = 0;
  const std::vector<uint32_t> strip = BitmapResourcePixels(IDR_TEST_TOOLBAR, sw, sh);
  ASSERT_EQ(sw, 48);
  PumpMessages(100);
  m_pFrame->UpdateWindow();
  const int cells[] = {0, -1, 1, 2};
  for (int i = 0; i < 4; ++i) {
    if (cells[i] < 0) continue;
    const CRect rect = ButtonOnScreen(i);
    ASSERT_GE(rect.Width(), 16);
    const std::vector<uint32_t> button = ScreenPixels(rect);
    EXPECT_TRUE(PictureShowsStripCell(button, rect.Width(), rect.Height(), strip, sw, cells[i], 16, 15))
        << "button " << i;
    // and not the neighbouring cell
    EXPECT_FALSE(PictureShowsStripCell(button, rect.Width(), rect.Height(), strip, sw, (cells[i] + 1) % 3, 16, 15));
  }
}

TEST_F(ToolBarFrameTest, DockedBarsLieInARowOrAColumn) {
  CRect bar;
  m_toolBar.GetWindowRect(&bar);
  m_pFrame->ScreenToClient(&bar);
  EXPECT_EQ(bar.TopLeft(), CPoint(0, 0));
  // The gripper and borders before the first button.
  CRect first;
  m_toolBar.GetItemRect(0, &first);
  CRect client;
  m_toolBar.GetClientRect(&client);
  EXPECT_GT(bar.Width(), client.Width());
  EXPECT_EQ(client.Height(), first.Height());
  EXPECT_GT(ButtonOnScreen(3).left, ButtonOnScreen(0).right);
  EXPECT_EQ(ButtonOnScreen(3).top, ButtonOnScreen(0).top);
  // A second bar docked one pixel right of the first's rectangle follows it on its row.
  CToolBar second;
  ASSERT_TRUE(second.CreateEx(m_pFrame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER));
  ASSERT_TRUE(second.LoadToolBar(IDR_TEST_TOOLBAR_WORDS));
  second.EnableDocking(CBRS_ALIGN_TOP);
  m_pFrame->RecalcLayout();
  CRect rect;
  m_toolBar.GetWindowRect(&rect);
  rect.OffsetRect(1, 0);
  m_pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &rect);
  m_pFrame->RecalcLayout();
  CRect rectSecond;
  second.GetWindowRect(&rectSecond);
  m_toolBar.GetWindowRect(&rect);
  EXPECT_EQ(rectSecond.left, rect.right);
  EXPECT_EQ(rectSecond.top, rect.top);
  // At the left the buttons stand one under the other.
  m_pFrame->DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_LEFT);
  m_pFrame->RecalcLayout();
  m_toolBar.GetWindowRect(&rect);
  EXPECT_GT(rect.Height(), rect.Width());
  EXPECT_GE(ButtonOnScreen(2).top, ButtonOnScreen(0).bottom);
  EXPECT_EQ(ButtonOnScreen(2).left, ButtonOnScreen(0).left);
  EXPECT_EQ(m_toolBar.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
}

TEST_F(ToolBarFrameTest, IdleUpdateEnablesAndChecksButtonsThroughTheFrame) {
  m_toolBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(m_toolBar.GetButtonStyle(0) & TBBS_DISABLED);
  // An update handler checks it; as it says nothing of enabling and no command handler is
  // there, the button is disabled too.
  EXPECT_TRUE(m_toolBar.GetButtonStyle(2) & TBBS_CHECKED);
  EXPECT_TRUE(m_toolBar.GetButtonStyle(2) & TBBS_DISABLED);
  EXPECT_FALSE(m_toolBar.GetButtonStyle(3) & TBBS_DISABLED);
  m_toolBar.SetButtonInfo(3, 4242, TBBS_BUTTON, 2);  // a command nobody handles
  m_toolBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(m_toolBar.GetButtonStyle(3) & TBBS_DISABLED);
}

TEST_F(ToolBarFrameTest, AClickReachesTheFrame) {
  g_nToolHandledClicks = 0;
  CRect rect;
  m_toolBar.GetItemRect(0, &rect);
  const LPARAM lPoint = MAKELPARAM(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
  m_toolBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
  m_toolBar.SendMessage(WM_LBUTTONUP, 0, lPoint);
  PumpMessages(50);
  EXPECT_EQ(g_nToolHandledClicks, 1);
}

TEST_F(ToolBarFrameTest, TooltipTextComesFromTheStringAfterItsLineBreak) {
  // The request as the toolbar's tooltip makes it.
  NMTTDISPINFOW info = {};
  info.hdr.hwndFrom = reinterpret_cast<HWND>(m_toolBar.SendMessage(TB_GETTOOLTIPS, 0, 0));
  info.hdr.idFrom = IDC_TB_SECOND;
  info.hdr.code = TTN_NEEDTEXTW;
  m_toolBar.SendMessage(WM_NOTIFY, IDC_TB_SECOND, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(info.szText, L"Second tip");
}

TEST_F(ToolBarFrameTest, MouseOverAButtonShowsItsTooltipAndPrompt) {
  ::SetForegroundWindow(m_hFrame);
  const CRect rect = ButtonOnScreen(2);
  ::SetCursorPos(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = 1;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  ::SendInput(1, &input, sizeof(input));
  input.mi.dx = -1;
  ::SendInput(1, &input, sizeof(input));
  // The prompt at once, the tooltip after the system's delay.
  HWND hTip = reinterpret_cast<HWND>(m_toolBar.SendMessage(TB_GETTOOLTIPS, 0, 0));
  ASSERT_NE(hTip, nullptr);
  bool bShown = false;
  for (int i = 0; i < 40 && !bShown; ++i) {
    PumpMessages(50);
    bShown = ::IsWindowVisible(hTip) != FALSE;
  }
  EXPECT_EQ(m_status.GetPaneText(0), CString(L"Second prompt"));
  EXPECT_TRUE(bShown);
  wchar_t text[80] = {};
  TTTOOLINFOW tool = {};
  tool.cbSize = sizeof(tool);
  tool.hwnd = m_toolBar.GetSafeHwnd();
  tool.uId = IDC_TB_SECOND;
  tool.lpszText = text;
  ::SendMessageW(hTip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"Second tip");
  // Away from the bar the idle message comes back.
  ::SetCursorPos(5, 5);
  input.mi.dx = 1;
  ::SendInput(1, &input, sizeof(input));
  for (int i = 0; i < 20 && m_status.GetPaneText(0) != L"Ready"; ++i) PumpMessages(50);
  EXPECT_EQ(m_status.GetPaneText(0), CString(L"Ready"));
}

}  // namespace
