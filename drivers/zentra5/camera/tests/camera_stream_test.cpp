// The Zentra5 camera layer streaming the simulated camera: each of the ten formats opens on its
// window (the camera committed to the window's frame) and delivers the format's bytes; the first
// good frame's start-up sequence leaves manual exposure 11, which the stop stores.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drivers/zentra5/camera/stream_formats.h"
#include "drivers/zentra5/testsupport/running_stream.h"

namespace zentra5 {
namespace {

using namespace kernel;
using namespace kernel::stream;
using testing::CameraOnBus;
using testing::RunningStream;

class Zentra5FormatStreamTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Zentra5FormatStreamTest, TheFormatOpensOnItsWindowAndDeliversItsBytes) {
  const ks::KsDataRangeVideo& range = *OfferedFormats()[GetParam()];
  const std::int32_t width = range.VideoInfoHeader.bmiHeader.biWidth;
  const std::int32_t height = range.VideoInfoHeader.bmiHeader.biHeight;
  CameraOnBus on;
  ASSERT_EQ(on.Start(), STATUS_SUCCESS);
  RunningStream stream(on, range);
  ASSERT_EQ(stream.opened, STATUS_SUCCESS);
  ASSERT_EQ(stream.ran, STATUS_SUCCESS);
  const int window = width < 640 ? 320 : 640;
  EXPECT_EQ(on.camera.SensorWindowWidth(), window);
  EXPECT_EQ(on.Stored(Key::Capture, value::Resolution), window == 320 ? 240u : 480u);
  EXPECT_EQ(on.Stored(Key::Capture, value::SnapShotSize), static_cast<std::uint32_t>(height));
  // The camera streams the frame committed for the window.
  EXPECT_EQ(on.usb.With([](sim::zentra5::Camera& c) { return c.StreamedFrameIndex(); }), window == 320 ? 2 : 1);

  const std::size_t bytes = std::size_t{static_cast<std::uint32_t>(width)} * static_cast<std::uint32_t>(height) * 3;
  ASSERT_EQ(range.DataRange.SampleSize, bytes);
  auto reads = stream.Read(3, bytes);
  for (auto& read : reads) {
    ASSERT_TRUE(read->Completed());
    EXPECT_EQ(read->Status(), STATUS_SUCCESS);
  }
  // The first frames may come before the first good one; the last is a picture.
  EXPECT_EQ(reads.back()->Used(), bytes);
}

INSTANTIATE_TEST_SUITE_P(TenFormats, Zentra5FormatStreamTest, ::testing::Range<std::size_t>(0, 10));

TEST(Zentra5FormatList, TheTenSizesInTheirOrder) {
  const std::pair<int, int> sizes[] = {{640, 480},   {320, 240},   {800, 600}, {1280, 1024}, {1600, 1200},
                                       {2560, 1920}, {3200, 2400}, {352, 288}, {176, 144},   {160, 120}};
  ASSERT_EQ(OfferedFormats().size(), std::size(sizes));
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const ks::KsVideoInfoHeader& v = OfferedFormats()[i]->VideoInfoHeader;
    EXPECT_EQ(v.bmiHeader.biWidth, sizes[i].first) << i;
    EXPECT_EQ(v.bmiHeader.biHeight, sizes[i].second) << i;
    EXPECT_EQ(v.AvgTimePerFrame, 999'999) << i;
    EXPECT_EQ(OfferedFormats()[i]->ConfigCaps.MinFrameInterval, 333'333) << i;
    EXPECT_EQ(OfferedFormats()[i]->ConfigCaps.MaxFrameInterval, 5'000'000) << i;
  }
}

TEST(Zentra5StartupSequence, TheFirstGoodFrameSetsManualExposureElevenWhichTheStopStores) {
  CameraOnBus on;
  on.settings.WriteDword(Key::CurrentSetting, value::Exposure, 4);
  on.settings.WriteDword(Key::CurrentSetting, value::AutoExposure, 1);
  ASSERT_EQ(on.Start(), STATUS_SUCCESS);
  RunningStream stream(on, *OfferedFormats()[0]);
  ASSERT_EQ(stream.opened, STATUS_SUCCESS);
  auto reads = stream.Read(2, 921'600);
  ASSERT_TRUE(on.camera.Road().GoodFrameSeen());
  stream.Close();
  EXPECT_EQ(on.Stored(Key::CurrentSetting, value::Exposure), 11u);
  EXPECT_EQ(on.Stored(Key::CurrentSetting, value::AutoExposure), 0u);
  EXPECT_EQ(on.Stored(Key::CurrentSetting, value::Sharpness), 3u);
  on.usb.With([](sim::zentra5::Camera& c) {
    sim::zentra5::Chip& chip = c.BridgeChip();
    EXPECT_EQ(chip.Peek(0xB3), 100);
    EXPECT_EQ(chip.Peek(0xB5), 62);
    EXPECT_EQ(chip.Peek(0xA2), 0x81);
    EXPECT_EQ(chip.Peek(0xA1), 3);
    EXPECT_EQ(chip.Peek(0xB9) & ~0x04, 0x73);
    EXPECT_EQ(chip.Peek(0xB7), 0x11);
    EXPECT_EQ(chip.ParameterBlock()[39], 16);
    EXPECT_EQ(chip.LedState(), 2);  // off once the capture stopped
    return 0;
  });
}

}  // namespace
}  // namespace zentra5
