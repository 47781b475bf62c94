// Control bars in a real frame: the layout of a status bar and a bar docked at a side, before
// and after the frame is resized; rows of a dock bar; floating frames at a point, moved on a
// second float, shown and hidden with their bars and the frame; the status bar's panes and
// prompts; a dialog bar's controls enabled by the frame's command handlers at idle time, their
// commands reaching the frame, and their tooltips and prompts.
#include <gtest/gtest.h>

#include <testsupport/DialogDriver.h>
#include <testsupport/ToolTips.h>

#include "TestSupport.h"
#include "test_resources.h"

#include <commctrl.h>

namespace {

using testsupport::PumpMessages;
using testsupport::ToolTipOf;
using testsupport::ToolTipText;

int g_nBarHandledClicks = 0;

class CBarTestFrame : public CFrameWnd {
public:
  afx_msg void OnHandled() { ++g_nBarHandledClicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarTestFrame, CFrameWnd)
  ON_COMMAND(IDC_BAR_HANDLED, &CBarTestFrame::OnHandled)
END_MESSAGE_MAP()

int g_nBarOwnClicks = 0;

// A dialog bar with a handler of its own and the slider exchanged with its control.
class CTestDialogBar : public CDialogBar {
public:
  CSliderCtrl m_slider;

protected:
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_BAR_SLIDER, m_slider); }
  afx_msg LRESULT OnInitDialog(WPARAM wParam, LPARAM lParam) {
    const LRESULT lResult = HandleInitDialog(wParam, lParam);
    m_slider.SetRange(4, 100);
    m_slider.SetPos(10);
    return lResult;
  }
  afx_msg void OnOwn() { ++g_nBarOwnClicks; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialogBar, CDialogBar)
  ON_MESSAGE(WM_INITDIALOG, &CTestDialogBar::OnInitDialog)
  ON_BN_CLICKED(IDC_BAR_OWN, &CTestDialogBar::OnOwn)
END_MESSAGE_MAP()

// A window's rectangle in the client coordinates of pFrame.
CRect RectInFrame(const CWnd& wnd, const CWnd* pFrame) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  pFrame->ScreenToClient(&rect);
  return rect;
}

CRect ClientOf(const CWnd* pWnd) {
  CRect rect;
  pWnd->GetClientRect(&rect);
  return rect;
}

// A visible frame with a status bar, dock bars on every side and a dialog bar kept at the right.
class BarFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_pFrame = new CBarTestFrame;
    ASSERT_TRUE(m_pFrame->Create(nullptr, L"Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 640, 480)));
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(m_status.Create(m_pFrame));
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    ASSERT_TRUE(m_status.SetIndicators(indicators, 4));
    ASSERT_TRUE(m_side.Create(m_pFrame, IDD_TEST_BAR, CBRS_RIGHT | CBRS_TOOLTIPS | CBRS_FLYBY, ID_TEST_BAR_SIDE));
    m_pFrame->RecalcLayout();
  }
  void TearDown() override {
    if (::IsWindow(m_hFrame)) m_pFrame->DestroyWindow();
  }

  CBarTestFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  CStatusBar m_status;
  CTestDialogBar m_side;
};

TEST_F(BarFrameTest, StatusBarAndSideBarTakeTheirEdgesAndFollowAResize) {
  for (const CSize& size : {CSize(600, 440), CSize(800, 500), CSize(420, 360)}) {
    m_pFrame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    const CRect client = ClientOf(m_pFrame);
    const CRect status = RectInFrame(m_status, m_pFrame);
    const CRect side = RectInFrame(m_side, m_pFrame);
    // The status bar along the bottom, the side bar at the right with its template's width,
    // from the top down to the status bar.
    EXPECT_EQ(status.bottom, client.bottom) << size.cx;
    EXPECT_EQ(status.left, client.left);
    EXPECT_GT(status.Height(), 10);
    EXPECT_EQ(side.right, client.right);
    EXPECT_EQ(side.Width(), m_side.m_sizeDefault.cx);
    EXPECT_EQ(side.top, client.top);
    EXPECT_EQ(side.bottom, status.top);
    EXPECT_EQ(status.right, client.right);
  }
}

