// The Zentra5 camera layer at device start and stream start: only the family's cameras start
// (and only they report themselves ready and run the button thread), every refused alternate
// setting fails the stream, and a pipe without packets fails it at once.
#include <gtest/gtest.h>

#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra5/camera/stream_formats.h"
#include "drivers/zentra5/testsupport/camera_on_bus.h"

namespace zentra5 {
namespace {

using namespace kernel;
using testing::CameraOnBus;
using usbcamera::testing::FormatOf;

// A USB identity and the status that starting a camera with it must give.
struct IdentityCase {
  std::uint16_t vendor, product;
  NTSTATUS started;
};

class Zentra5CameraStartTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(Zentra5CameraStartTest, OnlyTheFamilysProductIdsStart) {
  const IdentityCase c = GetParam();
  CameraOnBus on({c.vendor, c.product});
  EXPECT_EQ(on.Start(), c.started);
  const bool started = NT_SUCCESS(c.started);
  EXPECT_EQ(on.camera.Framework().Started(), started);
  // The button thread must run exactly when the start succeeded.
  EXPECT_EQ(on.camera.Buttons().Running(), started);
  if (started) {
    EXPECT_EQ(on.Stored(Key::Capture, value::DeviceReady), 1u);
    EXPECT_EQ(on.Stored(Key::Capture, value::TWAINRunning), 0u);
    EXPECT_EQ(on.driver.cameraInstances, 1);
  } else {
    // A refused camera leaves the value unwritten, which differs from a stored 0.
    EXPECT_EQ(on.Stored(Key::Capture, value::DeviceReady), std::nullopt);
    EXPECT_EQ(on.driver.cameraInstances, 0);
  }
}

// 0x0512 and 0x0513 are neighbours on either side of what is accepted. The last case pairs an
// accepted product id with another vendor, so the vendor has to be checked as well.
INSTANTIATE_TEST_SUITE_P(Identities, Zentra5CameraStartTest,
                         ::testing::Values(IdentityCase{0x2E1A, 0x0501, STATUS_SUCCESS},
                                           IdentityCase{0x2E1A, 0x0512, STATUS_SUCCESS},
                                           IdentityCase{0x2E1A, 0x0301, STATUS_INSUFFICIENT_RESOURCES},
                                           IdentityCase{0x2E1A, 0x0513, STATUS_INSUFFICIENT_RESOURCES},
                                           IdentityCase{0x1234, 0x0501, STATUS_INSUFFICIENT_RESOURCES}));

// The alternate settings the host asked the streaming interface for, in order.
std::vector<int> StreamingSelections(CameraOnBus& on) {
  return on.usb.With([](sim::zentra5::Camera& c) {
    std::vector<int> settings;
    // Request 0x0B is the USB standard's SET_INTERFACE: wIndex names the interface, here 1, and
    // wValue the alternate setting.
    for (const sim::zentra5::ControlTransfer& t : c.ControlLog()) {
      if (t.setup.bRequest == 0x0B && t.setup.wIndex == 1) settings.push_back(t.setup.wValue);
    }
    return settings;
  });
}

TEST(Zentra5CameraBandwidth, EveryAlternateSettingRefusedFailsTheStreamEvenWithStoredControls) {
  CameraOnBus on;
  // Stored controls that apply well must not turn the refused bandwidth into a success.
  on.settings.WriteDword(Key::CurrentSetting, value::Brightness, 50);
  ASSERT_EQ(on.Start(), STATUS_SUCCESS);
  // All six settings are refused, and the log is cleared so that selections made during device
  // start do not count.
  on.usb.With([](sim::zentra5::Camera& c) {
    for (int s = 1; s <= 6; ++s) c.RefuseAlternateSetting(s);
    c.ClearControlLog();
    return 0;
  });
  // Starts at 1 so that the 0 expected below must have been written by the call.
  std::uint32_t raw = 1;
  NTSTATUS status = STATUS_SUCCESS;
  on.Run([&] { status = on.camera.AllocateBandwidth(FormatOf(*OfferedFormats()[0]), raw); });
  EXPECT_FALSE(NT_SUCCESS(status));
  EXPECT_EQ(raw, 0u);
  EXPECT_EQ(on.camera.AcceptLimit(), 0u);
  // The search goes from setting 6 down to 1 and tries each one once.
  EXPECT_EQ(StreamingSelections(on), (std::vector<int>{6, 5, 4, 3, 2, 1}));
  // Bandwidth is freed after a failed allocation too.
  on.Run([&] { on.camera.FreeBandwidth(); });
}

TEST(Zentra5CameraBandwidth, TheFirstSettingTakenGivesWholePacketsOfTheWindowsFrame) {
  struct Case {
    std::size_t format;
    std::uint32_t rawSize;
  };
  // Both raw sizes are two bytes per pixel: 640 x 480 x 2 is 614,400 and 320 x 240 x 2 is 153,600.
  for (const Case c : {Case{0, 614'400}, Case{1, 153'600}}) {
    CameraOnBus on;
    ASSERT_EQ(on.Start(), STATUS_SUCCESS);
    // With 6 and 5 refused, setting 4 is the first that the downward search can get.
    on.usb.With([](sim::zentra5::Camera& cam) {
      cam.RefuseAlternateSetting(6);
      cam.RefuseAlternateSetting(5);
      return 0;
    });
    std::uint32_t raw = 0;
    NTSTATUS status = STATUS_PENDING;
    on.Run([&] { status = on.camera.AllocateBandwidth(FormatOf(*OfferedFormats()[c.format]), raw); });
    ASSERT_EQ(status, STATUS_SUCCESS);
    const std::uint16_t packet = sim::zentra5::VideoPacketSize({}, 4);
    // Guards the division below against a packet size of 0.
    ASSERT_GT(packet, 0);
    // Rounds up to whole packets: with packets of 1,000 bytes, 614,400 would become 615 packets,
    // or 615,000 bytes. The accept limit checked next stays at the unrounded size.
    EXPECT_EQ(raw, (c.rawSize + packet - 1) / packet * packet);
    EXPECT_EQ(on.camera.AcceptLimit(), c.rawSize);
    EXPECT_EQ(on.usb.With([](sim::zentra5::Camera& cam) { return cam.StreamingAlternateSetting(); }), 4);
    on.Run([&] { on.camera.FreeBandwidth(); });
    // Freeing the bandwidth takes the accept limit and the stored resolution back to 0.
    EXPECT_EQ(on.camera.AcceptLimit(), 0u);
    EXPECT_EQ(on.Stored(Key::Capture, value::Resolution), 0u);
  }
}

TEST(Zentra5CameraBandwidth, AVideoPipeWithoutPacketsFailsTheStream) {
  sim::zentra5::CameraIdentity identity;
  identity.zeroPacketSizes = true;
  CameraOnBus on(identity);
  // Device start does not depend on the packet sizes; the failure comes only when bandwidth is
  // allocated.
  ASSERT_EQ(on.Start(), STATUS_SUCCESS);
  std::uint32_t raw = 1;
  // STATUS_PENDING is not the expected result, so the check fails if the call never ran.
  NTSTATUS status = STATUS_PENDING;
  on.Run([&] { status = on.camera.AllocateBandwidth(FormatOf(*OfferedFormats()[0]), raw); });
  EXPECT_EQ(status, STATUS_UNSUCCESSFUL);
  EXPECT_EQ(raw, 0u);
  on.Run([&] { on.camera.FreeBandwidth(); });
}

}  // namespace
}  // namespace zentra5
