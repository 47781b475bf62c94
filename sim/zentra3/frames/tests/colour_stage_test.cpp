// The chip's colour stage on small pictures with known answers, and the frames of a camera
// whose gains and gamma memory the driver has written.
#include "sim/zentra3/frames/colour_stage.h"

#include <gtest/gtest.h>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "sim/zentra3/frames/frame_source.h"

namespace sim::zentra3 {
namespace {

// Two grey pixels of luma `y`.
YuvPicture GreyPair(std::uint8_t y) {
  YuvPicture p;
  p.width = 2;
  p.height = 1;
  // One row of two pixels: two Y samples, then the single U and V they share.
  p.planes = {y, y, 128, 128};
  return p;
}

using Curve = std::array<std::uint8_t, GammaMemory::kEntries>;

TEST(ColourStage, GainsAndCurvesActOnEachChannel) {
  Curve zero{};
  Curve doubling{};  // entry e (level 2e) holds e, up to 255
  // From entry 255 on the curve stays at 255, the largest value a byte holds.
  for (std::size_t e = 0; e < doubling.size(); ++e) doubling[e] = static_cast<std::uint8_t>(std::min<std::size_t>(e, 255));
  struct Case {
    const char* name;
    ColourStage stage;
    std::uint8_t y, u, v;
  };
  ColourStage redDoubled;
  redDoubled.redGain = 128;
  ColourStage blueCurveZero;
  blueCurveZero.curves[2] = zero;
  ColourStage redCurve;
  redCurve.curves[0] = doubling;
  ColourStage halfBlue;
  halfBlue.blueGain = 32;
  const Case cases[] = {
      // R 200, G 100, B 100.
      {"red gain 128", redDoubled, 130, 111, 178},
      // R 100, G 100, B 0.
      {"blue curve 0", blueCurveZero, 89, 78, 136},
      // Level 100 x 1023 / 255 = 401, entry 200: R 200.
      {"red curve", redCurve, 130, 111, 178},
      // B 50.
      {"blue gain 32", halfBlue, 94, 103, 132},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    YuvPicture p = GreyPair(100);
    ApplyColourStage(c.stage, p);
    // For red gain 128, Y = 0.299 x 200 + 0.587 x 100 + 0.114 x 100 = 129.9, stored as 130. Both
    // pixels start equal, so both Y samples must match and averaging the chroma changes nothing.
    EXPECT_EQ(p.planes, (std::vector<std::uint8_t>{c.y, c.y, c.u, c.v}));
  }
}

// The neutral case compares every byte, since even a rounding step through RGB could alter a
// sample.
TEST(ColourStage, NeutralStageLeavesThePictureAndGainsStopAtFullScale) {
  const YuvPicture scene = StageMicrometerScene(64, 48).Render(0);
  YuvPicture same = scene;
  ApplyColourStage(ColourStage{}, same);
  EXPECT_EQ(same.planes, scene.planes);

  ColourStage strong;
  strong.redGain = 255;
  strong.blueGain = 255;
  YuvPicture white = GreyPair(255);
  // 255 x 255 / 64 is 1016, which is held at 255. All three channels stay equal, so white stays
  // white with chroma 128.
  ApplyColourStage(strong, white);
  EXPECT_EQ(white.planes, (std::vector<std::uint8_t>{255, 255, 128, 128}));
}

// Loads the curve of channel 1 in packets and checks that it appears only once complete, and only
// while register 0xA6 has the curves in use.
TEST(ColourStage, ChipGivesItsGainsAndOnlyWholeCurvesInUse) {
  Chip chip;
  EXPECT_TRUE(chip.Colour().Neutral());  // 64 until written
  chip.WriteRegister(0xB3, 80);
  chip.WriteRegister(0xB5, 40);
  std::vector<std::uint8_t> packet(32, 7);
  // The first byte selects the channel; the remaining 31 are curve entries, so 16 packets bring 16
  // x 31 = 496.
  packet[0] = 1;
  for (int i = 0; i < 16; ++i) chip.Gamma().Write(packet);  // 496 of 512 entries
  EXPECT_FALSE(chip.Colour().curves[1]);
  // One channel byte and 16 entries: exactly what is still needed to reach 512.
  packet.resize(17);
  chip.Gamma().Write(packet);
  const ColourStage stage = chip.Colour();
  EXPECT_EQ(stage.redGain, 80);
  EXPECT_EQ(stage.blueGain, 40);
  ASSERT_TRUE(stage.curves[1]);
  // The last entry comes from the short packet, which shows that writing continued where the full
  // packets stopped.
  EXPECT_EQ((*stage.curves[1])[511], 7);
  EXPECT_FALSE(stage.curves[0]);
  chip.WriteRegister(0xA6, 2);  // bypassed
  EXPECT_FALSE(chip.Colour().curves[1]);
  // No packet is sent again: the bypass hides the loaded curve without erasing it.
  chip.WriteRegister(0xA6, 0);
  EXPECT_TRUE(chip.Colour().curves[1]);
}

// Mean of a decoded plane.
double MeanOf(const std::vector<std::uint8_t>& frame, int width, int height, int plane) {
  ::usbcamera::jpeg::JpegDecoder decoder;
  EXPECT_TRUE(decoder.SetFrameInformation(width, height));
  // Must be the set the frame was coded with, as the decoder is handed only the scan and not the
  // index in the header.
  EXPECT_TRUE(decoder.LoadQuantisationSet(FrameSource::kDefaultQuantIndex));
  std::vector<std::uint8_t> planes(decoder.OutputSize());
  // Skips the five header bytes: FF D8, the width, 0 and the set index.
  EXPECT_EQ(decoder.DecodeFrame(std::span(frame).subspan(5), planes), ::usbcamera::jpeg::DecodeResult::kOk);
  const std::size_t luma = static_cast<std::size_t>(width) * height;
  const std::size_t chroma = luma / 2;
  // Plane 0 is Y, 1 is U and 2 is V; each chroma plane has half as many samples as Y.
  const std::size_t begin = plane == 0 ? 0 : luma + (plane - 1) * chroma;
  const std::size_t count = plane == 0 ? luma : chroma;
  double sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum += planes[begin + i];
  return sum / static_cast<double>(count);
}

// Runs the whole path from chip register to decoded picture: a red gain written between two frames
// must raise the mean V of the second.
TEST(ColourStage, AttachedCameraCodesTheSceneThroughItsChip) {
  kernel::ManualClock clock;
  // Makes the manual clock the kernel clock, which the attached source reads, so frames fall due
  // only as the test advances it.
  kernel::ScopedClock scope{clock};
  UsbCamera camera({0x2E1A, 0x0301, false});
  FrameSource source(320, 240);
  source.Attach(camera);
  auto nextFrame = [&] {
    // A full interval makes a new frame due on each call.
    clock.Advance(FrameSource::kFrameInterval);
    return camera.With([](Camera& model) {
      IsoVideo& video = model.Video();
      std::vector<std::uint8_t> frame;
      // The bound ends the loop even if no complete frame arrives.
      for (int i = 0; i < 1000; ++i) {
        const IsoPacket packet = video.NextPacket(1023, true);
        // The first byte of each packet is not part of the coded frame, so a packet of one byte
        // adds nothing.
        if (packet.bytes.size() > 1) frame.insert(frame.end(), packet.bytes.begin() + 1, packet.bytes.end());
        // Inside the scan every FF is followed by 00, so FF D9 can only be the end of the frame.
        if (frame.size() >= 2 && frame[frame.size() - 2] == 0xFF && frame.back() == 0xD9) break;
      }
      return frame;
    });
  };
  const double neutralV = MeanOf(nextFrame(), 320, 240, 2);
  camera.With([](Camera& model) {
    // 128 / 64 doubles red. The source sees a different colour stage at the next due frame and
    // drops what it had coded.
    model.BridgeChip().WriteRegister(0xB3, 128);
    return 0;
  });
  const double warmV = MeanOf(nextFrame(), 320, 240, 2);
  EXPECT_GT(warmV, neutralV + 10);
}

}  // namespace
}  // namespace sim::zentra3
