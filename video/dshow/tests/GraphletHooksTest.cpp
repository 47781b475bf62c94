// The mouse hook: a click on a started video's renderer window reaches the view once, in the
// view's coordinates, and the renderer window takes the view's cursor.
#include "video/dshow/GraphletHooks.h"

#include <gtest/gtest.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/MouseInput.h>

#include <windowsx.h>

#include <vector>

#include "video/dshow/Graphlet.h"

namespace {

// A video in the state the hooks look at, without a device behind it.
class ShownVideo : public Graphlet {
 public:
  void Show(CWnd* pView, BOOL bStarted) {
    m_pView = pView;
    m_bStart = bStarted;
  }
};

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

std::vector<Received>* g_viewMessages = nullptr;
HWND g_hView = nullptr;

// The window procedure of the test's windows; it notes the view's button messages.
LRESULT CALLBACK ViewProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hWnd == g_hView && g_viewMessages != nullptr && (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP)) {
    g_viewMessages->push_back({message, wParam, lParam});
  }
  return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

ATOM RegisterTestClass(const wchar_t* name, LPCWSTR cursor) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ViewProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.hCursor = ::LoadCursorW(nullptr, cursor);
  wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = name;
  return ::RegisterClassW(&wc);
}

// A frame with a view, and in the view a renderer-like child window of another class.
class GraphletHooksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterTestClass(L"GraphletTestView", IDC_CROSS);
    graphlet::InstallHooks(::GetModuleHandleW(nullptr));
  }
  static void TearDownTestSuite() { graphlet::RemoveHooks(); }

  void SetUp() override {
    // Each test gets a renderer class of its own, so that one test's cursor change is not seen
    // by the next.
    static int serial = 0;
    rendererClass_.Format(L"GraphletTestRenderer%d", ++serial);
    RegisterTestClass(rendererClass_, IDC_ARROW);
    frame_ = ::CreateWindowExW(WS_EX_TOPMOST, L"GraphletTestView", L"frame", WS_POPUP | WS_VISIBLE, 40, 30, 400, 300,
                               nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    view_ = ::CreateWindowExW(0, L"GraphletTestView", L"view", WS_CHILD | WS_VISIBLE, 20, 10, 360, 260, frame_, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
    renderer_ = ::CreateWindowExW(0, rendererClass_, L"renderer", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, view_,
                                  nullptr, ::GetModuleHandleW(nullptr), nullptr);
    viewWnd_.Attach(view_);
    g_viewMessages = &viewMessages_;
    g_hView = view_;
    testsupport::PumpMessages(50);
  }
  void TearDown() override {
    g_viewMessages = nullptr;
    g_hView = nullptr;
    viewWnd_.Detach();
    ::DestroyWindow(frame_);
    ::UnregisterClassW(rendererClass_, ::GetModuleHandleW(nullptr));
  }

  // A left click at (x, y) of the renderer window, through the system's input queue.
  void ClickRenderer(int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(renderer_, &pt);
    testsupport::LeftClickAt(pt);
    testsupport::PumpMessages(150);
  }

  int Count(UINT message) const {
    int n = 0;
    for (const Received& r : viewMessages_) n += r.message == message;
    return n;
  }

  CString rendererClass_;
  HWND frame_ = nullptr, view_ = nullptr, renderer_ = nullptr;
  CWnd viewWnd_;
  std::vector<Received> viewMessages_;
};

TEST_F(GraphletHooksTest, ClickOnTheRendererReachesTheViewOnceInViewCoordinates) {
  ShownVideo video;
  video.Show(&viewWnd_, TRUE);
  ClickRenderer(25, 17);
  ASSERT_EQ(Count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Count(WM_LBUTTONUP), 1);
  const Received& down = viewMessages_.front();
  EXPECT_EQ(down.wParam, 0u);
  // The renderer stands at (0, 0) of the view, so the view's coordinates are the renderer's.
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 25);
  EXPECT_EQ(GET_Y_LPARAM(down.lParam), 17);
  EXPECT_EQ(::GetClassLongPtrW(renderer_, GCLP_HCURSOR), ::GetClassLongPtrW(view_, GCLP_HCURSOR));
  const LONG_PTR style = ::GetWindowLongPtrW(renderer_, GWL_STYLE);
  EXPECT_EQ(style & (WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
}

TEST_F(GraphletHooksTest, NothingIsForwardedForAVideoNotShown) {
  const struct {
    const char* name;
    BOOL started;
    bool viewVisible;
  } cases[] = {{"not started", FALSE, true}, {"view hidden", TRUE, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    viewMessages_.clear();
    ::ShowWindow(view_, c.viewVisible ? SW_SHOW : SW_HIDE);
    ShownVideo video;
    video.Show(&viewWnd_, c.started);
    ClickRenderer(10, 10);
    EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
    EXPECT_NE(::GetClassLongPtrW(renderer_, GCLP_HCURSOR), ::GetClassLongPtrW(view_, GCLP_HCURSOR));
  }
}

TEST_F(GraphletHooksTest, ADeletedVideoIsNoLongerLookedAt) {
  {
    ShownVideo video;
    video.Show(&viewWnd_, TRUE);
  }
  ClickRenderer(5, 6);
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
}

}  // namespace
