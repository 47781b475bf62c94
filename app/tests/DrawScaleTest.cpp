// DrawScale by its pixels in a 32-bit memory picture: the length and slant rules, the line, end
// marks and ticks of a 20-pixel ruler, and the long ticks with their values, which grow upwards
// and to the right.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "RulerLabels.h"
#include "app/ruler/DrawScale.h"

namespace {

constexpr COLORREF kScaleColour = RGB(255, 0, 125);
constexpr int kScaleCanvas = 220;

struct NothingCase {
  const char* name;
  CPoint pt1, pt2;
};

TEST(DrawScaleTest, ShortOrSlantedSegmentsDrawNothing) {
  const NothingCase cases[] = {
      {"19 pixels down", {50, 50}, {50, 69}},
      {"19 pixels up", {50, 69}, {50, 50}},
      {"19 pixels right", {50, 50}, {69, 50}},
      {"a point", {50, 50}, {50, 50}},
      {"slanted, 19.8 pixels", {60, 60}, {74, 74}},
      {"slanted, 100 pixels", {10, 10}, {90, 70}},
      {"slanted by one pixel", {50, 10}, {51, 200}},
  };
  for (const NothingCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DibCanvas canvas(kScaleCanvas, kScaleCanvas, rulertest::kPaper);
    EXPECT_FALSE(DrawScale(kScaleColour, c.pt1, c.pt2, 5.0, 1.0, canvas.Dc()));
    ::GdiFlush();
    EXPECT_EQ(kScaleCanvas * kScaleCanvas, canvas.Count(rulertest::kPaper));
  }
}

// The pixels a run of pixels covers, ends included.
using PixelSet = std::set<std::pair<int, int>>;
void AddRun(PixelSet& pixels, int x0, int y0, int x1, int y1) {
  for (int x = x0; x <= x1; ++x) {
    for (int y = y0; y <= y1; ++y) pixels.insert({x, y});
  }
}

TEST(DrawScaleTest, ATwentyPixelSegmentDrawsItsLineEndMarksAndThreeTicks) {
  // Lines are drawn up to, not including, their last point.
  PixelSet vertical;
  AddRun(vertical, 50, 50, 50, 69);  // the line from (50, 50) down to (50, 70)
  AddRun(vertical, 35, 50, 64, 50);  // the end marks, 30 pixels across
  AddRun(vertical, 35, 70, 64, 70);
  for (int y : {55, 60, 65}) AddRun(vertical, 45, y, 54, y);  // short ticks, 10 pixels
  PixelSet horizontal;
  AddRun(horizontal, 50, 50, 69, 50);
  AddRun(horizontal, 50, 35, 50, 64);
  AddRun(horizontal, 70, 35, 70, 64);
  for (int x : {55, 60, 65}) AddRun(horizontal, x, 45, x, 54);
  const struct {
    const char* name;
    CPoint pt2;
    const PixelSet& pixels;
  } cases[] = {{"vertical", {50, 70}, vertical}, {"horizontal", {70, 50}, horizontal}};

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DibCanvas canvas(120, 120, rulertest::kPaper);
    EXPECT_TRUE(DrawScale(kScaleColour, CPoint(50, 50), c.pt2, 5.0, 1.0, canvas.Dc()));
    ::GdiFlush();
    int nWrong = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
      for (int x = 0; x < canvas.Width(); ++x) {
        const COLORREF expected = c.pixels.count({x, y}) != 0 ? kScaleColour : rulertest::kPaper;
        if (canvas.At(x, y) != expected && nWrong++ < 5) ADD_FAILURE() << "pixel (" << x << ", " << y << ")";
      }
    }
    EXPECT_EQ(0, nWrong);
  }
}

struct LabelCase {
  const char* name;
  CPoint pt1, pt2;
  CPoint ptLongTick;  // where the tenth tick crosses the line
  const wchar_t* tenth;
  const wchar_t* twentieth;
};

TEST(DrawScaleTest, EveryTenthTickIsLongWithTheDistanceGrowingUpwardsAndToTheRight) {
  // A step of 5 pixels is worth 1.25: the tenth tick stands 12.50 from the start.
  const LabelCase cases[] = {
      {"upwards", {150, 170}, {150, 30}, {150, 120}, L"12.50", L"25.00"},
      {"downwards", {150, 30}, {150, 170}, {150, 80}, L"-12.50", L"-25.00"},
      {"to the right", {30, 100}, {170, 100}, {80, 100}, L"12.50", L"25.00"},
      {"to the left", {170, 100}, {30, 100}, {120, 100}, L"-12.50", L"-25.00"},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DibCanvas canvas(kScaleCanvas, kScaleCanvas, rulertest::kPaper);
    ASSERT_TRUE(DrawScale(kScaleColour, c.pt1, c.pt2, 5.0, 1.25, canvas.Dc()));
    ::GdiFlush();
    const bool bVertical = c.pt1.x == c.pt2.x;
    // The long tick spans 20 pixels across the line, the short one before it 10.
    const CSize across = bVertical ? CSize(1, 0) : CSize(0, 1);
    const CSize along = bVertical ? CSize(0, c.pt2.y > c.pt1.y ? -5 : 5) : CSize(c.pt2.x > c.pt1.x ? -5 : 5, 0);
    const CPoint ptLong = c.ptLongTick, ptShort = c.ptLongTick + along;
    EXPECT_EQ(kScaleColour, canvas.At(ptLong.x - 10 * across.cx, ptLong.y - 10 * across.cy));
    EXPECT_EQ(kScaleColour, canvas.At(ptLong.x + 9 * across.cx, ptLong.y + 9 * across.cy));
    EXPECT_EQ(rulertest::kPaper, canvas.At(ptLong.x + 10 * across.cx, ptLong.y + 10 * across.cy));
    EXPECT_EQ(kScaleColour, canvas.At(ptShort.x - 5 * across.cx, ptShort.y - 5 * across.cy));
    EXPECT_EQ(kScaleColour, canvas.At(ptShort.x + 4 * across.cx, ptShort.y + 4 * across.cy));
    EXPECT_EQ(rulertest::kPaper, canvas.At(ptShort.x + 5 * across.cx, ptShort.y + 5 * across.cy));

    // Labels: 60 pixels left of a vertical ruler and 8 above the tick; 15 left of the tick and
    // 13 below a horizontal one.
    const CPoint ptNext = c.ptLongTick - CSize(10 * along.cx, 10 * along.cy);
    const auto ruler = bVertical ? rulertest::VerticalRulerAt(c.pt1.x, c.pt1.y)
                                 : rulertest::HorizontalRulerAt(c.pt1.y, c.pt1.x);
    const CPoint offset = bVertical ? CPoint(-60, -8) : CPoint(-15, 13);
    EXPECT_TRUE(rulertest::ShowsLabel(canvas, c.ptLongTick.x + offset.x, c.ptLongTick.y + offset.y, c.tenth,
                                      kScaleColour, ruler));
    EXPECT_TRUE(
        rulertest::ShowsLabel(canvas, ptNext.x + offset.x, ptNext.y + offset.y, c.twentieth, kScaleColour, ruler));
  }
}

}  // namespace
