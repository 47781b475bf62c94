// Two-axis calibration of a stage micrometer laid askew under a camera whose pixels are not
// square (0.625 um wide, 1.25 um high): the slide is shown twice, turned by the angle and by
// the angle plus 90 degrees; the user clicks along the left edges of two ticks of each copy
// and types their real distance. The row must be the camera's pixel size however the slide
// is turned.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "CalibHost.h"
#include "api/ResultListApi.h"
#include "sim/zentra3/frames/scene.h"

namespace calibtest {
namespace {

using sim::zentra3::StageMicrometerScene;

constexpr double kPixelWidth = 0.625, kPixelHeight = 1.25;  // um, the truth
constexpr int kTiltedTicks = 16;                            // ticks between the clicked edges
constexpr double kTiltedPi = 3.14159265358979323846;

// One copy of the measured part of the slide (ticks 0 to kTiltedTicks above the base line) on
// the picture: scene point s lies at centre + R(turn) (s - pivot) * umPerScenePixel on the
// object, in micrometres, the pivot being the middle of that part.
struct TiltedCopy {
  const StageMicrometerScene* scene;
  double turnDegrees;
  double centreX, centreY;  // um on the object

  double Um() const { return StageMicrometerScene::kMicrometresPerTick / scene->TickSpacing(); }
  double PivotX() const { return (scene->TickColumn(0) + scene->TickColumn(kTiltedTicks)) / 2.0; }
  double PivotY() const { return scene->BaseLineRow() - 45.0; }
  double Cos() const { return std::cos(turnDegrees * kTiltedPi / 180.0); }
  double Sin() const { return std::sin(turnDegrees * kTiltedPi / 180.0); }
  // The picture pixel (unrounded) of scene point (sx, sy).
  void ToPicture(double sx, double sy, double* px, double* py) const {
    const double dx = (sx - PivotX()) * Um(), dy = (sy - PivotY()) * Um();
    *px = (centreX + Cos() * dx - Sin() * dy) / kPixelWidth;
    *py = (centreY + Sin() * dx + Cos() * dy) / kPixelHeight;
  }
  // The scene point (unrounded) under picture pixel (px, py).
  void ToScene(double px, double py, double* sx, double* sy) const {
    const double dx = px * kPixelWidth - centreX, dy = py * kPixelHeight - centreY;
    *sx = (Cos() * dx + Sin() * dy) / Um() + PivotX();
    *sy = (-Sin() * dx + Cos() * dy) / Um() + PivotY();
  }
  // The whole pixel nearest to the left edge of tick n (the line through its first column),
  // among the pixels beside scene rows `fromRow` to `toRow`.
  CPoint PixelOnEdge(int n, int fromRow, int toRow) const {
    double ax = 0, ay = 0, bx = 0, by = 0;
    ToPicture(scene->TickColumn(n), fromRow, &ax, &ay);
    ToPicture(scene->TickColumn(n), toRow, &bx, &by);
    const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
    CPoint best(0, 0);
    double bestOff = 1e9;
    for (int y = static_cast<int>(std::floor(std::min(ay, by))); y <= std::ceil(std::max(ay, by)); ++y) {
      for (int x = static_cast<int>(std::floor(std::min(ax, bx))) - 1; x <= std::ceil(std::max(ax, bx)) + 1;
           ++x) {
        const double off = std::fabs((x - ax) * dy - (y - ay) * dx) / length;
        if (off < bestOff) bestOff = off, best = CPoint(x, y);
      }
    }
    return best;
  }
  // Two points far apart on the edge of tick 0 and one on the edge of tick kTiltedTicks.
  Measurement Across() const {
    const int base = scene->BaseLineRow();
    return {PixelOnEdge(0, base - 100, base - 80), PixelOnEdge(0, base - 10, base + 10),
            PixelOnEdge(kTiltedTicks, base - 50, base - 30)};
  }
};

// The scene's brightness where each picture pixel falls, the rest left white.
void PaintTiltedCopy(const TiltedCopy& copy, const sim::zentra3::YuvPicture& frame,
                     testsupport::DibCanvas* canvas) {
  const StageMicrometerScene& scene = *copy.scene;
  const int left = scene.TickColumn(0) - 8, right = scene.TickColumn(kTiltedTicks) + 8;
  const int top = scene.BaseLineRow() - 105, bottom = scene.BaseLineRow() + 12;
  for (int y = 0; y < canvas->Height(); ++y) {
    for (int x = 0; x < canvas->Width(); ++x) {
      double sx = 0, sy = 0;
      copy.ToScene(x, y, &sx, &sy);
      const int ix = static_cast<int>(std::floor(sx)), iy = static_cast<int>(std::floor(sy));
      if (ix < left || ix >= right || iy < top || iy >= bottom) continue;
      const uint32_t v = frame.Y()[static_cast<size_t>(iy) * frame.width + ix];
      canvas->Bits()[static_cast<size_t>(y) * canvas->Width() + x] = v << 16 | v << 8 | v;
    }
  }
}

using TiltedMicrometerTest = CalibHostTest;

TEST_F(TiltedMicrometerTest, TwoAxesGiveThePixelSizeAtEveryTurn) {
  const StageMicrometerScene scene(640, 480);
  const sim::zentra3::YuvPicture frame = scene.Render(7);
  OpenCalibration(L"tilted");
  ClickInWindow(kTwoDim);
  CString typed;
  typed.Format(L"%.0f", kTiltedTicks * StageMicrometerScene::kMicrometresPerTick);
  for (double turn : {0.0, 2.0, -2.0, 5.0, -5.0, 10.0, -10.0, 30.0, -30.0}) {
    SCOPED_TRACE(testing::Message() << "turned by " << turn << " degrees");
    // The ruler on the left and its copy turned a quarter further on the right, both clear of
    // the calibration window.
    const TiltedCopy ruler{&scene, turn, 220 * kPixelWidth, 150 * kPixelHeight};
    const TiltedCopy upright{&scene, turn + 90.0, 640 * kPixelWidth, 150 * kPixelHeight};
    testsupport::DibCanvas picture(880, 300);
    PaintTiltedCopy(ruler, frame, &picture);
    PaintTiltedCopy(upright, frame, &picture);
    view_->ShowPicture(&picture, 1.0, picture.Width(), picture.Height());
    QV_ResultList_RemoveAll(list_);  // the view shows this turn's records alone

    Measure(ruler.Across());
    Measure(upright.Across());
    driver_->OnTemplate(kTwoDistancesTemplate, TypeDistances(typed, typed));
    ASSERT_TRUE(ProcessFromView());
    ASSERT_EQ(0, driver_->Waiting());
    HostView::Pump(30);
    if (turn == 10.0) view_->SaveScreenshot(L"tilted_micrometer_10");

    testsupport::DialogHands window(CalibWindow());
    ASSERT_EQ(1, window.RowCount(kList));
    const double x = _wtof(window.RowText(kList, 0, 1));
    const double y = _wtof(window.RowText(kList, 0, 2));
    EXPECT_NEAR(kPixelWidth, x, kPixelWidth * 0.002);
    EXPECT_NEAR(kPixelHeight, y, kPixelHeight * 0.002);
    std::printf("turned by %+5.1f degrees: %.6f x %.6f um per pixel (truth 0.625 x 1.25)\n", turn, x, y);
    window.SelectRow(kList, 0);
    window.Click(kDelete);
  }
}

}  // namespace
}  // namespace calibtest
