/*
 * Encodes pictures as camera frames, checks the raw bytes, and runs them through the driver's
 * decoder to compare the result with the source. Decode takes the set index from the frame itself,
 * so a wrong header byte shows up as a wrong picture. Both sides hold Y, then U, then V, with
 * chroma at half width and full height, which allows a byte-by-byte comparison.
 */
#include "sim/zentra3/frames/jpeg_encoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "sim/zentra3/frames/scene.h"

namespace sim::zentra3 {
namespace {

using ::usbcamera::jpeg::DecodeResult;
using ::usbcamera::jpeg::JpegDecoder;

std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& frame, int width, int height) {
  JpegDecoder decoder;
  EXPECT_TRUE(decoder.SetFrameInformation(width, height));
  EXPECT_TRUE(decoder.LoadQuantisationSet(frame[4] & 0x0F));
  std::vector<std::uint8_t> planes(decoder.OutputSize());
  EXPECT_EQ(decoder.DecodeFrame(std::span(frame).subspan(5), planes), DecodeResult::kOk);
  return planes;
}

// The samples promote to int, so a negative difference does not wrap. Needs a non-empty a and a b
// at least as long.
double MeanAbsoluteError(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  double total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
  return total / static_cast<double>(a.size());
}

TEST(JpegEncoder, FrameHasTheCameraFormAndNoOtherMarkers) {
  const YuvPicture picture = StageMicrometerScene(320, 240).Render(0);
  // 0x17 is above the largest index, 15; its low four bits, 7, are what byte 4 must carry.
  const std::vector<std::uint8_t> frame = EncodeCameraFrame(picture, 0x17);
  ASSERT_GT(frame.size(), 7u);
  EXPECT_EQ(frame[0], 0xFF);
  EXPECT_EQ(frame[1], 0xD8);
  EXPECT_EQ(frame[2], 40);
  EXPECT_EQ(frame[4], 7);  // the set index, 0..15
  EXPECT_EQ(frame[frame.size() - 2], 0xFF);
  EXPECT_EQ(frame[frame.size() - 1], 0xD9);
  // Starts behind the five header bytes and stops before the closing FF D9.
  for (std::size_t i = 5; i + 2 < frame.size(); ++i) {
    if (frame[i] == 0xFF) {
      ASSERT_EQ(frame[i + 1], 0x00) << i;
    }
  }
}

struct QualityCase {
  int quantIndex;
  double largestError;
};

TEST(JpegEncoder, DecodesBackCloseToThePictureAndCoarserSetsGiveSmallerFrames) {
  const YuvPicture picture = StageMicrometerScene(640, 480).Render(2);
  // Keep these ordered from fine to coarse, because each frame must be smaller than the one before
  // it.
  const QualityCase cases[] = {{0, 1.5}, {6, 3.0}, {15, 6.0}};
  std::size_t previousSize = SIZE_MAX;
  for (const QualityCase& c : cases) {
    const std::vector<std::uint8_t> frame = EncodeCameraFrame(picture, c.quantIndex);
    const std::vector<std::uint8_t> planes = Decode(frame, 640, 480);
    EXPECT_LT(MeanAbsoluteError(planes, picture.planes), c.largestError) << c.quantIndex;
    EXPECT_LT(frame.size(), previousSize) << c.quantIndex;
    previousSize = frame.size();
  }
}

TEST(JpegEncoder, FlatPictureGivesTheSamplesBack) {
  YuvPicture picture;
  picture.width = 32;
  picture.height = 16;
  picture.planes.assign(32 * 16 * 2, 0);
  // A flat block has only a DC coefficient, 8 per sample level: 200 gives (200 - 128) * 8 = 576.
  // Rounding in the quantiser must stay below half a level, 4, for the exact match below.
  std::fill(picture.Y(), picture.Y() + 32 * 16, 200);
  std::fill(picture.U(), picture.U() + 16 * 16, 90);
  std::fill(picture.V(), picture.V() + 16 * 16, 160);
  EXPECT_EQ(Decode(EncodeCameraFrame(picture, 3), 32, 16), picture.planes);
}

}  // namespace
}  // namespace sim::zentra3