TEST_F(BarFrameTest, FloatingBarSitsAtThePointAndMovesWithTheNextFloat) {
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(m_pFrame, IDD_TEST_BAR_WIDE, CBRS_RIGHT | CBRS_HIDE_INPLACE, ID_TEST_BAR_FLOAT));
  bar.EnableDocking(CBRS_ALIGN_LEFT);
  m_pFrame->FloatControlBar(&bar, CPoint(100, 120), CBRS_ALIGN_TOP);
  bar.EnableDocking(0);
  EXPECT_TRUE(bar.IsFloating());
  // The floating frame is the bar's grandparent, a tool window owned by the frame.
  HWND hFloating = ::GetParent(::GetParent(bar.GetSafeHwnd()));
  ASSERT_NE(hFloating, nullptr);
  EXPECT_EQ(::GetWindow(hFloating, GW_OWNER), m_hFrame);
  EXPECT_TRUE(::IsWindowVisible(hFloating));
  CRect rectFloating;
  ::GetWindowRect(hFloating, &rectFloating);
  EXPECT_EQ(rectFloating.TopLeft(), CPoint(100, 120));
  // It fits round the bar, whose client area keeps the template's size.
  CRect clientFloating;
  ::GetClientRect(hFloating, &clientFloating);
  EXPECT_EQ(clientFloating.Size(), bar.m_sizeDefault);
  EXPECT_EQ(ClientOf(&bar).Size(), bar.m_sizeDefault);
  // Its caption is the bar's title.
  wchar_t caption[32] = {};
  ::GetWindowTextW(hFloating, caption, 32);
  EXPECT_STREQ(caption, L"Wide bar");
  // Floated again: the same frame moves.
  m_pFrame->FloatControlBar(&bar, CPoint(260, 90), CBRS_ALIGN_TOP);
  EXPECT_EQ(::GetParent(::GetParent(bar.GetSafeHwnd())), hFloating);
  ::GetWindowRect(hFloating, &rectFloating);
  EXPECT_EQ(rectFloating.TopLeft(), CPoint(260, 90));
  // A floating bar takes nothing from the frame's layout.
  m_pFrame->RecalcLayout();
  EXPECT_EQ(RectInFrame(m_side, m_pFrame).right, ClientOf(m_pFrame).right);

  // Hidden with its bar, back with it.
  m_pFrame->ShowControlBar(&bar, FALSE, FALSE);
  EXPECT_FALSE(::IsWindowVisible(hFloating));
  EXPECT_FALSE(bar.IsVisible());
  m_pFrame->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(::IsWindowVisible(hFloating));
  // Closing the floating frame hides the bar; the frame stays for it.
  ::SendMessageW(hFloating, WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(hFloating));
  EXPECT_FALSE(::IsWindowVisible(hFloating));
  EXPECT_FALSE(bar.IsWindowVisible());
  m_pFrame->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(::IsWindowVisible(hFloating));
  // The frame hidden and shown again takes its floating frames along.
  m_pFrame->ShowWindow(SW_HIDE);
  EXPECT_FALSE(::IsWindowVisible(hFloating));
  m_pFrame->ShowWindow(SW_SHOW);
  EXPECT_TRUE(::IsWindowVisible(hFloating));
  m_pFrame->DestroyWindow();
  EXPECT_FALSE(::IsWindow(hFloating));
}

