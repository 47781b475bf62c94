/*
 * Runs FrameRoad on frames encoded from a rendered scene and checks the bytes, counts and state it
 * leaves behind. SceneFrame makes a frame, InRawBuffer sets it in a larger buffer with stale bytes
 * behind it, and Road starts a stream and feeds it in. ExpectedPicture decodes the same frame on
 * its own for comparison. Tests that need two cameras or their own stages build the FrameRoad
 * directly.
 */
#include "drivers/zentra3/road/frame_road.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/zentra3/road/colour_conversion.h"
#include "kernel/pool.h"
#include "sim/zentra3/frames/jpeg_encoder.h"
#include "sim/zentra3/frames/scene.h"

namespace zentra3::road {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes SceneFrame(int width, int height, int frame, int quant = 6) {
  return sim::zentra3::EncodeCameraFrame(
      sim::zentra3::StageMicrometerScene(width, height).Render(frame), quant);
}

// The picture the road should deliver for a frame: decoded, converted with neutral tables.
Bytes ExpectedPicture(const Bytes& frame, int width, int height) {
  // A fresh decoder keeps the expectation independent of any set or picture the road carries over
  // from earlier frames.
  usbcamera::jpeg::JpegDecoder decoder;
  EXPECT_TRUE(decoder.SetFrameInformation(width, height));
  EXPECT_TRUE(decoder.LoadQuantisationSet(frame[4] & 0x0F));
  Bytes planes(decoder.OutputSize());
  EXPECT_EQ(decoder.DecodeFrame(std::span(frame).subspan(5), planes), usbcamera::jpeg::DecodeResult::kOk);
  Bytes rgb(static_cast<std::size_t>(width) * height * 3);
  ConvertYuv422ToRgb24(planes.data(), width, height, NeutralColourTables(), rgb.data());
  return rgb;
}

// The frame at the start of a raw buffer of the framework's size, stale bytes after it.
Bytes InRawBuffer(const Bytes& frame, std::size_t size = 921'600) {
  // The buffer's own end reads D9 D9, not FF D9, so a road that ignored the collected length would
  // refuse the frame.
  Bytes buffer(size, 0xD9);
  std::copy(frame.begin(), frame.end(), buffer.begin());
  return buffer;
}

// shared is declared before road, which keeps a reference to it, so it is built first and
// destroyed last.
struct Road {
  FrameRoadShared shared;
  FrameRoad road{shared};
  Bytes output;

