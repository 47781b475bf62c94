// Calibration on the picture of the simulated camera's stage micrometer, painted in the host
// view at zoom 1 and 2: the user clicks along the left edges of two ticks k apart, types the
// real distance (10 micrometres per tick) and gets the scene's pixel size back.

#include <gtest/gtest.h>

#include <vector>

#include "CalibHost.h"
#include "sim/zentra3/frames/scene.h"

namespace calibtest {
namespace {

using sim::zentra3::StageMicrometerScene;

// The scene's brightness as a grey picture.
void PaintGrey(const sim::zentra3::YuvPicture& picture, testsupport::DibCanvas* canvas, int left, int top,
               bool upright) {
  uint32_t* bits = canvas->Bits();
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t v = picture.Y()[static_cast<size_t>(y) * picture.width + x];
      // Upright at half height: scene column x lands on row x / 2, scene row y on column y.
      const int cx = upright ? left + y : left + x;
      const int cy = upright ? top + x / 2 : top + y;
      if (upright && x % 2 != 0) continue;
      bits[static_cast<size_t>(cy) * canvas->Width() + cx] = v << 16 | v << 8 | v;
    }
  }
}

bool Dark(const testsupport::DibCanvas& canvas, int x, int y) { return (canvas.Pixel(x, y) & 0xFF) < 100; }

// Columns where a dark run starts along row y (the left edges of the ticks), from x0 to x1.
std::vector<int> EdgesAlongRow(const testsupport::DibCanvas& canvas, int y, int x0, int x1) {
  std::vector<int> edges;
  for (int x = x0 + 1; x < x1; ++x) {
    if (Dark(canvas, x, y) && !Dark(canvas, x - 1, y)) edges.push_back(x);
  }
  return edges;
}

// Rows where a dark run starts down column x (the top edges of upright ticks).
std::vector<int> EdgesDownColumn(const testsupport::DibCanvas& canvas, int x, int y0, int y1) {
  std::vector<int> edges;
  for (int y = y0 + 1; y < y1; ++y) {
    if (Dark(canvas, x, y) && !Dark(canvas, x, y - 1)) edges.push_back(y);
  }
  return edges;
}

constexpr int kTicksApart = 20;

using StageMicrometerTest = CalibHostTest;

TEST_F(StageMicrometerTest, OneAxisGivesTheScenesPixelSize) {
  struct Case {
    int width, height;
    double zoom;
    const wchar_t* screenshot;
  } cases[] = {
      {640, 480, 1.0, L"stage_640_zoom1"},
      {640, 480, 2.0, L"stage_640_zoom2"},
      {320, 240, 1.0, L"stage_320_zoom1"},
      {320, 240, 2.0, L"stage_320_zoom2"},
  };
  OpenCalibration(L"scene");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " at zoom " << c.zoom);
    const StageMicrometerScene scene(c.width, c.height);
    testsupport::DibCanvas picture(c.width, c.height);
    PaintGrey(scene.Render(3), &picture, 0, 0, false);
    const int w = static_cast<int>(c.width * c.zoom), h = static_cast<int>(c.height * c.zoom);
    view_->ShowPicture(&picture, c.zoom, w, h);
    QV_DrawTool_SetTimes(tool_, c.zoom);

    // The ticks' left edges just above the ruler's base line, in picture pixels.
    const int base = c.height / 2;
    const std::vector<int> edges = EdgesAlongRow(picture, base - 3, 0, c.width);
    ASSERT_GT(edges.size(), static_cast<size_t>(kTicksApart));
    const int first = edges[0], second = edges[kTicksApart];
    EXPECT_EQ(scene.TickColumn(0), first);
    const int top = base - c.height / 16;  // every tick reaches above this row
    auto view = [&](int x, int y) {
      return CPoint(static_cast<int>(x * c.zoom), static_cast<int>(y * c.zoom));
    };
    Measure({view(first, top), view(first, base - 2), view(second, (top + base) / 2)});

    CString typed;
    typed.Format(L"%d", 10 * kTicksApart);
    driver_->OnTemplate(kOneDistanceTemplate, TypeDistance(typed));
    view_->SaveScreenshot(c.screenshot);
    ASSERT_TRUE(ProcessFromView());
    ASSERT_EQ(0, driver_->Waiting());
    HostView::Pump(30);

    const double expected = StageMicrometerScene::kMicrometresPerTick / scene.TickSpacing();
    const double span = kTicksApart * scene.TickSpacing();
    const double tolerance = expected * (1.0 / (span - 1.0));  // one pixel over the span
    testsupport::DialogHands window(CalibWindow());
    const double x = _wtof(window.RowText(kList, window.RowCount(kList) - 1, 1));
    const double y = _wtof(window.RowText(kList, window.RowCount(kList) - 1, 2));
    EXPECT_NEAR(expected, x, tolerance);
    EXPECT_NEAR(expected, y, tolerance);
    std::printf("scene %d x %d at zoom %.0f: %.6f x %.6f um per pixel (scene: %.6f)\n", c.width, c.height,
                c.zoom, x, y, expected);
    // One row per case: the average is this case's size alone.
    window.SelectRow(kList, 0);
    window.Click(kDelete);
  }
  QV_DrawTool_SetTimes(tool_, 1.0);
}

