// Control and bulk transfers on a started camera framework over the simulated camera, at
// passive level and deferred from dispatch level.
#include "drivers/usbcamera/transfer/camera_transfers.h"

#include <gtest/gtest.h>

#include <atomic>

#include "drivers/usbcamera/testsupport/quiet_camera.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "kernel/clock.h"
#include "kernel/irql.h"
#include "sim/zentra3/usb_camera.h"

namespace usbcamera {
namespace {

using namespace kernel;

// The order of the members matters. The manual clock is in place before the camera and the device
// are built, and transfers_ comes last so that it is destroyed first: its destructor waits for
// queued work that still needs device_.
class CameraTransfersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(device_.Start(&stack_), STATUS_SUCCESS);
    // BulkCommand looks for its pipes on the selected interface, so a setting is chosen before
    // each test body.
    ASSERT_EQ(device_.SelectAlternateSetting(6), STATUS_SUCCESS);
  }
  std::vector<sim::zentra3::RegisterWrite> Writes() {
    return camera_.With([](sim::zentra3::Camera& c) { return c.BridgeChip().WriteLog(); });
  }

  ManualClock clock_;
  ScopedClock scope_{clock_};
  sim::zentra3::UsbCamera camera_{{0x2E1A, 0x0301, true}};
  usb::UsbStack stack_{camera_};
  testing::QuietCamera callbacks_;
  UsbCameraDevice device_{callbacks_};
  CameraTransfers transfers_{device_};
};

// Writes 0x11 to register 0x27 with request 0x0E and reads it back with 0x0D. The value travels in
// the request's value field and the register number in its index.
TEST_F(CameraTransfersTest, VendorRequestsRunAtOnceAtPassiveLevel) {
  // Starts at 99 so that the 0 expected below proves the count was written.
  std::uint32_t transferred = 99;
  // A plain variable will do, because at passive level the completion runs on this thread before
  // the call returns.
  NTSTATUS seen = STATUS_PENDING;
  EXPECT_EQ(transfers_.VendorRequest(0x0E, 0x11, 0x27, {}, false, &transferred,
                                     [&](NTSTATUS s, std::uint32_t) { seen = s; }),
            STATUS_SUCCESS);
  EXPECT_EQ(seen, STATUS_SUCCESS);
  EXPECT_EQ(transferred, 0u);
  std::uint8_t byte = 0;
  EXPECT_EQ(transfers_.VendorRequest(0x0D, 0, 0x27, {&byte, 1}, true, &transferred), STATUS_SUCCESS);
  EXPECT_EQ(byte, 0x11);
  EXPECT_EQ(transferred, 1u);
}

TEST_F(CameraTransfersTest, RequestsAtDispatchLevelAreDeferredToAWorkItem) {
  std::uint8_t byte = 0;
  // Atomic because the completion runs from the work item while the test thread waits.
  std::atomic<int> completions{0};
  std::atomic<NTSTATUS> status{STATUS_PENDING};
  std::atomic<std::uint32_t> moved{0};
  // Gives the register a value that differs from byte's initial 0, so a read that never arrived
  // would show.
  camera_.With([](sim::zentra3::Camera& c) { c.BridgeChip().WriteRegister(0x22, 0x06); return 0; });
  {
    // The checks at raised level are EXPECT, as a failing ASSERT would return from the test
    // without lowering it again.
    const Irql previous = RaiseIrql(DISPATCH_LEVEL);
    EXPECT_EQ(transfers_.VendorRequest(0x0E, 0x01, 0x21, {}, false), STATUS_PENDING);
    EXPECT_EQ(transfers_.VendorRequest(0x0D, 0, 0x22, {&byte, 1}, true, nullptr,
                                       [&](NTSTATUS s, std::uint32_t n) {
                                         status = s;
                                         moved = n;
                                         ++completions;
                                       }),
              STATUS_PENDING);
    LowerIrql(previous);
  }
  // The count drops only after a request's work and completion have run, so at zero the results
  // and byte are final.
  clock_.Settle();
  while (transfers_.Deferred() != 0) clock_.Settle();
  EXPECT_EQ(completions.load(), 1);
  EXPECT_EQ(status.load(), STATUS_SUCCESS);
  EXPECT_EQ(moved.load(), 1u);
  EXPECT_EQ(byte, 0x06);
  const auto writes = Writes();
  // Searches the log instead of comparing all of it, so that other register writes do not matter.
  EXPECT_NE(std::find(writes.begin(), writes.end(), sim::zentra3::RegisterWrite{0x21, 0x01}), writes.end());
}