TEST_F(BarFrameTest, BarFloatedWhileTheFrameIsHiddenComesWithTheFrame) {
  m_pFrame->ShowWindow(SW_HIDE);
  CDialogBar bar;
  ASSERT_TRUE(bar.Create(m_pFrame, IDD_TEST_BAR_WIDE, CBRS_RIGHT, ID_TEST_BAR_FLOAT));
  m_pFrame->FloatControlBar(&bar, CPoint(50, 60));
  HWND hFloating = ::GetParent(::GetParent(bar.GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowVisible(hFloating));
  m_pFrame->ShowWindow(SW_SHOW);
  EXPECT_TRUE(::IsWindowVisible(hFloating));
}

TEST_F(BarFrameTest, DockedAtARectangleABarJoinsThatRowAfterTheBarsBeforeIt) {
  CDialogBar first, second, third;
  ASSERT_TRUE(first.Create(m_pFrame, IDD_TEST_BAR_WIDE, CBRS_TOP, ID_TEST_BAR_FLOAT));
  ASSERT_TRUE(second.Create(m_pFrame, IDD_TEST_BAR_WIDE, CBRS_TOP, ID_TEST_BAR_SECOND));
  ASSERT_TRUE(third.Create(m_pFrame, IDD_TEST_BAR_WIDE, CBRS_TOP, ID_TEST_BAR_SECOND + 1));
  for (CControlBar* pBar : {static_cast<CControlBar*>(&first), static_cast<CControlBar*>(&second),
                            static_cast<CControlBar*>(&third)}) {
    pBar->EnableDocking(CBRS_ALIGN_TOP);
  }
  m_pFrame->DockControlBar(&first);
  m_pFrame->RecalcLayout();
  // Beside the first bar, on its row: one pixel right of its rectangle.
  CRect rect;
  first.GetWindowRect(&rect);
  rect.OffsetRect(1, 0);
  m_pFrame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &rect);
  // Without a rectangle: a row of its own.
  m_pFrame->DockControlBar(&third);
  m_pFrame->RecalcLayout();
  const CRect r1 = RectInFrame(first, m_pFrame), r2 = RectInFrame(second, m_pFrame), r3 = RectInFrame(third, m_pFrame);
  EXPECT_EQ(r1.top, 0);
  EXPECT_EQ(r2.top, r1.top);
  EXPECT_EQ(r2.left, r1.right);
  EXPECT_EQ(r3.top, r1.bottom);
  EXPECT_EQ(r3.left, r1.left);
  EXPECT_EQ(first.GetParent(), m_pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  // The side bar now starts below the two rows.
  EXPECT_EQ(RectInFrame(m_side, m_pFrame).top, r3.bottom);
  // A docked bar hidden gives its room back.
  m_pFrame->ShowControlBar(&third, FALSE, FALSE);
  EXPECT_EQ(RectInFrame(m_side, m_pFrame).top, r1.bottom);
  // Floated, a docked bar leaves its row.
  m_pFrame->FloatControlBar(&first, CPoint(300, 300));
  m_pFrame->RecalcLayout();
  EXPECT_TRUE(first.IsFloating());
  EXPECT_EQ(RectInFrame(second, m_pFrame).top, 0);
}

TEST_F(BarFrameTest, StatusBarPanesShowIndicatorsAndPrompts) {
  ASSERT_EQ(m_status.GetCount(), 4);
  EXPECT_EQ(m_status.GetPaneText(1), CString(L"Cap"));
  EXPECT_EQ(m_status.GetPaneText(3), CString(L"Scorll"));
  EXPECT_EQ(m_status.CommandToIndex(ID_INDICATOR_NUM), 2);
  EXPECT_EQ(m_status.GetPaneStyle(0) & SBPS_STRETCH, static_cast<UINT>(SBPS_STRETCH));
  // The first pane stretches to the fixed panes at the right.
  CRect pane0, pane3;
  m_status.GetItemRect(0, &pane0);
  m_status.GetItemRect(3, &pane3);
  EXPECT_GT(pane0.Width(), ClientOf(&m_status).Width() / 2);
  EXPECT_LE(pane3.right, ClientOf(&m_status).right);
  // Prompts: the text before the line break.
  m_pFrame->SetMessageText(IDC_BAR_HANDLED);
  EXPECT_EQ(m_status.GetPaneText(0), CString(L"Handled prompt"));
  wchar_t shown[64] = {};
  m_status.SendMessage(SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, L"Handled prompt");
  m_pFrame->SetMessageText(L"Direct");
  EXPECT_EQ(m_status.GetPaneText(0), CString(L"Direct"));
  m_pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(m_status.GetPaneText(0), CString(L"Ready"));
  EXPECT_TRUE(m_status.SetPaneText(2, L"Other"));
  EXPECT_FALSE(m_status.SetPaneText(4, L"None"));
  // The key indicators show their texts only while their keys are locked.
  const bool bCaps = (::GetKeyState(VK_CAPITAL) & 1) != 0;
  m_status.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  m_status.SendMessage(SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(shown));
  EXPECT_STREQ(shown, bCaps ? L"Cap" : L"");
  EXPECT_EQ((m_status.GetPaneStyle(1) & SBPS_DISABLED) != 0, !bCaps);
}

TEST_F(BarFrameTest, DialogBarButtonsWithoutAFrameHandlerAreDisabledAtIdle) {
  m_side.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_TRUE(::IsWindowEnabled(m_side.GetDlgItem(IDC_BAR_HANDLED)->GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowEnabled(m_side.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd()));
  // The bar's own notification entry is no command handler on the frame's route.
  EXPECT_FALSE(::IsWindowEnabled(m_side.GetDlgItem(IDC_BAR_OWN)->GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowEnabled(m_side.GetDlgItem(IDC_BAR_CHECK)->GetSafeHwnd()));
  // Without disabling, nothing is disabled anew.
  ::EnableWindow(m_side.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd(), TRUE);
  m_side.SendMessage(WM_IDLEUPDATECMDUI, FALSE, 0);
  EXPECT_TRUE(::IsWindowEnabled(m_side.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd()));
}

TEST_F(BarFrameTest, DialogBarCommandsGoToTheBarThenTheFrame) {
  g_nBarHandledClicks = 0;
  g_nBarOwnClicks = 0;
  ::SendMessageW(m_side.GetDlgItem(IDC_BAR_HANDLED)->GetSafeHwnd(), BM_CLICK, 0, 0);
  ::SendMessageW(m_side.GetDlgItem(IDC_BAR_OWN)->GetSafeHwnd(), BM_CLICK, 0, 0);
  EXPECT_EQ(g_nBarHandledClicks, 1);
  EXPECT_EQ(g_nBarOwnClicks, 1);
}

TEST_F(BarFrameTest, DialogBarSliderKeepsItsRange) {
  ASSERT_NE(m_side.m_slider.GetSafeHwnd(), nullptr);
  EXPECT_EQ(m_side.m_slider.GetRangeMin(), 4);
  EXPECT_EQ(m_side.m_slider.GetRangeMax(), 100);
  EXPECT_EQ(m_side.m_slider.GetPos(), 10);
  for (const auto& [nSet, nExpected] : {std::pair{200, 100}, std::pair{1, 4}, std::pair{57, 57}}) {
    m_side.m_slider.SetPos(nSet);
    EXPECT_EQ(m_side.m_slider.GetPos(), nExpected) << nSet;
  }
}

// The tooltip text of control nID of bar, as the tooltip control has it asked for.
CString ControlTip(HWND hTip, const CWnd& bar, int nID) {
  return ToolTipText(hTip, bar.GetSafeHwnd(), reinterpret_cast<UINT_PTR>(bar.GetDlgItem(nID)->GetSafeHwnd()));
}

TEST_F(BarFrameTest, DialogBarControlsHaveTheFramesTooltipsWithTooltipStyleOnly) {
  HWND hTip = ToolTipOf(m_side.GetSafeHwnd());
  ASSERT_NE(hTip, nullptr);
  // Every control of the template has an id, and each is a tool.
  EXPECT_EQ(::SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0), 5);
  EXPECT_EQ(ControlTip(hTip, m_side, IDC_BAR_HANDLED), CString(L"Handled tip"));
  EXPECT_EQ(ControlTip(hTip, m_side, IDC_BAR_UNHANDLED), CString());  // no string, no tip
  CDialogBar plain;
  ASSERT_TRUE(plain.Create(m_pFrame, IDD_TEST_BAR, CBRS_LEFT, ID_TEST_BAR_FLOAT));
  EXPECT_EQ(ToolTipOf(plain.GetSafeHwnd()), nullptr);
  // The tooltip control goes with its bar.
  m_side.DestroyWindow();
  EXPECT_FALSE(::IsWindow(hTip));
}

TEST_F(BarFrameTest, MouseOverADialogBarControlShowsItsTooltipAndPrompt) {
  m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  ::SetForegroundWindow(m_hFrame);
  PumpMessages(50);
  HWND hTip = ToolTipOf(m_side.GetSafeHwnd());
  ASSERT_NE(hTip, nullptr);
  CRect rect;
  m_side.GetDlgItem(IDC_BAR_HANDLED)->GetWindowRect(&rect);
  ::SetCursorPos(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  for (int dx : {1, -1}) {
    input.mi.dx = dx;
    ::SendInput(1, &input, sizeof(input));
  }
  bool bShown = false;
  for (int i = 0; i < 40 && !bShown; ++i) {
    PumpMessages(50);
    bShown = ::IsWindowVisible(hTip) != FALSE;
  }
  EXPECT_TRUE(bShown);
  EXPECT_EQ(m_status.GetPaneText(0), CString(L"Handled prompt"));
  TTTOOLINFOW current{};
  current.cbSize = sizeof(current);
  ASSERT_TRUE(::SendMessageW(hTip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&current)));
  EXPECT_EQ(current.uId, reinterpret_cast<UINT_PTR>(m_side.GetDlgItem(IDC_BAR_HANDLED)->GetSafeHwnd()));
  ::SetCursorPos(5, 5);
  input.mi.dx = 1;
  ::SendInput(1, &input, sizeof(input));
  for (int i = 0; i < 20 && m_status.GetPaneText(0) != L"Ready"; ++i) PumpMessages(50);
}

TEST_F(BarFrameTest, IdleUpdateOfTheFrameReachesFloatingBarsAndDelayedLayouts) {
  CTestDialogBar bar;
  ASSERT_TRUE(bar.Create(m_pFrame, IDD_TEST_BAR, CBRS_RIGHT, ID_TEST_BAR_FLOAT));
  m_pFrame->FloatControlBar(&bar, CPoint(80, 80));
  ::EnableWindow(bar.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd(), TRUE);
  // The idle loop's form: the frame, then its descendants.
  m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  m_pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_FALSE(::IsWindowEnabled(bar.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowEnabled(bar.GetDlgItem(IDC_BAR_HANDLED)->GetSafeHwnd()));
  // A delayed show happens at the next idle update, with the layout.
  m_pFrame->ShowControlBar(&m_side, FALSE, TRUE);
  EXPECT_TRUE(m_side.IsWindowVisible());
  m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(m_side.IsWindowVisible());
  EXPECT_EQ(RectInFrame(m_status, m_pFrame).right, ClientOf(m_pFrame).right);
}

}  // namespace

namespace {

// The main frame of an MDI program with the bars made in its creation, as programs do.
class CBarMdiFrame : public CMDIFrameWnd {
public:
  CToolBar m_toolBar;
  CStatusBar m_status;
  CDialogBar m_side;
  CDialogBar m_floating;

protected:
  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct) {
    if (CMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS) ||
        !m_toolBar.LoadToolBar(IDR_TEST_TOOLBAR)) {
      return -1;
    }
    m_toolBar.EnableDocking(CBRS_ALIGN_TOP);
    DockControlBar(&m_toolBar);
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    if (!m_status.Create(this) || !m_status.SetIndicators(indicators, 2)) return -1;
    if (!m_side.Create(this, IDD_TEST_BAR, CBRS_RIGHT, ID_TEST_BAR_SIDE)) return -1;
    if (!m_floating.Create(this, IDD_TEST_BAR_WIDE, CBRS_RIGHT, ID_TEST_BAR_FLOAT)) return -1;
    m_floating.EnableDocking(CBRS_ALIGN_LEFT);
    FloatControlBar(&m_floating, CPoint(20, 20));
    m_floating.EnableDocking(0);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarMdiFrame, CMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(BarMdiFrame, BarsTakeTheirEdgesAndTheClientTheRest) {
  CBarMdiFrame* pFrame = new CBarMdiFrame;
  ASSERT_TRUE(pFrame->LoadFrame(IDR_TEST_MAINFRAME));
  HWND hFrame = pFrame->GetSafeHwnd();
  pFrame->ShowWindow(SW_SHOW);
  PumpMessages(20);
  EXPECT_EQ(pFrame->m_status.GetPaneText(0), CString(L"Ready")) << "the idle message from the start";
  HWND hFloating = ::GetParent(::GetParent(pFrame->m_floating.GetSafeHwnd()));
  EXPECT_TRUE(::IsWindowVisible(hFloating));
  for (const CSize& size : {CSize(640, 480), CSize(500, 420)}) {
    pFrame->SetWindowPos(nullptr, 30, 30, size.cx, size.cy, SWP_NOZORDER);
    const CRect client = ClientOf(pFrame);
    const CRect tools = RectInFrame(*pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP), pFrame);
    const CRect status = RectInFrame(pFrame->m_status, pFrame);
    const CRect side = RectInFrame(pFrame->m_side, pFrame);
    CRect mdi;
    ::GetWindowRect(pFrame->m_hWndMDIClient, &mdi);
    pFrame->ScreenToClient(&mdi);
    EXPECT_EQ(tools.top, 0);
    EXPECT_GT(tools.Height(), 15);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(side.right, client.right);
    EXPECT_EQ(side.top, tools.bottom);
    EXPECT_EQ(mdi, CRect(0, tools.bottom, side.left, status.top));
  }
  // The idle loop's update reaches the floating bar.
  ::EnableWindow(pFrame->m_side.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd(), TRUE);
  pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  pFrame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  EXPECT_FALSE(::IsWindowEnabled(pFrame->m_side.GetDlgItem(IDC_BAR_UNHANDLED)->GetSafeHwnd()));
  pFrame->DestroyWindow();
  EXPECT_FALSE(::IsWindow(hFrame));
  EXPECT_FALSE(::IsWindow(hFloating));
}

}  // namespace