TEST_F(StageMicrometerTest, TwoAxesOnTheRulerAndItsUprightCopyAtHalfHeight) {
  const StageMicrometerScene scene(640, 480);
  const sim::zentra3::YuvPicture frame = scene.Render(5);
  // The ruler on the left, its copy turned upright (ticks every 8 rows) on the right.
  testsupport::DibCanvas picture(640 + 480, 480);
  PaintGrey(frame, &picture, 0, 0, false);
  PaintGrey(frame, &picture, 640, 0, true);
  view_->ShowPicture(&picture, 1.0, picture.Width(), picture.Height());
  OpenCalibration(L"2D");
  ClickInWindow(kTwoDim);

  const int base = 240;
  const std::vector<int> columns = EdgesAlongRow(picture, base - 3, 0, 640);
  ASSERT_GT(columns.size(), static_cast<size_t>(kTicksApart));
  Measure({{columns[0], base - 30}, {columns[0], base - 2}, {columns[kTicksApart], base - 15}});
  // In the upright copy the base line is column 640 + 240 and the ticks stand left of it.
  const std::vector<int> rows = EdgesDownColumn(picture, 640 + base - 3, 0, 320);
  ASSERT_GT(rows.size(), static_cast<size_t>(kTicksApart));
  Measure({{640 + base - 30, rows[0]}, {640 + base - 2, rows[0]}, {640 + base - 15, rows[kTicksApart]}});

  CString typed;
  typed.Format(L"%d", 10 * kTicksApart);
  driver_->OnTemplate(kTwoDistancesTemplate, TypeDistances(typed, typed));
  ASSERT_TRUE(ProcessFromView());
  HostView::Pump(30);
  view_->SaveScreenshot(L"stage_two_axes");
  testsupport::DialogHands window(CalibWindow());
  ASSERT_EQ(1, window.RowCount(kList));
  const double x = _wtof(window.RowText(kList, 0, 1));
  const double y = _wtof(window.RowText(kList, 0, 2));
  const double span = kTicksApart * 16.0;
  EXPECT_NEAR(0.625, x, 0.625 / (span - 1));
  EXPECT_NEAR(1.25, y, 1.25 / (span / 2 - 1));
  std::printf("two axes: %.6f x %.6f um per pixel (scene: 0.625 x 1.25)\n", x, y);
  // OK hands the averages to the host.
  window.Click(IDOK);
  const S_CalibData data = QV_CalibTool_GetCalibData(tool_);
  EXPECT_EQ(CString(L"2D"), data.strName);
  EXPECT_NEAR(0.625, data.dX, 0.625 / (span - 1));
  EXPECT_NEAR(1.25, data.dY, 1.25 / (span / 2 - 1));
}

}  // namespace
}  // namespace calibtest
