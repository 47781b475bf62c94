// The picture stages on small pictures with known answers: YUV effects and flips, RGB effects,
// the digital zoom, face tracking on cell fixtures, and the overlays with their files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "drivers/usbcamera/picture/digital_zoom.h"
#include "drivers/usbcamera/picture/face_tracking.h"
#include "drivers/usbcamera/picture/overlays.h"
#include "drivers/usbcamera/picture/rgb_effects.h"
#include "drivers/usbcamera/picture/yuv_effects.h"
#include "kernel/file.h"

namespace usbcamera::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- YUV effects and flips ----

// A 4 x 3 planar 4:2:2 picture: luma rows p, c, n and chroma 2 x 3 per plane.
struct SmallYuv {
  Bytes planes;
  SmallYuv(const std::vector<int>& luma) : planes(12 + 6 + 6) {
    for (std::size_t i = 0; i < 12; ++i) planes[i] = static_cast<std::uint8_t>(luma[i]);
    for (std::size_t i = 0; i < 12; ++i) planes[12 + i] = static_cast<std::uint8_t>(40 + i);
  }
  int Y(int x, int y) const { return planes[y * 4 + x]; }
};

TEST(YuvEffects, NegativeAndBlackAndWhiteTouchOnlyTheirPlanes) {
  SmallYuv negative(std::vector<int>(12, 0));
  const Bytes chroma(negative.planes.begin() + 12, negative.planes.end());
  Bytes luma(12);
  ApplyYuvEffect(negative.planes.data(), 4, 3, 1, luma);
  EXPECT_EQ(Bytes(negative.planes.begin(), negative.planes.begin() + 12), Bytes(12, 255));
  EXPECT_EQ(Bytes(negative.planes.begin() + 12, negative.planes.end()), chroma);

  SmallYuv grey(std::vector<int>(12, 77));
  ApplyYuvEffect(grey.planes.data(), 4, 3, 4, luma);
  EXPECT_EQ(Bytes(grey.planes.begin(), grey.planes.begin() + 12), Bytes(12, 77));
  EXPECT_EQ(Bytes(grey.planes.begin() + 12, grey.planes.end()), Bytes(12, 128));

  for (int unused : {0, 5, 17}) {
    SmallYuv same(std::vector<int>(12, 77));
    ApplyYuvEffect(same.planes.data(), 4, 3, unused, luma);
    EXPECT_EQ(same.planes, SmallYuv(std::vector<int>(12, 77)).planes) << unused;
  }
}

TEST(YuvEffects, ReliefOfTheInnerPixelsByTheRangesOfK) {
  // The inner pixel (1, 1) of the 4 x 3 picture: k = -p1 - 2 p2 + c0 + c1 - c2 + 2 n0.
  struct Case {
    const char* name;
    std::vector<int> luma;  // rows p, c, n
    int grey;               // effect 2
    int colour;             // effect 3: clamp(R + c1 - 128)
  };
  const std::vector<Case> cases = {
      {"k 100 gains 150", {0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}, 250, 122},
      {"k 128 stays", {0, 0, 0, 0, 128, 0, 0, 0, 0, 0, 0, 0}, 128, 0},
      {"k 150 gains 64", {0, 0, 0, 0, 150, 0, 0, 0, 0, 0, 0, 0}, 214, 86},
      {"k 200 stays", {0, 0, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0}, 200, 72},
      {"k -200 gains 150 and stops at 0", {0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0},
      {"k 400 stops at 255", {0, 0, 0, 0, 250, 0, 0, 0, 75, 0, 0, 0}, 255, 127},
      {"own luma counts once in k and once in the colour relief", {0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0}, 250, 222},
  };
  Bytes luma(12);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SmallYuv grey(c.luma), colour(c.luma);
    ApplyYuvEffect(grey.planes.data(), 4, 3, 2, luma);
    ApplyYuvEffect(colour.planes.data(), 4, 3, 3, luma);
    EXPECT_EQ(grey.Y(1, 1), c.grey);
    EXPECT_EQ(colour.Y(1, 1), c.colour);
    // The border keeps its values; grey relief makes all chroma neutral, colour relief keeps it.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(grey.Y(x, 0), c.luma[x]);
    EXPECT_EQ(grey.Y(0, 1), c.luma[4]);
    EXPECT_EQ(grey.Y(3, 1), c.luma[7]);
    EXPECT_EQ(Bytes(grey.planes.begin() + 12, grey.planes.end()), Bytes(12, 128));
    EXPECT_EQ(colour.planes[12], 40);
  }
  // Without the scratch copy the reliefs are skipped.
  SmallYuv skipped(cases[0].luma);
  ApplyYuvEffect(skipped.planes.data(), 4, 3, 2, {});
  EXPECT_EQ(skipped.planes, SmallYuv(cases[0].luma).planes);
}

