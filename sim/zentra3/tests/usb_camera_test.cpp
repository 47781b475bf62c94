/*
 * Tests the camera behind the simulated USB stack, where each request is a URB that ends at once
 * or stays pending. Control, bulk and selection requests go through Run, which expects them to
 * finish during submission. Isochronous reads are submitted directly and finish as the manual
 * clock advances, or earlier through an abort or an unplugging. Pipe handles come from Configure,
 * so a test must select the configuration and a setting before it transfers on a pipe. With gives
 * a test access to the camera's inner state for setting up faults and checking effects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "kernel/clock.h"
#include "kernel/usb.h"
#include "sim/zentra3/usb_camera.h"

namespace sim::zentra3 {
namespace {

using namespace kernel;
using namespace kernel::usb;

constexpr CameraIdentity kIdentity{0x2E1A, 0x0301, false};

class UsbCameraTest : public ::testing::Test {
 protected:
  // Submits a request that the camera finishes at once and answers its status.
  NTSTATUS Run(std::shared_ptr<Urb> urb) {
    stack_.Submit(urb);
    // A request still pending here would have no final status yet, so hung and isochronous
    // requests must not go through Run.
    EXPECT_TRUE(urb->IsComplete());
    return urb->Status;
  }

  // Reads the configuration, selects it and then the video interface's alternate setting.
  InterfaceInformation Configure(std::uint8_t alternate) {
    // The buffer is larger than the descriptor; cutting it to the transferred length keeps the
    // unused tail away from the parser.
    std::vector<std::uint8_t> bytes(1024);
    auto get = MakeGetDescriptorUrb(kDescriptorConfiguration, 0, bytes);
    EXPECT_EQ(Run(get), STATUS_SUCCESS);
    bytes.resize(get->TransferredLength);
    auto select = std::make_shared<Urb>();
    select->Function = UrbFunction::SelectConfiguration;
    select->Configuration = ParseConfigurationDescriptor(bytes);
    EXPECT_TRUE(select->Configuration);
    EXPECT_EQ(Run(select), STATUS_SUCCESS);
    auto alt = std::make_shared<Urb>();
    alt->Function = UrbFunction::SelectInterface;
    alt->Interfaces.push_back({});
    alt->Interfaces[0].AlternateSetting = alternate;
    EXPECT_EQ(Run(alt), STATUS_SUCCESS);
    // The request's interface entry comes back with the pipes of the chosen setting, and their
    // handles are what later transfers need.
    return alt->Interfaces[0];
  }

  std::shared_ptr<Urb> IsoRead(const PipeInformation& pipe, std::vector<std::uint8_t>& buffer, int packets) {
    // Sized before the URB takes it, since a later resize could move the storage. The tests read
    // the received bytes from this same vector, so it must outlive the transfer. The fill value
    // 0xEE makes untouched bytes stand out from zeros.
    buffer.assign(static_cast<std::size_t>(packets) * pipe.MaximumPacketSize, 0xEE);
    auto urb = std::make_shared<Urb>();
    urb->Function = UrbFunction::IsochTransfer;
    urb->Pipe = pipe.Handle;
    urb->Buffer = buffer;
    for (int i = 0; i < packets; ++i) {
      // Each packet has a fixed slot of the maximum size, however little arrives: with 1023-byte
      // packets, packet 2 starts at offset 2046 even if packet 1 was short.
      urb->Packets.push_back({static_cast<std::uint32_t>(i) * pipe.MaximumPacketSize, pipe.MaximumPacketSize});
    }
    return urb;
  }

  // The order of these members matters: the scope refers to the clock and the stack to the camera,
  // so each must be built after, and destroyed before, what it refers to.
  ManualClock clock_;
  ScopedClock scope_{clock_};
  UsbCamera camera_{kIdentity};
  UsbStack stack_{camera_};
};

TEST_F(UsbCameraTest, VendorRequestsReachTheRegisterFile) {
  ASSERT_EQ(Run(MakeControlUrb(Direction::Out, RequestKind::Vendor, Recipient::Device, 0x0E, 0x11, 0x27, {})),
            STATUS_SUCCESS);
  std::uint8_t byte = 0;
  ASSERT_EQ(Run(MakeControlUrb(Direction::In, RequestKind::Vendor, Recipient::Device, 0x0D, 0, 0x27, {&byte, 1})),
            STATUS_SUCCESS);
  EXPECT_EQ(byte, 0x11);
  // The lambda returns the log by value, so the comparison works on a copy and not on the camera's
  // own log.
  EXPECT_EQ(camera_.With([](Camera& c) { return c.BridgeChip().WriteLog(); }),
            (std::vector<RegisterWrite>{{0x27, 0x11}}));
  // An unknown vendor request stalls.
  EXPECT_EQ(Run(MakeControlUrb(Direction::In, RequestKind::Vendor, Recipient::Device, 0x0F, 0, 0, {&byte, 1})),
            STATUS_UNSUCCESSFUL);
}

TEST_F(UsbCameraTest, SelectionGivesThePipesOfTheSetting) {
  const InterfaceInformation info = Configure(6);
  // The pipes follow the order of the endpoint descriptors: isochronous in, bulk in, bulk out.
  // Other tests rely on this when they take index 0 for video and index 2 for gamma data.
  ASSERT_EQ(info.Pipes.size(), 3u);
  EXPECT_EQ(info.Pipes[0].PipeType, EndpointType::Isochronous);
  EXPECT_EQ(info.Pipes[0].MaximumPacketSize, 1023);
  EXPECT_EQ(info.Pipes[1].PipeType, EndpointType::Bulk);
  EXPECT_EQ(camera_.With([](Camera& c) { return c.VideoAlternateSetting(); }), 6);

  camera_.With([](Camera& c) { c.RefuseAlternateSetting(5); return 0; });
  auto alt = std::make_shared<Urb>();
  alt->Function = UrbFunction::SelectInterface;
  alt->Interfaces.push_back({});
  alt->Interfaces[0].AlternateSetting = 5;
  EXPECT_EQ(Run(alt), STATUS_UNSUCCESSFUL);
  // The failed selection of setting 5 leaves the earlier setting 6 in use.
  EXPECT_EQ(camera_.With([](Camera& c) { return c.VideoAlternateSetting(); }), 6);
}

TEST_F(UsbCameraTest, GammaPacketGoesOverTheBulkOutPipe) {
  const InterfaceInformation info = Configure(1);
  // Channel 2 followed by entries 0 to 2, so curve entry 2 must become 30. The channel byte counts
  // towards the four transferred bytes.
  std::vector<std::uint8_t> packet{2, 10, 20, 30};
  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::BulkOrInterruptTransfer;
  urb->Pipe = info.Pipes[2].Handle;
  urb->Buffer = packet;
  ASSERT_EQ(Run(urb), STATUS_SUCCESS);
  EXPECT_EQ(urb->TransferredLength, 4u);
  EXPECT_EQ(camera_.With([](Camera& c) { return c.BridgeChip().Gamma().Curve(2)[2]; }), 30);
}

TEST_F(UsbCameraTest, IsochronousReadEndsAfterItsFramesWithTheQueuedFrame) {
  const InterfaceInformation info = Configure(6);
  std::vector<std::uint8_t> frame(3000, 0x11);
  frame[0] = 0xFF, frame[1] = 0xD8, frame[2998] = 0xFF, frame[2999] = 0xD9;
  camera_.With([&](Camera& c) {
    c.BridgeChip().WriteRegister(0x21, 1);
    c.Video().QueueFrame(frame);
    c.Video().LosePackets(0);
    return 0;
  });
  std::vector<std::uint8_t> buffer;
  auto urb = IsoRead(info.Pipes[0], buffer, 32);
  int completions = 0;
  urb->Completion = [&](Urb&) { ++completions; };
  EXPECT_EQ(stack_.Submit(urb), STATUS_PENDING);
  // One packet goes with each 1 ms frame, starting with the frame after submission. The 32 packets
  // take frames 1 to 32, so the read ends at 33 ms and not at 32.
  clock_.Advance(Milliseconds(32));
  EXPECT_EQ(completions, 0);  // frames 1..32 are not all past yet
  clock_.Advance(Milliseconds(1));
  ASSERT_EQ(completions, 1);
  EXPECT_EQ(urb->Status, STATUS_SUCCESS);
  // 3000 bytes in payloads of 1022 (1022, 1022, 956): three packets with data, then empty ones.
  const std::uint32_t lengths[] = {1023, 1023, 957, 0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(urb->Packets[i].Length, lengths[i]) << i;
    EXPECT_EQ(urb->Packets[i].Status, UsbStatus::Success);
  }
  // Byte 0 of the slot is the packet header, so the frame's start marker is at 1 and 2.
  EXPECT_EQ(buffer[1], 0xFF);
  EXPECT_EQ(buffer[2], 0xD8);
  // The total includes the header bytes: 3000 bytes of frame plus one header in each of three
  // packets make 3003.
  EXPECT_EQ(urb->TransferredLength, 1023u + 1023u + 957u);
}

TEST_F(UsbCameraTest, LostPacketsAbortAndUnplug) {
  const InterfaceInformation info = Configure(6);
  camera_.With([](Camera& c) {
    c.BridgeChip().WriteRegister(0x21, 1);
    c.Video().QueueFrame(std::vector<std::uint8_t>(100, 0xFF));
    c.Video().LosePackets(1);
    return 0;
  });
  std::vector<std::uint8_t> b1, b2, b3;
  auto lost = IsoRead(info.Pipes[0], b1, 4);
  stack_.Submit(lost);
  // Four packets are done after 5 ms, so 10 ms leaves room to spare.
  clock_.Advance(Milliseconds(10));
  ASSERT_TRUE(lost->IsComplete());
  // A lost packet is reported in its own status; the URB as a whole still completes.
  EXPECT_EQ(lost->Packets[0].Status, UsbStatus::NotAccessed);
  EXPECT_EQ(lost->Packets[1].Status, UsbStatus::Success);

  auto aborted = IsoRead(info.Pipes[0], b2, 32);
  stack_.Submit(aborted);
  auto abort = std::make_shared<Urb>();
  abort->Function = UrbFunction::AbortPipe;
  abort->Pipe = info.Pipes[0].Handle;
  // The clock has not moved since the read was submitted, so the abort alone must end it and leave
  // the camera holding no transfers.
  ASSERT_EQ(Run(abort), STATUS_SUCCESS);
  EXPECT_EQ(aborted->Status, STATUS_CANCELLED);
  EXPECT_EQ(camera_.HeldTransfers(), 0u);

  auto pending = IsoRead(info.Pipes[0], b3, 32);
  stack_.Submit(pending);
  camera_.Unplug();
  // Unplugging ends the pending read at once, again without any clock step, and with a different
  // status from an abort.
  EXPECT_EQ(pending->Status, STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(camera_.GetPortStatus().Connected);
  std::uint8_t byte = 0;
  EXPECT_EQ(Run(MakeControlUrb(Direction::In, RequestKind::Vendor, Recipient::Device, 0x0D, 0, 0x21, {&byte, 1})),
            STATUS_DEVICE_NOT_CONNECTED);
}

TEST_F(UsbCameraTest, AHungControlRequestEndsOnlyWhenCancelled) {
  // The count covers the next control request only, which is why the last request of the test is
  // answered normally.
  camera_.HangControlRequests(1);
  auto hung = MakeControlUrb(Direction::Out, RequestKind::Vendor, Recipient::Device, 0x0E, 1, 0x21, {});
  EXPECT_EQ(stack_.Submit(hung), STATUS_PENDING);
  clock_.Advance(Seconds(10));
  EXPECT_FALSE(hung->IsComplete());
  stack_.Cancel(*hung);
  EXPECT_EQ(hung->Status, STATUS_CANCELLED);
  // The hung write was held before it took effect, so cancelling it leaves no trace in the
  // register log.
  EXPECT_TRUE(camera_.With([](Camera& c) { return c.BridgeChip().WriteLog().empty(); }));
  // The next request is answered again.
  EXPECT_EQ(Run(MakeControlUrb(Direction::Out, RequestKind::Vendor, Recipient::Device, 0x0E, 1, 0x21, {})),
            STATUS_SUCCESS);
}

TEST_F(UsbCameraTest, FaultyCameraWithoutVideoEndpoint) {
  // The fourth field leaves out the isochronous endpoint. A separate camera and stack are needed
  // because the fixture's are built from kIdentity, and Run would submit to the fixture's stack.
  UsbCamera faulty({0x2E1A, 0x0301, false, true});
  UsbStack stack(faulty);
  std::vector<std::uint8_t> bytes(1024);
  auto get = MakeGetDescriptorUrb(kDescriptorConfiguration, 0, bytes);
  stack.Submit(get);
  bytes.resize(get->TransferredLength);
  const auto configuration = ParseConfigurationDescriptor(bytes);
  // The descriptor must still parse without its video endpoint, so the fault shows only in the
  // endpoint lists.
  ASSERT_TRUE(configuration);
  for (const InterfaceDescriptor& setting : configuration->interfaces) {
    for (const EndpointDescriptor& e : setting.endpoints) EXPECT_NE(e.Type(), EndpointType::Isochronous);
  }
}

}  // namespace
}  // namespace sim::zentra3
