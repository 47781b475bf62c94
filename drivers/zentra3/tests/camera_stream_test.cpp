// The Zentrax camera layer streaming the simulated camera's scene: the capture stream opened on
// a started camera delivers RGB24 pictures of the open format's size.
#include <gtest/gtest.h>

#include <memory>

#include "drivers/usbcamera/stream/video_stream.h"
#include "drivers/usbcamera/testsupport/read_request.h"
#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra3/testsupport/device_fixture.h"
#include "sim/zentra3/frames/frame_source.h"

namespace zentrax {
namespace {

using namespace kernel;
using namespace kernel::stream;
using usbcamera::testing::FormatOf;
using usbcamera::testing::ReadRequest;

// One offered format with the sensor window expected for it; `window` is the width alone, the
// height following as three quarters of it.
struct SizeCase {
  const ks::KsDataRangeVideo& (*format)();
  int window;
  std::uint32_t bytes;
};

class CameraStreamTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CameraStreamTest, OpenStreamDeliversPicturesOfTheFormatSize) {
  const SizeCase c = GetParam();
  testing::DeviceFixture fixture;
  auto camera = fixture.Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  // The simulated frames must have the window's size: 640 gives 640 x 480, 320 gives 320 x 240.
  sim::zentra3::FrameSource source(c.window, c.window * 3 / 4);
  source.Attach(camera->usb);
  Zentra3Camera& layer = camera->Camera();
  usbcamera::VideoStream stream(layer.Framework(), camera->stack, layer, layer);
  NTSTATUS opened = STATUS_PENDING;
  fixture.WithClockRunning([&] { opened = stream.Open(FormatOf(c.format())); });
  ASSERT_EQ(opened, STATUS_SUCCESS);
  EXPECT_EQ(layer.SensorWindowWidth(), c.window);

  StreamRequestBlock run;
  run.Command = SrbCommand::SetStreamState;
  run.State = KsState::Run;
  NTSTATUS ran = STATUS_PENDING;
  // The status is checked right after the call with no clock step between, so the state change has
  // to complete inside ReceiveControlPacket.
  run.ClassCompletion = [&ran](StreamRequestBlock& done) { ran = done.Status; };
  stream.ReceiveControlPacket(run);
  ASSERT_EQ(ran, STATUS_SUCCESS);

  // All three reads are queued before the clock moves; the vector owns them until the test ends,
  // as the stream works on their blocks and buffers meanwhile.
  std::vector<std::unique_ptr<ReadRequest>> reads;
  for (int i = 0; i < 3; ++i) {
    reads.push_back(std::make_unique<ReadRequest>(c.bytes));
    stream.ReceiveDataPacket(*reads.back()->srb);
  }
  fixture.clock.Advance(Milliseconds(400));
  for (auto& read : reads) {
    EXPECT_EQ(read->Status(), STATUS_SUCCESS);
    EXPECT_EQ(read->Used(), c.bytes);
  }
  // The ruler's base line lies across the middle of the picture, bottom row first.
  const std::vector<std::uint8_t>& picture = reads.back()->data;
  const sim::zentra3::StageMicrometerScene& scene = source.Scene();
  // Halfway between two ticks, so that a dark pixel there can only come from the base line.
  const int x = scene.TickColumn(2) + scene.TickSpacing() / 2;
  // Scene rows count from the top, stored rows from the bottom: in a 480-row picture, scene row 0
  // is stored row 479.
  const std::size_t row = static_cast<std::size_t>(scene.Height() - 1 - scene.BaseLineRow());
  // Offset 1 is the pixel's green byte, between blue and red.
  EXPECT_LT(picture[(row * scene.Width() + x) * 3 + 1], 60);
  fixture.WithClockRunning([&] { stream.Close(); });
}

// Three bytes a pixel: 640 x 480 x 3 = 921,600 and 320 x 240 x 3 = 230,400.
INSTANTIATE_TEST_SUITE_P(Formats, CameraStreamTest,
                         ::testing::Values(SizeCase{&RGB24_VGA, 640, 921'600},
                                           SizeCase{&RGB24_QVGA, 320, 230'400}));

}  // namespace
}  // namespace zentrax