TEST(YuvFlips, FlagsInForceBySensorCode) {
  struct Case {
    int code;
    bool h, v;
    bool wantH, wantV;
  };
  const std::vector<Case> cases = {
      {3, true, true, false, false},  {4, true, false, false, false}, {23, false, true, false, false},
      {6, false, false, true, false}, {6, true, true, false, true},   {22, false, false, true, true},
      {22, true, false, false, true}, {8, true, false, true, false},  {1, false, true, false, true},
  };
  for (const Case& c : cases) {
    const Flips f = FlipsInForce(c.code, c.h, c.v);
    EXPECT_EQ(f.horizontal, c.wantH) << c.code << " " << c.h << c.v;
    EXPECT_EQ(f.vertical, c.wantV) << c.code << " " << c.h << c.v;
  }
}

TEST(YuvFlips, EachPlaneIsMirroredTurnedOrReversedInRowOrder) {
  constexpr int kW = 320, kH = 240;
  // Each byte names its plane, row and column.
  const auto make = [] {
    Bytes p(kW * kH * 2);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) p[y * kW + x] = static_cast<std::uint8_t>(x * 7 + y * 3);
      for (int i = 0; i < kW / 2; ++i) {
        p[kW * kH + y * kW / 2 + i] = static_cast<std::uint8_t>(i * 5 + y);
        p[kW * kH * 3 / 2 + y * kW / 2 + i] = static_cast<std::uint8_t>(i * 11 + y * 2);
      }
    }
    return p;
  };
  const Bytes source = make();
  struct Case {
    Flips flips;
    bool mirror, upside;
  };
  for (const Case& c : {Case{{true, false}, true, false}, Case{{false, true}, false, true}, Case{{true, true}, true, true}}) {
    SCOPED_TRACE(std::to_string(c.mirror) + std::to_string(c.upside));
    Bytes p = source;
    ApplyFlips(p.data(), kW, kH, c.flips);
    for (int y : {0, 1, 119, 239}) {
      const int sy = c.upside ? kH - 1 - y : y;
      for (int x : {0, 1, 2, 318, 319}) {
        EXPECT_EQ(p[y * kW + x], source[sy * kW + (c.mirror ? kW - 1 - x : x)]) << x << " " << y;
      }
      for (int plane = 0; plane < 2; ++plane) {
        const std::size_t start = kW * kH + plane * kW * kH / 2;
        for (int i : {0, 1, 159}) {
          EXPECT_EQ(p[start + y * kW / 2 + i], source[start + sy * kW / 2 + (c.mirror ? kW / 2 - 1 - i : i)]);
        }
      }
    }
  }
  // Only 640- and 320-wide pictures are flipped.
  Bytes narrow(100 * 10 * 2, 1);
  narrow[0] = 9;
  ApplyFlips(narrow.data(), 100, 10, {true, true});
  EXPECT_EQ(narrow[0], 9);
}

// ---- RGB effects ----

