// The Zentra5 driver through the stream class: a family camera starts and offers the ten
// formats with the family's property sets, a foreign one is refused and leaves no device, and a
// stream of an offered format opens and closes with the status the device programs read; a
// camera that refuses the stream's negotiation fails the open and keeps no bandwidth.
#include <gtest/gtest.h>

#include <memory>

#include "drivers/usbcamera/testsupport/run_with_clock.h"
#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra5/camera/stream_formats.h"
#include "drivers/zentra5/driver/zentra5_driver.h"
#include "drivers/zentra5/testsupport/camera_on_bus.h"
#include "kernel/clock.h"
#include "kernel/registry.h"
#include "sim/zentra5/usb_camera.h"

namespace zentra5 {
namespace {

using namespace kernel;
using namespace kernel::stream;
using usbcamera::testing::FormatOf;
using usbcamera::testing::RunWithClock;

struct DriverOnBus {
  explicit DriverOnBus(sim::zentra5::CameraIdentity identity = {})
      : driver([](Zentra5Camera&) { return std::make_unique<testing::NotedCameraPictures>(); }), usb(identity), stack(usb) {
    driver.DriverEntry(driverObject);
    adapter = std::make_unique<Adapter>(driverObject, &stack);
  }
  ~DriverOnBus() {
    if (!Zentra5Driver::DeviceOf(adapter->DeviceExtension())) return;
    StreamRequestBlock srb;
    srb.Command = SrbCommand::UninitializeDevice;
    RunWithClock(clock, [&] { adapter->Call(srb); });
  }
  ManualClock clock;
  ScopedClock clockScope{clock};
  std::unique_ptr<RegistryBackend> registry = MakeInMemoryRegistry();
  ScopedRegistry registryScope{*registry};
  Settings settings;
  Zentra5Driver driver;
  DriverObject driverObject;
  sim::zentra5::UsbCamera usb;
  usb::UsbStack stack;
  std::unique_ptr<Adapter> adapter;
};

TEST(Zentra5Driver, AFamilyCameraStartsAndOffersTheTenFormats) {
  DriverOnBus on;
  NTSTATUS started = STATUS_PENDING;
  RunWithClock(on.clock, [&] { started = on.adapter->Start(); });
  ASSERT_EQ(started, STATUS_SUCCESS);
  ASSERT_NE(Zentra5Driver::DeviceOf(on.adapter->DeviceExtension()), nullptr);
  const StreamInformation& info = on.adapter->Information();
  ASSERT_EQ(info.NumberOfStreams, 1u);
  ASSERT_EQ(info.Streams.size(), 1u);
  EXPECT_EQ(info.Streams[0].Formats, OfferedFormats());
  EXPECT_FALSE(info.DeviceProperties.empty());
  EXPECT_EQ(on.settings.ReadDword(Key::Capture, value::DeviceReady), 1u);
}

TEST(Zentra5Driver, AForeignCameraIsRefusedAndLeavesNoDevice) {
  DriverOnBus on({0x2E1A, 0x0301});
  NTSTATUS started = STATUS_PENDING;
  RunWithClock(on.clock, [&] { started = on.adapter->Start(); });
  EXPECT_EQ(started, STATUS_INSUFFICIENT_RESOURCES);
  EXPECT_EQ(Zentra5Driver::DeviceOf(on.adapter->DeviceExtension()), nullptr);
  EXPECT_EQ(on.settings.ReadDword(Key::Capture, value::DeviceReady), std::nullopt);
}

TEST(Zentra5Driver, AStreamOfAnOfferedFormatOpensAndItsCloseClearsTheDialogStatus) {
  DriverOnBus on;
  NTSTATUS started = STATUS_PENDING;
  RunWithClock(on.clock, [&] { started = on.adapter->Start(); });
  ASSERT_EQ(started, STATUS_SUCCESS);
  on.settings.WriteDword(Key::Capture, value::SnapShotStatus, 1);
  StreamObject* stream = nullptr;
  NTSTATUS opened = STATUS_PENDING;
  RunWithClock(on.clock, [&] { opened = on.adapter->OpenStream(0, FormatOf(*OfferedFormats()[8]), stream); });
  ASSERT_EQ(opened, STATUS_SUCCESS);
  EXPECT_EQ(on.settings.ReadDword(Key::Capture, value::TWAINRunning), 1u);
  EXPECT_EQ(Zentra5Driver::DeviceOf(on.adapter->DeviceExtension())->camera.SensorWindowWidth(), 320);
  RunWithClock(on.clock, [&] { on.adapter->CloseStream(stream); });
  EXPECT_EQ(on.settings.ReadDword(Key::Capture, value::TWAINRunning), 0u);
  EXPECT_EQ(on.settings.ReadDword(Key::Capture, value::SnapShotStatus), 0u);
}

// A camera that stalls the probe or the commit cannot stream the window the driver asked for:
// the open fails, rather than opening a stream whose reads would all be empty.
TEST(Zentra5Driver, ARefusedNegotiationFailsTheOpenAndKeepsNoBandwidth) {
  for (const std::uint8_t refused : {sim::zentra5::kProbeControl, sim::zentra5::kCommitControl}) {
    SCOPED_TRACE(refused == sim::zentra5::kProbeControl ? "probe refused" : "commit refused");
    DriverOnBus on;
    NTSTATUS started = STATUS_PENDING;
    RunWithClock(on.clock, [&] { started = on.adapter->Start(); });
    ASSERT_EQ(started, STATUS_SUCCESS);
    on.usb.With([&](sim::zentra5::Camera& c) {
      c.RefuseStreamingControl(refused);
      return 0;
    });
    StreamObject* stream = nullptr;
    NTSTATUS opened = STATUS_PENDING;
    RunWithClock(on.clock, [&] { opened = on.adapter->OpenStream(0, FormatOf(*OfferedFormats()[0]), stream); });
    EXPECT_FALSE(NT_SUCCESS(opened));
    EXPECT_EQ(stream, nullptr);
    EXPECT_NE(on.settings.ReadDword(Key::Capture, value::TWAINRunning), 1u);
    EXPECT_EQ(on.settings.ReadDword(Key::Capture, value::Resolution), 0u);
    on.usb.With([](sim::zentra5::Camera& c) {
      EXPECT_EQ(c.StreamingAlternateSetting(), 0);
      EXPECT_FALSE(c.Controls().Committed());
      return 0;
    });
  }
}

}  // namespace
}  // namespace zentra5
