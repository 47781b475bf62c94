// The overlay window on real windows: its place over a scroll view (the scroll-bar rules), what
// its paint leaves in the key colour, and real clicks (SendInput) on what is drawn into it,
// which reach its own view through its own hook, also after another overlay has gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "app/overlay/WndDraw.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/MouseInput.h"

namespace overlaytest {

constexpr COLORREF kKey = RGB(16, 0, 0);
constexpr COLORREF kPicture = RGB(200, 30, 30);
constexpr COLORREF kMark = RGB(30, 30, 220);
constexpr int kMarkSize = 20;

class COverlayTestApp : public CWinApp {
public:
  COverlayTestApp() : CWinApp(L"OverlayTest") {}
};

// A scroll view that notes the left clicks it gets, in its client coordinates.
class COverlayTestView : public CScrollView {
public:
  std::vector<CPoint> m_clicks;
  CPoint m_ptMark = CPoint(40, 30);  // where the overlay routine draws a mark, in picture coordinates

protected:
  void OnDraw(CDC*) override {}
  afx_msg void OnLButtonDown(UINT, CPoint point) { m_clicks.push_back(point); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COverlayTestView, CScrollView)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// The view's overlay routines: the whole picture in one colour, or only the view's mark.
void CALLBACK PaintWholePicture(CDC* pDC, void* pUser) {
  const CSize size = static_cast<COverlayTestView*>(pUser)->GetTotalSize();
  pDC->FillSolidRect(0, 0, size.cx, size.cy, kPicture);
}
void CALLBACK PaintMark(CDC* pDC, void* pUser) {
  const CPoint pt = static_cast<COverlayTestView*>(pUser)->m_ptMark;
  pDC->FillSolidRect(pt.x, pt.y, kMarkSize, kMarkSize, kMark);
}

// The windows a left button press was meant for, as the system's mouse hooks see it.
thread_local std::vector<HWND> t_pressTargets;
LRESULT CALLBACK NotePressTarget(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HC_ACTION && wParam == WM_LBUTTONDOWN) {
    t_pressTargets.push_back(reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam)->hwnd);
  }
  return ::CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// The program's own loop looks at the next message before it takes it (the idle check of
// CWinApp::Run), so the mouse hooks see each press twice: looked at, then taken.
void PumpAsTheProgram(int ms) {
  const DWORD dwEnd = ::GetTickCount() + static_cast<DWORD>(ms);
  MSG msg;
  do {
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!AfxPreTranslateMessage(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    }
    ::Sleep(2);
  } while (static_cast<int>(dwEnd - ::GetTickCount()) > 0);
}

CRect WindowRectOf(const CWnd& wnd) {
  CRect rect;
  wnd.GetWindowRect(&rect);
  return rect;
}

// The overlay's client area in screen coordinates.
CRect OverlayScreenRect(const CWndDraw& overlay) {
  CRect rect;
  overlay.GetClientRect(&rect);
  overlay.ClientToScreen(&rect);
  return rect;
}

class WndDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_main.CreateEx(0, AfxRegisterWndClass(0, ::LoadCursorW(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_WINDOW)),
                    L"Overlay test", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 400, 300, nullptr, nullptr);
    ASSERT_NE(nullptr, m_main.GetSafeHwnd());
    m_app.m_pMainWnd = &m_main;
    m_hPressHook = ::SetWindowsHookExW(WH_MOUSE, &NotePressTarget, nullptr, ::GetCurrentThreadId());
    t_pressTargets.clear();
  }

  void TearDown() override {
    m_overlays.clear();
    for (auto& view : m_views) view->DestroyWindow();
    m_views.clear();
    if (m_hPressHook != nullptr) ::UnhookWindowsHookEx(m_hPressHook);
    m_app.m_pMainWnd = nullptr;
    m_main.DestroyWindow();
    testsupport::PumpMessages(20);
  }

  // A view at rect (the main window's client coordinates) showing a picture of sizePicture.
  COverlayTestView* AddView(const CRect& rect, CSize sizePicture) {
    auto view = std::make_unique<COverlayTestView>();
    if (!view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE | WS_BORDER, rect, &m_main, 1 + static_cast<UINT>(m_views.size()))) {
      ADD_FAILURE() << "the view was not made";
      return nullptr;
    }
    view->SetScrollSizes(MM_TEXT, sizePicture);
    m_views.push_back(std::move(view));
    return m_views.back().get();
  }

  CWndDraw* AddOverlay(COverlayTestView* pView, VideoPaintCallback pfnPaint) {
    auto overlay = std::make_unique<CWndDraw>();
    EXPECT_TRUE(overlay->CreateOver(pView));
    overlay->m_pfnPaint = pfnPaint;
    overlay->m_pPaintUser = pView;
    overlay->Realign();
    overlay->Invalidate();
    overlay->UpdateWindow();
    m_overlays.push_back(std::move(overlay));
    testsupport::PumpMessages(50);
    return m_overlays.back().get();
  }

  // A real click at a screen point; pumps as the program does until a view has noted a click,
  // then a little more so that a second delivery would show.
  void ClickAt(CPoint ptScreen) {
    testsupport::LeftClickAt(ptScreen);
    const DWORD dwEnd = ::GetTickCount() + 3000;
    while (!AnyViewClicked() && static_cast<int>(dwEnd - ::GetTickCount()) > 0) PumpAsTheProgram(10);
    PumpAsTheProgram(100);
  }

  bool AnyViewClicked() const {
    return std::any_of(m_views.begin(), m_views.end(), [](const auto& view) { return !view->m_clicks.empty(); });
  }

  void ForgetClicks() {
    for (auto& view : m_views) view->m_clicks.clear();
    t_pressTargets.clear();
  }

  // Where the centre of a view's mark stands in the overlay's client area.
  static CPoint MarkCentreInOverlay(const COverlayTestView& view) {
    CPoint pt = view.m_ptMark + CSize(kMarkSize / 2, kMarkSize / 2);
    pt -= view.GetDeviceScrollPosition();
    return pt;
  }

  COverlayTestApp m_app;
  CWnd m_main;
  HHOOK m_hPressHook = nullptr;
  std::vector<std::unique_ptr<COverlayTestView>> m_views;  // destroyed after their overlays
  std::vector<std::unique_ptr<CWndDraw>> m_overlays;
};

