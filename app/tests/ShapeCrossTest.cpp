// The cross-hair ruler on a real owner window: which line a press takes, where a drag leaves it,
// the mouse capture, and the values its rulers show for the pixel size and zoom.
#include <gtest/gtest.h>

#include <vector>

#include "RulerLabels.h"
#include "app/ruler/ShapeCross.h"

namespace {

constexpr COLORREF kCrossColour = RGB(255, 0, 125);
constexpr int kOwnerWidth = 300;
constexpr int kOwnerHeight = 200;

// A borderless popup: its client area is kOwnerWidth by kOwnerHeight.
class CrossOwner {
public:
  CrossOwner() {
    m_wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, 0, 0, kOwnerWidth, kOwnerHeight, nullptr,
                   nullptr);
  }
  CWnd m_wnd;
};

struct DragCase {
  const char* name;
  CPoint press;
  std::vector<CPoint> moves;
  int mode;
  CPoint centre;  // after the moves
};

TEST(ShapeCrossTest, APressTakesTheVerticalLineFirstAndADraggedLineStaysInTheClientArea) {
  // The centre starts at (100, 80); the client area is 300 by 200.
  const DragCase cases[] = {
      {"within 2 pixels of both lines", {102, 82}, {{250, 5}}, 1, {250, 80}},
      {"on the vertical line far from the centre", {98, 190}, {{0, 0}}, 1, {0, 80}},
      {"on the horizontal line only", {160, 78}, {{5, 199}}, 2, {100, 199}},
      {"3 pixels from both lines", {103, 83}, {{200, 150}}, 0, {100, 80}},
      {"right to the edge, then beyond", {100, 10}, {{299, 10}, {300, 10}, {301, 10}, {450, 10}}, 1, {300, 80}},
      {"left beyond the edge", {100, 10}, {{40, 10}, {-1, 10}}, 1, {40, 80}},
      {"down to the edge, then beyond", {10, 80}, {{10, 150}, {10, 200}, {10, 201}, {10, 1000}}, 2, {100, 200}},
      {"up beyond the edge", {10, 80}, {{10, 30}, {10, -3}}, 2, {100, 30}},
  };
  CrossOwner owner;
  ASSERT_NE(nullptr, owner.m_wnd.GetSafeHwnd());
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    CShapeCross cross;
    cross.m_pOwner = &owner.m_wnd;
    cross.m_nX = 100;
    cross.m_nY = 80;
    cross.OnLButtonDown(c.press.x, c.press.y);
    EXPECT_EQ(c.mode, cross.m_nDragMode);
    EXPECT_EQ(owner.m_wnd.GetSafeHwnd(), ::GetCapture()) << "the owner captures the mouse on every press";
    for (const CPoint& pt : c.moves) EXPECT_EQ(c.mode != 0, cross.OnMouseMove(pt.x, pt.y) != FALSE);
    EXPECT_EQ(c.centre, CPoint(cross.m_nX, cross.m_nY));

    cross.OnLButtonUp(c.centre.x, c.centre.y);
    EXPECT_EQ(0, cross.m_nDragMode);
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_FALSE(cross.OnMouseMove(20, 20));
    EXPECT_EQ(c.centre, CPoint(cross.m_nX, cross.m_nY));
  }
}

struct ValueCase {
  double zoom;
  const wchar_t* right;  // 50 pixels right of the centre, and above it
  const wchar_t* left;   // 50 pixels left of the centre, and below it
};

TEST(ShapeCrossTest, TheFirstValueOnEachRulerIsTheDistanceFromTheCentreInTheUnit) {
  // Pixels of 2.5 units along X and Y; the centre at (150, 100).
  const ValueCase cases[] = {{1.0, L"125.00", L"-125.00"}, {0.5, L"250.00", L"-250.00"}};
  CrossOwner owner;
  ASSERT_NE(nullptr, owner.m_wnd.GetSafeHwnd());
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.zoom);
    CShapeCross cross;
    cross.m_crColor = kCrossColour;
    cross.m_pOwner = &owner.m_wnd;
    cross.m_nX = 150;
    cross.m_nY = 100;
    cross.m_dScaleX = cross.m_dScaleY = 2.5;
    cross.m_dZoom = c.zoom;
    testsupport::DibCanvas canvas(kOwnerWidth, kOwnerHeight, rulertest::kPaper);
    cross.Draw(canvas.Dc());
    ::GdiFlush();
    // Both rulers reach the edges of the client area.
    EXPECT_EQ(kCrossColour, canvas.At(0, 100));
    EXPECT_EQ(kCrossColour, canvas.At(299, 100));
    EXPECT_EQ(kCrossColour, canvas.At(150, 0));
    EXPECT_EQ(kCrossColour, canvas.At(150, 199));

    const auto onRulers = [](int x, int y) {
      return rulertest::VerticalRulerAt(150, 100)(x, y) || rulertest::HorizontalRulerAt(100, 150)(x, y);
    };
    EXPECT_TRUE(rulertest::ShowsLabel(canvas, 185, 113, c.right, kCrossColour, onRulers)) << "right";
    EXPECT_TRUE(rulertest::ShowsLabel(canvas, 90, 42, c.right, kCrossColour, onRulers)) << "above";
    EXPECT_TRUE(rulertest::ShowsLabel(canvas, 85, 113, c.left, kCrossColour, onRulers)) << "left";
    EXPECT_TRUE(rulertest::ShowsLabel(canvas, 90, 142, c.left, kCrossColour, onRulers)) << "below";
  }
}

TEST(ShapeCrossTest, NothingIsDrawnWithoutAnOwnerWindow) {
  CShapeCross cross;
  cross.m_crColor = kCrossColour;
  testsupport::DibCanvas canvas(60, 60, rulertest::kPaper);
  cross.Draw(canvas.Dc());
  CWnd unmade;
  cross.m_pOwner = &unmade;
  cross.Draw(canvas.Dc());
  ::GdiFlush();
  EXPECT_EQ(60 * 60, canvas.Count(rulertest::kPaper));
}

}  // namespace