TEST(RgbEffects, TintAndSingleChannelPicturesPerPixel) {
  struct Case {
    int effect;
    std::vector<int> in, out;  // B, G, R
  };
  const std::vector<Case> cases = {
      {6, {255, 50, 9}, {55, 0, 9}},    {6, {200, 51, 9}, {0, 1, 9}},   {6, {201, 255, 0}, {1, 205, 0}},
      {7, {10, 20, 30}, {10, 0, 0}},    {8, {10, 20, 30}, {0, 10, 0}},  {9, {10, 20, 30}, {0, 0, 10}},
      {10, {10, 20, 30}, {10, 20, 30}}, {17, {10, 20, 30}, {10, 20, 30}}, {18, {10, 20, 30}, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    Bytes px{static_cast<std::uint8_t>(c.in[0]), static_cast<std::uint8_t>(c.in[1]), static_cast<std::uint8_t>(c.in[2])};
    ApplyRgbEffect(px.data(), 1, 1, c.effect, {});
    EXPECT_EQ(px, (Bytes{static_cast<std::uint8_t>(c.out[0]), static_cast<std::uint8_t>(c.out[1]),
                         static_cast<std::uint8_t>(c.out[2])}))
        << c.effect << " " << c.in[0];
  }
}

TEST(RgbEffects, EdgesTakeTheLargerDiagonalDifferenceAndBlackenTheBorder) {
  // Blue I(x, y) = x^2 + 5 y^2, green 3x, red 0, on a 4 x 4 picture in stored coordinates.
  Bytes picture(4 * 4 * 3);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      picture[(y * 4 + x) * 3] = static_cast<std::uint8_t>(x * x + 5 * y * y);
      picture[(y * 4 + x) * 3 + 1] = static_cast<std::uint8_t>(3 * x);
      picture[(y * 4 + x) * 3 + 2] = 0;
    }
  }
  Bytes work(picture.size());
  ApplyRgbEffect(picture.data(), 4, 4, 5, work);
  const int blue[4][4] = {{0, 0, 0, 0}, {0, 24, 28, 0}, {0, 44, 48, 0}, {0, 0, 0, 0}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool inner = x > 0 && x < 3 && y > 0 && y < 3;
      EXPECT_EQ(picture[(y * 4 + x) * 3], blue[y][x]) << x << " " << y;
      EXPECT_EQ(picture[(y * 4 + x) * 3 + 1], inner ? 6 : 0) << x << " " << y;
      EXPECT_EQ(picture[(y * 4 + x) * 3 + 2], 0);
    }
  }
  // Without the work buffer the picture stays.
  Bytes kept(4 * 4 * 3, 9);
  ApplyRgbEffect(kept.data(), 4, 4, 5, {});
  EXPECT_EQ(kept, Bytes(4 * 4 * 3, 9));
}

// ---- Digital zoom ----

// A picture whose pixel names its column (B and the low half of G) and stored row (R and the
// high half of G).
Bytes Positions(int w, int h) {
  Bytes p(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      p[(y * w + x) * 3] = static_cast<std::uint8_t>(x & 0xFF);
      p[(y * w + x) * 3 + 1] = static_cast<std::uint8_t>(x >> 8 | (y >> 8) << 4);
      p[(y * w + x) * 3 + 2] = static_cast<std::uint8_t>(y & 0xFF);
    }
  }
  return p;
}
int ColumnAt(const Bytes& p, int w, int x, int y) { return p[(y * w + x) * 3] | (p[(y * w + x) * 3 + 1] & 0x0F) << 8; }
int RowAt(const Bytes& p, int w, int x, int y) { return p[(y * w + x) * 3 + 2] | (p[(y * w + x) * 3 + 1] >> 4) << 8; }

TEST(DigitalZoom, WorkBufferHoldsTheLargestEnlargement) {
  EXPECT_EQ(ZoomWorkBytes(640, 480), 2'218'821u);
  EXPECT_EQ(ZoomWorkBytes(320, 240), 1'017'621u);
}

TEST(DigitalZoom, WindowOfTheEnlargedPictureAtThePanOffsets) {
  struct Case {
    const char* name;
    ZoomWindow zoom;
    int x, y;             // output position
    int column, row;      // source position shown there
  };
  // 320 x 240 with margins 36 x 30 (factor 10): steps 920 and 910 in 1/1024 pixel; with 6 x 0
  // (factor 0 after 10): steps 1005 and 1024, still stretched horizontally.
  const std::vector<Case> cases = {
      {"factor 10, first pixel", {36, 30, 0, 0}, 0, 0, 16, 13},
      {"factor 10, last pixel", {36, 30, 0, 0}, 319, 239, 302, 225},
      {"pan right and to the bottom", {36, 30, 18, 15}, 0, 0, 32, 0},
      {"pan beyond the margins is held at them", {36, 30, 1000, -1000}, 319, 239, 318, 239},
      {"pan far left and to the top", {36, 30, -5000, 5000}, 0, 0, 0, 0},
      {"factor 0 after 10", {6, 0, 0, 0}, 0, 0, 2, 0},
      {"factor 0 after 10, last column", {6, 0, 0, 0}, 319, 239, 316, 239},
  };
  const Bytes source = Positions(320, 240);
  Bytes work(ZoomWorkBytes(320, 240));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes p = source;
    ApplyDigitalZoom(p.data(), 320, 240, c.zoom, work);
    EXPECT_EQ(ColumnAt(p, 320, c.x, c.y), c.column);
    EXPECT_EQ(RowAt(p, 320, c.x, c.y), c.row);
  }
  // No margins, margins beyond the largest or no work buffer: the picture stays.
  for (const ZoomWindow zoom : {ZoomWindow{0, 0, 5, 5}, ZoomWindow{308, 0, 0, 0}}) {
    Bytes p = source;
    ApplyDigitalZoom(p.data(), 320, 240, zoom, work);
    EXPECT_EQ(p, source);
  }
  Bytes p = source;
  ApplyDigitalZoom(p.data(), 320, 240, {36, 30, 0, 0}, {work.data(), work.size() - 1});
  EXPECT_EQ(p, source);
}