  explicit Road(StreamGeometry geometry = {}, int sensorCode = 8) {
    EXPECT_TRUE(road.StartStream(geometry, sensorCode));
    output.assign(static_cast<std::size_t>(geometry.outputWidth) * geometry.outputHeight * 3, 0);
  }
  std::size_t Process(const Bytes& frame) {
    const Bytes raw = InRawBuffer(frame);
    return road.ProcessRawFrame(output, raw, frame.size());
  }
};

TEST(FrameRoad, VgaFrameBecomesBottomUpBgrPictureFromTheCollectedBytesOnly) {
  Road vga;
  const Bytes frame = SceneFrame(640, 480, 0);
  ASSERT_EQ(vga.Process(frame), 921'600u);
  EXPECT_TRUE(vga.output == ExpectedPicture(frame, 640, 480));
  EXPECT_EQ(vga.road.LastCollectedLength(), frame.size());
  EXPECT_TRUE(vga.road.GoodFrameSeen());
  // The ruler's base line (dark) is at row 240 from the top, so row 239 from the bottom.
  const sim::zentra3::StageMicrometerScene scene(640, 480);
  const int x = scene.TickColumn(3) + scene.TickSpacing() / 2;
  // Output rows run bottom up, so row 240 from the top is 479 - 240 = 239; the + 1 below picks the
  // pixel's green byte.
  const std::size_t at = (static_cast<std::size_t>(479 - scene.BaseLineRow()) * 640 + x) * 3;
  EXPECT_LT(vga.output[at + 1], 60);
  EXPECT_GT(vga.output[at + 1 + 640 * 3 * 20], 120);  // 20 rows higher up in the picture: glass
}

TEST(FrameRoad, QvgaWindowDeliversTheWindowPicture) {
  Road qvga({320, 240, 320, 240});
  const Bytes frame = SceneFrame(320, 240, 1);
  ASSERT_EQ(qvga.Process(frame), 230'400u);
  EXPECT_TRUE(qvga.output == ExpectedPicture(frame, 320, 240));
}

// dropCount is 0 after first, 1 after wrongWidth and 0 after second, which is dropped, so third is
// the next one decoded. Its quantisation index is 9 against 2 for first, so the road must also
// load a new set.
TEST(FrameRoad, InvalidFrameDropsTheNextValidOneAndRepeatsTheLastGoodPicture) {
  Road qvga({320, 240, 320, 240});
  const Bytes first = SceneFrame(320, 240, 0, 2);
  Bytes wrongWidth = SceneFrame(320, 240, 1);
  // 0x50 is 80 units of 8 pixels, 640 in all.
  wrongWidth[2] = 0x50;  // claims 640 on a 320 window
  const Bytes second = SceneFrame(320, 240, 2, 9);
  const Bytes third = SceneFrame(320, 240, 3, 9);
  ASSERT_EQ(qvga.Process(first), 230'400u);
  const Bytes firstPicture = qvga.output;
  EXPECT_EQ(qvga.Process(wrongWidth), 230'400u);
  EXPECT_TRUE(qvga.output == firstPicture);
  EXPECT_EQ(qvga.Process(second), 230'400u);  // valid, but dropped after the invalid one
  EXPECT_TRUE(qvga.output == firstPicture);
  EXPECT_EQ(qvga.Process(third), 230'400u);
  EXPECT_TRUE(qvga.output == ExpectedPicture(third, 320, 240));
  // All four frames count, the invalid and the dropped one included.
  EXPECT_EQ(qvga.road.FrameCounter(), 4u);
}

TEST(FrameRoad, NothingIsDeliveredBeforeTheFirstGoodFrameOfAStream) {
  Road vga;
  Bytes cut = SceneFrame(640, 480, 0);
  // Removes the second half but keeps the last two bytes, so the frame still ends in FF D9 and
  // passes IsValidRawFrame; the failure comes from the decoder.
  cut.erase(cut.begin() + static_cast<std::ptrdiff_t>(cut.size() / 2), cut.end() - 2);
  EXPECT_EQ(vga.Process(cut), 0u);  // undecodable: ends early
  EXPECT_FALSE(vga.road.GoodFrameSeen());
  EXPECT_EQ(vga.shared.dropCount, 0);  // valid in form, so nothing more is dropped
  EXPECT_EQ(vga.Process(SceneFrame(640, 480, 1)), 921'600u);
}

// The invalid frame on first sets the shared count to 1, and second pays for it: its valid frame
// is dropped and, with no good picture to repeat, yields 0. The same frame is decoded on the next
// call.
TEST(FrameRoad, DropCountIsSharedByTheCamerasOfTheDriver) {
  FrameRoadShared shared;
  FrameRoad first(shared), second(shared);
  ASSERT_TRUE(first.StartStream({}, 8));
  ASSERT_TRUE(second.StartStream({}, 8));
  Bytes output(921'600);
  Bytes spoiled = SceneFrame(640, 480, 0);
  spoiled.back() = 0x00;
  const Bytes raw = InRawBuffer(spoiled);
  EXPECT_EQ(first.ProcessRawFrame(output, raw, spoiled.size()), 0u);
  const Bytes good = InRawBuffer(SceneFrame(640, 480, 1));
  EXPECT_EQ(second.ProcessRawFrame(output, good, SceneFrame(640, 480, 1).size()), 0u);
  EXPECT_FALSE(second.GoodFrameSeen());
  EXPECT_EQ(second.ProcessRawFrame(output, good, SceneFrame(640, 480, 1).size()), 921'600u);
}

TEST(FrameRoad, SensorCodeOneShiftsThePictureOnePixelRight) {
  Road plain, shifted({}, 1);
  const Bytes frame = SceneFrame(640, 480, 0);
  ASSERT_EQ(plain.Process(frame), 921'600u);
  ASSERT_EQ(shifted.Process(frame), 921'600u);
  for (int row : {0, 239, 479}) {
    const std::uint8_t* in = plain.output.data() + row * 640 * 3;
    const std::uint8_t* out = shifted.output.data() + row * 640 * 3;
    EXPECT_TRUE(std::equal(out, out + 3, in)) << row;
    // Compares 638 pixels: output columns 1 to 638 against source columns 0 to 637. Column 639
    // must repeat source column 637.
    EXPECT_TRUE(std::equal(out + 3, out + 639 * 3, in)) << row;
    EXPECT_TRUE(std::equal(out + 639 * 3, out + 640 * 3, in + 637 * 3)) << row;
  }
}

// Records the calls in order and leaves Colour at the neutral default.
class RecordingStages : public PictureStages {
 public:
  void OnYuv(std::uint8_t*, int width, int height) override { calls.push_back("yuv " + Size(width, height)); }
  void OnRgb(std::uint8_t*, int width, int height) override { calls.push_back("rgb " + Size(width, height)); }
  static std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }
  std::vector<std::string> calls;
};

TEST(FrameRoad, LaterStagesPlugInInOrderAndScalersServeTheOtherSizes) {
  struct Case {
    StreamGeometry geometry;
    bool scratch;
    std::size_t delivered;
  };
  // Delivered sizes are width x height x 3, as in 176 x 144 x 3 = 76,032; the cases without
  // scratch expect 0.
  const std::vector<Case> cases = {
      {{640, 480, 640, 480}, true, 921'600},    {{640, 480, 800, 600}, true, 1'440'000},
      {{640, 480, 800, 600}, false, 0},         {{640, 480, 1280, 1024}, true, 3'932'160},
      {{320, 240, 176, 144}, true, 76'032},     {{320, 240, 160, 120}, true, 57'600},
      {{320, 240, 352, 288}, true, 304'128},    {{320, 240, 352, 288}, false, 0},
      {{320, 240, 320, 240}, true, 230'400},    {{320, 240, 800, 600}, true, 1'440'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(RecordingStages::Size(c.geometry.outputWidth, c.geometry.outputHeight) +
                 (c.scratch ? "" : " without scratch"));
    FrameRoadShared shared;
    RecordingStages stages;
    FrameRoad road(shared, &stages);
    ASSERT_TRUE(road.StartStream(c.geometry, 8));
    Bytes output(static_cast<std::size_t>(c.geometry.outputWidth) * c.geometry.outputHeight * 3);
    const Bytes frame = SceneFrame(c.geometry.windowWidth, c.geometry.windowHeight, 0);
    const Bytes raw = InRawBuffer(frame);
    // The optional holds the failure object to the end of the iteration, so it is still in place
    // while the frame is processed below.
    std::optional<kernel::ScopedPoolFailure> noScratch;
    if (!c.scratch) noScratch.emplace(kernel::PoolTag("ZScl"), 0, -1);
    EXPECT_EQ(road.ProcessRawFrame(output, raw, frame.size()), c.delivered);
    const std::string window = RecordingStages::Size(c.geometry.windowWidth, c.geometry.windowHeight);
    // Both calls carry the window size, not the output size, and appear even when scaling gives 0,
    // since the stages run before it.
    EXPECT_EQ(stages.calls, (std::vector<std::string>{"yuv " + window, "rgb " + window}));
  }
}

TEST(FrameRoad, StoppedRoadOrShortOutputDeliversNothing) {
  Road vga;
  const Bytes frame = SceneFrame(640, 480, 0);
  // One byte short of the 921,600 that a 640 x 480 picture takes.
  Bytes small(921'599);
  const Bytes raw = InRawBuffer(frame);
  EXPECT_EQ(vga.road.ProcessRawFrame(small, raw, frame.size()), 0u);
  vga.road.StopStream();
  EXPECT_EQ(vga.Process(frame), 0u);
  FrameRoadShared shared;
  FrameRoad road(shared);
  EXPECT_FALSE(road.StartStream({800, 600, 800, 600}, 8));
}

}  // namespace
}  // namespace zentra3::road