struct PlaceCase {
  const char* name;
  CSize sizePicture;
  CRect rectCreated;   // from the view's window rectangle, as CreateOver places it
  CRect rectRealigned;
};

TEST_F(WndDrawTest, TheOverlayLeavesTheViewsScrollBarsFree) {
  // The view's window is 300 by 220.
  const PlaceCase cases[] = {
      {"the picture fits", {296, 216}, {0, 0, 300, 220}, {2, 2, 298, 218}},
      {"one pixel too wide", {297, 100}, {0, 0, 300, 220}, {2, 2, 298, 201}},
      {"wider than the window", {301, 100}, {0, 0, 300, 201}, {2, 2, 298, 201}},
      {"one pixel too high", {100, 217}, {0, 0, 300, 220}, {2, 2, 281, 218}},
      {"higher than the window", {100, 221}, {0, 0, 281, 220}, {2, 2, 281, 218}},
      {"wide, then too high for the lower rectangle", {400, 190}, {0, 0, 300, 201}, {2, 2, 281, 201}},
      {"wide and high", {301, 205}, {0, 0, 281, 201}, {2, 2, 281, 201}},
      {"high, then too wide for the narrower rectangle", {280, 400}, {0, 0, 281, 220}, {2, 2, 281, 201}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    COverlayTestView* pView = AddView(CRect(20, 20, 320, 240), c.sizePicture);
    ASSERT_NE(nullptr, pView);
    const CPoint ptView = WindowRectOf(*pView).TopLeft();
    CWndDraw overlay;
    ASSERT_TRUE(overlay.CreateOver(pView));
    EXPECT_EQ(pView, overlay.m_pOwner);
    EXPECT_TRUE(overlay.GetExStyle() & WS_EX_LAYERED);
    COLORREF crKey = 0;
    DWORD dwFlags = 0;
    ASSERT_TRUE(::GetLayeredWindowAttributes(overlay.m_hWnd, &crKey, nullptr, &dwFlags));
    EXPECT_EQ(kKey, crKey);
    EXPECT_EQ(static_cast<DWORD>(LWA_COLORKEY), dwFlags);
    CRect rect = c.rectCreated;
    rect.OffsetRect(ptView);
    EXPECT_EQ(rect, WindowRectOf(overlay));
    overlay.Realign();
    rect = c.rectRealigned;
    rect.OffsetRect(ptView);
    EXPECT_EQ(rect, WindowRectOf(overlay));

    // The view moves: the overlay follows it at the next Realign.
    pView->MoveWindow(30, 25, 300, 220);
    overlay.Realign();
    rect.OffsetRect(WindowRectOf(*pView).TopLeft() - ptView);
    EXPECT_EQ(rect, WindowRectOf(overlay));
    overlay.DestroyWindow();
    m_views.back()->DestroyWindow();
    m_views.pop_back();
  }
}

struct PaintCase {
  const char* name;
  CRect rectView;  // in the main window's client area (400 by 300)
  CSize sizePicture;
  CPoint ptScroll;
};

TEST_F(WndDrawTest, PaintLeavesTheKeyColourOverObstaclesAndOutsideTheMainWindow) {
  const PaintCase cases[] = {
      {"out over the top left, not scrolled", {-40, -30, 260, 190}, {296, 216}, {0, 0}},
      {"out over the bottom right, scrolled", {250, 180, 550, 400}, {600, 500}, {40, 30}},
  };
  for (const PaintCase& c : cases) {
    SCOPED_TRACE(c.name);
    COverlayTestView* pView = AddView(c.rectView, c.sizePicture);
    ASSERT_NE(nullptr, pView);
    pView->ScrollToPosition(c.ptScroll);
    ASSERT_EQ(c.ptScroll, pView->GetDeviceScrollPosition());
    const CRect rcOverlayGuess = WindowRectOf(*pView);
    CRectArray obstacles;
    obstacles.Add(CRect(rcOverlayGuess.left + 60, rcOverlayGuess.top + 50, rcOverlayGuess.left + 120,
                        rcOverlayGuess.top + 90));
    CWndDraw* pOverlay = AddOverlay(pView, &PaintWholePicture);
    pOverlay->m_pObstacles = &obstacles;
    pOverlay->Invalidate();
    pOverlay->UpdateWindow();

    const CRect rcMain = WindowRectOf(m_main);
    const CRect rcOverlay = OverlayScreenRect(*pOverlay);
    int nKey = 0, nPicture = 0, nWrong = 0;
    for (int y = 0; y < rcOverlay.Height(); ++y) {
      for (int x = 0; x < rcOverlay.Width(); ++x) {
        const CPoint ptScreen = rcOverlay.TopLeft() + CSize(x, y);
        const bool bKey = !rcMain.PtInRect(ptScreen) || obstacles[0].PtInRect(ptScreen);
        const COLORREF cr = pOverlay->m_dcMemory.GetPixel(x + c.ptScroll.x, y + c.ptScroll.y);
        (bKey ? nKey : nPicture) += 1;
        if (cr != (bKey ? kKey : kPicture) && nWrong++ < 5) {
          ADD_FAILURE() << "overlay pixel (" << x << ", " << y << ") is " << std::hex << cr;
        }
      }
    }
    EXPECT_EQ(0, nWrong);
    // Both kinds of place were there to be checked.
    EXPECT_GT(nKey, 60 * 40);
    EXPECT_GT(nPicture, 1000);
    m_overlays.clear();
    m_views.back()->DestroyWindow();
    m_views.pop_back();
  }
}

TEST_F(WndDrawTest, APictureThatGrowsUnderTheSameWindowIsDrawnWhole) {
  COverlayTestView* pView = AddView(CRect(20, 20, 320, 240), CSize(600, 500));
  ASSERT_NE(nullptr, pView);
  CWndDraw* pOverlay = AddOverlay(pView, &PaintWholePicture);
  const CRect rcBefore = WindowRectOf(*pOverlay);
  // A new zoom: the picture grows, the windows stay.
  pView->SetScrollSizes(MM_TEXT, CSize(900, 700));
  pView->ScrollToPosition(CPoint(600, 480));
  pOverlay->Realign();
  ASSERT_EQ(rcBefore, WindowRectOf(*pOverlay));
  pOverlay->Invalidate();
  pOverlay->UpdateWindow();
  const CPoint ptScroll = pView->GetDeviceScrollPosition();
  ASSERT_EQ(CPoint(600, 480), ptScroll);
  const CRect rcOverlay = OverlayScreenRect(*pOverlay);
  int nWrong = 0;
  for (int y = 0; y < rcOverlay.Height(); ++y) {
    for (int x = 0; x < rcOverlay.Width(); ++x) {
      if (pOverlay->m_dcMemory.GetPixel(ptScroll.x + x, ptScroll.y + y) != kPicture) ++nWrong;
    }
  }
  EXPECT_EQ(0, nWrong) << "pixels of the shown part not drawn";
}

TEST_F(WndDrawTest, AClickOnAMarkReachesTheViewAtItsPointInTheOverlay) {
  COverlayTestView* pView = AddView(CRect(20, 20, 320, 240), CSize(600, 500));
  ASSERT_NE(nullptr, pView);
  pView->m_ptMark = CPoint(130, 90);
  pView->ScrollToPosition(CPoint(50, 20));
  CWndDraw* pOverlay = AddOverlay(pView, &PaintMark);
  const CPoint ptInOverlay = MarkCentreInOverlay(*pView);
  ClickAt(OverlayScreenRect(*pOverlay).TopLeft() + ptInOverlay);
  EXPECT_EQ(std::vector<CPoint>{ptInOverlay}, pView->m_clicks);
  // The system meant the press for the overlay; the overlay's hook handed it on.
  EXPECT_EQ(std::vector<HWND>{pOverlay->m_hWnd}, t_pressTargets);
}

TEST_F(WndDrawTest, AClickOnTheKeyColourReachesTheViewOnceAtTheSamePoint) {
  COverlayTestView* pView = AddView(CRect(20, 20, 320, 240), CSize(296, 216));
  ASSERT_NE(nullptr, pView);
  CWndDraw* pOverlay = AddOverlay(pView, &PaintMark);
  const CPoint ptInOverlay(200, 150);  // far from the mark
  ASSERT_EQ(kKey, pOverlay->m_dcMemory.GetPixel(ptInOverlay));
  ClickAt(OverlayScreenRect(*pOverlay).TopLeft() + ptInOverlay);
  // Through the key colour straight to the view, or to the overlay and on through its hook:
  // either way the view gets the press once, at the same point.
  EXPECT_EQ(std::vector<CPoint>{ptInOverlay}, pView->m_clicks);
  ASSERT_EQ(1u, t_pressTargets.size());
  const bool bThrough = t_pressTargets[0] == pView->m_hWnd;
  EXPECT_TRUE(bThrough || t_pressTargets[0] == pOverlay->m_hWnd);
  RecordProperty("key_colour_lets_clicks_through", bThrough ? "yes" : "no");
  std::printf("A click on the overlay's key colour goes %s\n", bThrough ? "through to the view" : "to the overlay");
}

class WndDrawPairTest : public WndDrawTest, public ::testing::WithParamInterface<int> {};

TEST_P(WndDrawPairTest, EachOverlaysClicksReachItsOwnViewAlsoAfterTheOtherHasGone) {
  COverlayTestView* views[2] = {AddView(CRect(10, 10, 190, 150), CSize(176, 136)),
                                AddView(CRect(200, 10, 380, 150), CSize(176, 136))};
  ASSERT_NE(nullptr, views[0]);
  ASSERT_NE(nullptr, views[1]);
  views[0]->m_ptMark = CPoint(30, 40);
  views[1]->m_ptMark = CPoint(100, 70);
  CWndDraw* overlays[2] = {AddOverlay(views[0], &PaintMark), AddOverlay(views[1], &PaintMark)};
  auto clickMark = [&](int i) {
    ForgetClicks();
    ClickAt(OverlayScreenRect(*overlays[i]).TopLeft() + MarkCentreInOverlay(*views[i]));
  };
  for (int i : {0, 1}) {
    SCOPED_TRACE(i);
    clickMark(i);
    EXPECT_EQ(std::vector<CPoint>{MarkCentreInOverlay(*views[i])}, views[i]->m_clicks);
    EXPECT_TRUE(views[1 - i]->m_clicks.empty());
  }

  const int nClosed = GetParam();
  const int nKept = 1 - nClosed;
  const CPoint ptClosedMark = OverlayScreenRect(*overlays[nClosed]).TopLeft() + MarkCentreInOverlay(*views[nClosed]);
  m_overlays.erase(m_overlays.begin() + nClosed);
  testsupport::PumpMessages(50);
  clickMark(nKept);
  EXPECT_EQ(std::vector<CPoint>{MarkCentreInOverlay(*views[nKept])}, views[nKept]->m_clicks);
  EXPECT_TRUE(views[nClosed]->m_clicks.empty());

  // Where the closed overlay's mark was, the view itself now takes the click, once.
  ForgetClicks();
  ClickAt(ptClosedMark);
  CPoint ptInView = ptClosedMark;
  views[nClosed]->ScreenToClient(&ptInView);
  EXPECT_EQ(std::vector<CPoint>{ptInView}, views[nClosed]->m_clicks);
  EXPECT_TRUE(views[nKept]->m_clicks.empty());
}

INSTANTIATE_TEST_SUITE_P(ClosingEither, WndDrawPairTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("TheOlderCloses") : std::string("TheNewerCloses");
                         });

}  // namespace overlaytest