TEST(DigitalZoom, LargestMarginsAndPanStayInsideTheWorkBuffer) {
  // Factor 100 at the extreme pans on the 640 window: the work buffer is exactly the size the
  // enlargement needs, so any write beyond it shows under AddressSanitizer.
  // Enlarged to 946 x 780: steps 692 and 630 in 1/1024 pixel.
  Bytes work(ZoomWorkBytes(640, 480));
  const Bytes source = Positions(640, 480);
  struct Case {
    ZoomWindow zoom;
    int x, y, column, row;
  };
  for (const Case& c : {Case{{306, 300, 153, -150}, 639, 0, 638, 184}, Case{{306, 300, 153, -150}, 639, 479, 638, 479},
                        Case{{306, 300, -153, 150}, 0, 0, 0, 0}, Case{{306, 300, -153, 150}, 0, 479, 0, 294}}) {
    Bytes p = source;
    ApplyDigitalZoom(p.data(), 640, 480, c.zoom, work);
    EXPECT_EQ(ColumnAt(p, 640, c.x, c.y), c.column) << c.x << " " << c.y;
    EXPECT_EQ(RowAt(p, 640, c.x, c.y), c.row) << c.x << " " << c.y;
  }
}

// ---- Face tracking ----

constexpr std::uint8_t kSkin[3] = {140, 150, 180};  // B, G, R

// A black picture with skin in `pixels` pixels of cell `cell` (all of it when -1).
Bytes CellFixture(int w, int h, int cell, int pixels = -1) {
  Bytes p(static_cast<std::size_t>(w) * h * 3, 0);
  if (cell < 0) return p;
  const int cw = w / 3, ch = h / 3, top = cell / 3 * ch, left = cell % 3 * cw;
  int painted = 0;
  for (int y = top; y < top + ch; ++y) {
    for (int x = left; x < left + cw; ++x) {
      if (pixels >= 0 && painted == pixels) return p;
      std::copy(kSkin, kSkin + 3, p.begin() + (y * w + x) * 3);
      ++painted;
    }
  }
  return p;
}

TEST(FaceTracking, SkinColours) {
  struct Case {
    int r, g, b;
    bool skin;
  };
  const std::vector<Case> cases = {
      {180, 150, 140, true},   // daylight rule, R - G within 30
      {200, 150, 120, false},  // daylight rule, but R - G 50 and R - B 80
      {230, 220, 180, true},   // flash rule
      {95, 60, 40, false},     // R below 96
      {150, 150, 150, false},  // grey
      {160, 150, 100, false},  // |R - G| 10: neither rule
  };
  for (const Case& c : cases) EXPECT_EQ(IsSkinPixel(c.r, c.g, c.b), c.skin) << c.r << " " << c.g << " " << c.b;
}

TEST(FaceTracking, CellWithMostSkinAboveTheThreshold) {
  for (int cell = 0; cell < 9; ++cell) {
    EXPECT_EQ(DetectFaceCell(CellFixture(320, 240, cell).data(), 320, 240), cell);
    EXPECT_EQ(DetectFaceCell(CellFixture(640, 480, cell).data(), 640, 480), cell);
  }
  EXPECT_EQ(DetectFaceCell(CellFixture(320, 240, -1).data(), 320, 240), -1);
  EXPECT_EQ(DetectFaceCell(CellFixture(320, 240, 5, 750).data(), 320, 240), -1);
  EXPECT_EQ(DetectFaceCell(CellFixture(320, 240, 5, 751).data(), 320, 240), 5);
  EXPECT_EQ(DetectFaceCell(CellFixture(640, 480, 7, 3000).data(), 640, 480), -1);
  EXPECT_EQ(DetectFaceCell(CellFixture(640, 480, 7, 3001).data(), 640, 480), 7);
}