// A register access of the chip protocol made from a completion routine or DPC is deferred:
// the write lands later from a work item, the read answers STATUS_PENDING and leaves the
// caller's byte alone.
TEST_F(CameraTransfersTest, ChipRegisterAccessAtDispatchLevelIsDeferred) {
  zentrax::ChipProtocol protocol(transfers_);
  std::uint8_t value = 0x77;
  {
    IrqlScope dispatch(DISPATCH_LEVEL);
    EXPECT_EQ(protocol.WriteRegister(0x27, 0x11), STATUS_PENDING);
    EXPECT_EQ(protocol.ReadRegister(0x27, value), STATUS_PENDING);
  }
  EXPECT_EQ(value, 0x77);
  clock_.Settle();
  while (transfers_.Deferred() != 0) clock_.Settle();
  EXPECT_EQ(camera_.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Latched(0x27); }), 0x11);
  // The deferred read still reached the chip, although its byte went nowhere.
  EXPECT_EQ(camera_.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Reads(0x27); }), 1);
  EXPECT_EQ(protocol.ReadRegister2(0x27, value), STATUS_SUCCESS);
  EXPECT_EQ(value, 0x11);
}

TEST_F(CameraTransfersTest, BulkCommandsUseTheBulkPipes) {
  std::array<std::uint8_t, 32> in{};
  std::array<std::uint8_t, 32> block{};
  // Marks the first and the last byte, so that a shortened or shifted transfer fails the
  // comparison.
  block[0] = 2;
  block[31] = 0x5A;
  camera_.With([&](sim::zentra3::Camera& c) { c.BridgeChip().SetBulkInBlock(block); return 0; });
  std::uint32_t transferred = 0;
  EXPECT_EQ(transfers_.BulkCommand(in, true, &transferred), STATUS_SUCCESS);
  EXPECT_EQ(transferred, 32u);
  EXPECT_EQ(in, block);
  // The count still holds 32 from the read above, so the 0 expected after the stall shows that a
  // failure clears it.
  camera_.With([](sim::zentra3::Camera& c) { c.StallBulk(1); return 0; });
  std::array<std::uint8_t, 17> packet{};
  EXPECT_FALSE(NT_SUCCESS(transfers_.BulkCommand(packet, false, &transferred)));
  EXPECT_EQ(transferred, 0u);
}

TEST_F(CameraTransfersTest, GammaCurvesReachTheChipThroughTheBulkPipe) {
  // The function given for pauses does nothing, so this test need not move the manual clock.
  zentrax::ChipProtocol protocol(transfers_, [](Duration) {});
  zentrax::GammaCurve curve{};
  for (int i = 0; i < zentrax::kGammaLevels; ++i) curve[i] = static_cast<std::uint8_t>(i / 4);
  ASSERT_EQ(protocol.WriteGamma(curve, 2), STATUS_SUCCESS);
  const auto stored = camera_.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Gamma().Curve(2); });
  // The chip keeps every second level of the curve: entry 100 must equal curve[200], which is 200
  // / 4 = 50.
  for (int i = 0; i < 512; ++i) ASSERT_EQ(stored[i], curve[2 * i]) << i;
}

TEST_F(CameraTransfersTest, MicrophoneUnmuteIsOneClassRequest) {
  // Without the function nothing may be sent; checking this first keeps the log empty for the
  // count of one below.
  transfers_.UnmuteMicrophone(false);
  EXPECT_TRUE(camera_.With([](sim::zentra3::Camera& c) { return c.ClassRequests(); }).empty());
  transfers_.UnmuteMicrophone(true);
  const auto requests = camera_.With([](sim::zentra3::Camera& c) { return c.ClassRequests(); });
  // Fatal, because the lines below index the first request.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].setup.bRequest, 0x01);
  EXPECT_EQ(requests[0].setup.wValue, 0x0100);
  EXPECT_EQ(requests[0].setup.wIndex, 0x0201);
  EXPECT_EQ(requests[0].data, std::vector<std::uint8_t>{0});
}

}  // namespace
}  // namespace usbcamera