TEST(FaceTracking, MovesInOnTheFaceThenOutWhenItLeavesAndInAgainWhereItWent) {
  FaceTracker tracker;
  const TrackingPace band1 = PaceForExposureBand(1, 320);
  const Bytes bottomRight = CellFixture(320, 240, 2);
  // Band 1: detection every 100 frames, step 2 on the 320 window; the amount grows by 4 a frame.
  ZoomWindow z = tracker.Step(bottomRight.data(), 320, 240, band1);
  EXPECT_EQ(tracker.TrackingState(), FaceTracker::State::MovingIn);
  EXPECT_EQ(z.marginH, 4);
  EXPECT_EQ(tracker.Countdown(), 100);
  for (int i = 1; i < 24; ++i) z = tracker.Step(bottomRight.data(), 320, 240, band1);
  EXPECT_EQ(z.marginH, 96);
  EXPECT_EQ(z.marginV, 96);
  EXPECT_EQ(z.panX, 0);
  // At the largest amount the window moves towards cell 2: right and towards the bottom.
  z = tracker.Step(bottomRight.data(), 320, 240, band1);
  EXPECT_EQ(z.panX, 2);
  EXPECT_EQ(z.panY, 2);
  for (int i = 0; i < 40; ++i) z = tracker.Step(bottomRight.data(), 320, 240, band1);
  EXPECT_EQ(z.panX, 48);  // half the amount
  EXPECT_EQ(z.panY, 48);

  // The face goes to cell 6 (top left); the next detection starts moving out.
  const Bytes topLeft = CellFixture(320, 240, 6);
  while (tracker.Countdown() > 0) tracker.Step(topLeft.data(), 320, 240, band1);
  z = tracker.Step(topLeft.data(), 320, 240, band1);
  EXPECT_EQ(tracker.TrackingState(), FaceTracker::State::MovingOut);
  EXPECT_EQ(z.marginH, 92);
  EXPECT_EQ(z.panX, 46);
  for (int i = 0; i < 23; ++i) z = tracker.Step(topLeft.data(), 320, 240, band1);
  EXPECT_EQ(z.marginH, 0);
  EXPECT_EQ(z.panX, 0);
  EXPECT_EQ(tracker.TrackingState(), FaceTracker::State::Idle);
  EXPECT_EQ(tracker.Countdown(), 0);
  // Out again, the next frame detects the face where it now is and moves in on it.
  z = tracker.Step(topLeft.data(), 320, 240, band1);
  EXPECT_EQ(tracker.TrackingState(), FaceTracker::State::MovingIn);
  EXPECT_EQ(tracker.Cell(), 6);
  EXPECT_EQ(z.marginH, 4);
}

TEST(FaceTracking, PaceAndStepFollowTheExposureBand) {
  struct Case {
    int band, countdown, width, firstAmount;
  };
  const std::vector<Case> cases = {
      {4, 100, 320, 4}, {5, 50, 320, 4}, {8, 50, 320, 8}, {12, 50, 640, 16}, {13, 20, 640, 16}, {7, 50, 640, 8},
  };
  for (const Case& c : cases) {
    FaceTracker tracker;
    const Bytes face = CellFixture(c.width, c.width * 3 / 4, 0);
    const ZoomWindow z = tracker.Step(face.data(), c.width, c.width * 3 / 4, PaceForExposureBand(c.band, c.width));
    EXPECT_EQ(tracker.Countdown(), c.countdown) << c.band;
    EXPECT_EQ(z.marginH, c.firstAmount) << c.band;
  }
  // The centre cell and no face leave the zoom idle.
  for (int cell : {4, -1}) {
    FaceTracker tracker;
    const Bytes face = CellFixture(320, 240, cell);
    EXPECT_EQ(tracker.Step(face.data(), 320, 240, PaceForExposureBand(1, 320)).marginH, 0);
    EXPECT_EQ(tracker.TrackingState(), FaceTracker::State::Idle);
  }
}

// ---- Overlays ----

TEST(Overlays, PhotoFrameFourBlendsEightyPercentAndOthersReplace) {
  Bytes frame(640 * 480 * 4, 0);
  const auto set = [&](int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
    std::uint8_t* f = &frame[(y * 640 + x) * 4];
    f[0] = b, f[1] = g, f[2] = r, f[3] = a;
  };
  set(0, 0, 100, 200, 250, 255);
  set(1, 0, 100, 200, 250, 0);  // transparent
  set(2, 0, 100, 200, 250, 1);  // the 320 picture's pixel (1, 0)
  set(1, 1, 5, 5, 5, 1);        // in no pixel of the 320 picture
  set(2, 2, 10, 20, 30, 9);     // the 320 picture's pixel (1, 1)
  struct Case {
    int index, width;
    int x, y;
    Bytes want;
  };
  const std::vector<Case> cases = {
      {4, 640, 0, 0, {80, 160, 200}}, {4, 640, 1, 0, {0, 0, 0}},   {1, 640, 0, 0, {100, 200, 250}},
      {12, 640, 2, 0, {100, 200, 250}}, {1, 640, 1, 1, {5, 5, 5}}, {1, 320, 1, 0, {100, 200, 250}},
      {1, 320, 1, 1, {10, 20, 30}},    {1, 320, 0, 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " at " + std::to_string(c.width));
    const int h = c.width * 3 / 4;
    Bytes picture(static_cast<std::size_t>(c.width) * h * 3, 0);
    ApplyPhotoFrame(picture.data(), c.width, h, frame.data(), c.index);
    EXPECT_EQ(Bytes(picture.begin() + (c.y * c.width + c.x) * 3, picture.begin() + (c.y * c.width + c.x) * 3 + 3), c.want);
  }
  // Frame 4 over grey 50: (250 x 8 + 50 x 2) / 10.
  Bytes grey(640 * 480 * 3, 50);
  ApplyPhotoFrame(grey.data(), 640, 480, frame.data(), 4);
  EXPECT_EQ(grey[2], 210);
}

TEST(Overlays, IndicatorCoversRowsTwoToFortyNineFromTheTopWithWhiteTransparent) {
  Bytes indicator(64 * 48 * 3, 0xFF);
  indicator[0] = 1;                          // file row 0 (picture row 49 from the top), column 0
  indicator[(47 * 64 + 63) * 3] = 2;         // file row 47 (row 2 from the top), column 63
  for (int width : {640, 320}) {
    const int h = width * 3 / 4;
    Bytes picture(static_cast<std::size_t>(width) * h * 3, 7);
    ApplyZoomIndicator(picture.data(), width, h, indicator.data());
    const auto at = [&](int x, int topRow) { return picture[((h - 1 - topRow) * width + x) * 3]; };
    EXPECT_EQ(at(0, 49), 1) << width;
    EXPECT_EQ(at(63, 2), 2) << width;
    EXPECT_EQ(at(1, 49), 7) << width;  // white: the picture shows
    EXPECT_EQ(at(63, 1), 7) << width;
    EXPECT_EQ(at(64, 2), 7) << width;
    // Two pixels of three bytes each are not white.
    EXPECT_EQ(std::count(picture.begin(), picture.end(), 7), static_cast<long>(picture.size()) - 6) << width;
  }
}

class OverlayFiles : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(root / "C" / "Resource"); }
  void TearDown() override { std::filesystem::remove_all(root); }
  void Write(const std::string& name, const Bytes& bytes) {
    std::ofstream(root / "C" / "Resource" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Tests run in parallel processes: each has a folder of its own.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("overlays-" + std::to_string(std::random_device{}()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  kernel::ScopedDosDevicesRoot dos{root};
};

TEST_F(OverlayFiles, ShortReadsLeaveTheRestTransparentAndMissingOrEmptyFilesLoadNothing) {
  Bytes start(102, 0x40);  // 25 whole frame pixels and two bytes of the next; 34 indicator pixels
  Write("frame7.DAT", start);
  Write("frame9.DAT", {});
  const OverlayBuffer frame = ReadOverlayFile(u"\\DosDevices\\C:\\Resource\\frame7.DAT", OverlayKind::PhotoFrame);
  const OverlayBuffer indicator = ReadOverlayFile(u"\\DosDevices\\C:\\Resource\\frame7.DAT", OverlayKind::ZoomIndicator);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(indicator);
  EXPECT_NE(frame.get(), indicator.get());
  EXPECT_EQ(frame[99], 0x40);
  for (std::size_t i : {100u, 103u, 1'228'799u}) EXPECT_EQ(frame[i], 0) << i;
  EXPECT_EQ(indicator[101], 0x40);
  for (std::size_t i : {102u, 9'215u}) EXPECT_EQ(indicator[i], 0xFF) << i;
  EXPECT_FALSE(ReadOverlayFile(u"\\DosDevices\\C:\\Resource\\frame8.DAT", OverlayKind::PhotoFrame));
  EXPECT_FALSE(ReadOverlayFile(u"\\DosDevices\\C:\\Resource\\frame9.DAT", OverlayKind::ZoomIndicator));
  EXPECT_FALSE(ReadOverlayFile(u"\\DosDevices\\C:\\..\\frame7.DAT", OverlayKind::ZoomIndicator));
}

}  // namespace
}  // namespace usbcamera::picture
