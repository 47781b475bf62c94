/*
 * Tests the USB layer in two parts: parsing and writing descriptor bytes, and the stack that turns
 * URBs into device requests. A fake device answers control requests immediately but holds data
 * transfers, so tests can look at a pending URB and finish it by abort or cancel. Stack tests
 * first select the configuration, which yields pipe handles, and may then select an alternate
 * setting, which replaces them. Completion status and callbacks are observed on the URB itself.
 */
#include "kernel/usb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "kernel/irql.h"

namespace kernel::usb {
namespace {

// Builds one interface with three alternate settings. The isochronous packet size is alt * 384,
// giving 0, 384 and 768, so setting 0 reserves no bandwidth.
ConfigurationDescriptor CameraLikeConfiguration() {
  ConfigurationDescriptor c;
  for (std::uint8_t alt = 0; alt < 3; ++alt) {
    InterfaceDescriptor i;
    i.bInterfaceNumber = 0;
    i.bAlternateSetting = alt;
    i.bInterfaceClass = 0xFF;
    // Each entry gives address, attributes, packet size and interval. Bit 7 of the address means
    // towards the host, so 0x81 is endpoint 1 in and 0x03 is endpoint 3 out.
    i.endpoints = {{0x81, 1, static_cast<std::uint16_t>(alt * 384), 1},  // isochronous in
                   {0x82, 2, 64, 0},                                      // bulk in
                   {0x03, 2, 64, 0}};                                     // bulk out
    c.interfaces.push_back(i);
  }
  return c;
}

// A device that answers the standard requests, refuses alternate settings above a limit,
// records vendor requests and holds data transfers until the test finishes them.
class FakeDevice : public UsbDevice {
 public:
  DeviceDescriptor device{};
  ConfigurationDescriptor configuration = CameraLikeConfiguration();
  // The configuration describes settings up to 2, so setting 2 passes a descriptor check but is
  // stalled by the device.
  int highest_alternate = 1;
  std::vector<SetupPacket> vendor_requests;
  std::deque<std::shared_ptr<Urb>> held;
  PortStatus port{true, true};

  void Submit(const std::shared_ptr<Urb>& urb) override {
    // Bulk and isochronous URBs stay in held, and so remain pending, until Cancel or AbortEndpoint
    // takes them out.
    if (urb->Type != EndpointType::Control) {
      held.push_back(urb);
      return;
    }
    const SetupPacket& s = urb->Setup;
    // Bits 5 and 6 of bmRequestType hold the request type, and 0x40 means vendor. For 0xC0,
    // masking with 0x60 gives 0x40 whatever the direction bit.
    if ((s.bmRequestType & 0x60) == 0x40) {
      vendor_requests.push_back(s);
      // A recognizable byte lets the test see that the device's data reached the caller's buffer.
      if (urb->In && !urb->Buffer.empty()) urb->Buffer[0] = 0x5A;
      urb->Complete(UsbStatus::Success, s.wLength);
      return;
    }
    switch (s.bRequest) {
      case kGetDescriptor: {
        // The high byte of wValue selects the descriptor type; a type other than device gets the
        // configuration.
        const std::vector<std::uint8_t> bytes = (s.wValue >> 8) == kDescriptorDevice
                                                    ? WriteDeviceDescriptor(device)
                                                    : WriteConfigurationDescriptor(configuration);
        // A short buffer gets just the start of the descriptor, and the reported length is what
        // was copied. Reading 9 bytes of the configuration returns its header with the total
        // length.
        const std::size_t n = std::min<std::size_t>(bytes.size(), urb->Buffer.size());
        std::copy_n(bytes.begin(), n, urb->Buffer.begin());
        urb->Complete(UsbStatus::Success, static_cast<std::uint32_t>(n));
        return;
      }
      case kSetInterface:
        // wValue carries the alternate setting, so with the default limit setting 1 succeeds and
        // setting 2 stalls.
        urb->Complete(s.wValue > highest_alternate ? UsbStatus::Stall : UsbStatus::Success, 0);
        return;
      default:
        urb->Complete(UsbStatus::Success, 0);
    }
  }
  void Cancel(Urb& urb) override {
    auto it = std::find_if(held.begin(), held.end(), [&](const auto& u) { return u.get() == &urb; });
    // An URB that has already finished is no longer held, and cancelling it does nothing.
    if (it == held.end()) return;
    // This copy keeps the URB alive after erase drops the queue's reference, which might be the
    // last one.
    auto keep = *it;
    held.erase(it);
    keep->Complete(UsbStatus::Cancelled, 0);
  }
  void AbortEndpoint(std::uint8_t endpoint) override {
    // Matching URBs are taken out first and completed afterwards, because a completion callback
    // may submit again and change held while it is being walked.
    std::deque<std::shared_ptr<Urb>> mine;
    std::erase_if(held, [&](const auto& u) {
      if (u->Endpoint != endpoint) return false;
      mine.push_back(u);
      return true;
    });
    for (auto& u : mine) u->Complete(UsbStatus::Cancelled, 0);
  }
  PortStatus GetPortStatus() override { return port; }
  NTSTATUS EnablePort() override {
    port.Enabled = true;
    return STATUS_SUCCESS;
  }
  NTSTATUS ResetPort() override { return STATUS_SUCCESS; }
};

TEST(UsbDescriptors, ConfigurationRoundTripsThroughItsWireForm) {
  const ConfigurationDescriptor c = CameraLikeConfiguration();
  const std::vector<std::uint8_t> bytes = WriteConfigurationDescriptor(c);
  // A 9-byte configuration header, then three settings of a 9-byte interface and three 7-byte
  // endpoints each: 9 + 3 * 30 = 99 bytes.
  ASSERT_EQ(bytes.size(), 9u + 3 * (9 + 3 * 7));
  // Bytes 2 and 3 hold the total length, low byte first.
  EXPECT_EQ(bytes[2] | bytes[3] << 8, static_cast<int>(bytes.size()));
  EXPECT_EQ(bytes[4], 1);  // one interface number, three settings
  const std::optional<ConfigurationDescriptor> parsed = ParseConfigurationDescriptor(bytes);
  ASSERT_TRUE(parsed);
  ASSERT_EQ(parsed->interfaces.size(), 3u);
  // Setting 2 has 2 * 384 = 768 bytes per packet, a value that needs both bytes of the field.
  EXPECT_EQ(parsed->interfaces[2].endpoints[0].wMaxPacketSize, 768);
  EXPECT_EQ(parsed->interfaces[2].endpoints[0].Type(), EndpointType::Isochronous);
  EXPECT_TRUE(parsed->interfaces[2].endpoints[0].IsIn());
  EXPECT_FALSE(parsed->interfaces[2].endpoints[2].IsIn());
}

TEST(UsbDescriptors, MalformedBytesFromTheBusAreRefused) {
  const std::vector<std::uint8_t> good = WriteConfigurationDescriptor(CameraLikeConfiguration());
  struct Case { const char* what; std::vector<std::uint8_t> bytes; };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // The header still announces 99 bytes while only 98 are present.
  cases.push_back({"truncated below the total length", {good.begin(), good.end() - 1}});
  auto zero_length = good;
  // Offset 9 is the length byte of the first interface descriptor. A parser that stepped by 0
  // would stay on the same descriptor without end.
  zero_length[9] = 0;
  cases.push_back({"descriptor of length 0", zero_length});
  auto overrun = good;
  // Offset 18 is the length byte of the first endpoint, after the 9-byte header and the 9-byte
  // interface; 200 runs beyond the 99 bytes available.
  overrun[9 + 9] = 200;
  cases.push_back({"endpoint running past the end", overrun});
  auto wrong_type = good;
  wrong_type[1] = kDescriptorDevice;
  cases.push_back({"not a configuration", wrong_type});
  // The announced 16 bytes match the 9-byte header plus the 7-byte endpoint, so the missing
  // interface is the only reason to refuse it.
  auto orphan = std::vector<std::uint8_t>{9, 2, 16, 0, 1, 1, 0, 0x80, 50, 7, 5, 0x81, 1, 0, 1, 1};
  cases.push_back({"endpoint before any interface", orphan});
  for (const Case& c : cases) EXPECT_FALSE(ParseConfigurationDescriptor(c.bytes)) << c.what;
  // Announces a device descriptor of 18 bytes but supplies four.
  const std::vector<std::uint8_t> short_device = {18, 1, 0, 2};
  EXPECT_FALSE(ParseDeviceDescriptor(short_device));
}

// A video-class configuration as a camera sends it: an interface association before the
// control interface, class-specific descriptors after interfaces and after an endpoint, and
// a second association between the two functions.
TEST(UsbDescriptors, ClassSpecificAndAssociationDescriptorsAreSteppedOverAndKept) {
  // Each row is one descriptor starting with its own length and type. The total length in bytes 2
  // and 3 is left at zero and filled in below.
  const std::vector<std::uint8_t> bytes = {
      9, 2, 0, 0, 3, 1, 0, 0x80, 50,
      8, 11, 0, 2, 0x0E, 3, 0, 0,                    // association of interfaces 0 and 1
      9, 4, 0, 0, 1, 0x0E, 1, 0, 0,                   // video control
      13, 0x24, 1, 0x00, 0x01, 13, 0, 0, 0, 0, 0, 1, 1,  // its class header
      7, 5, 0x83, 3, 16, 0, 8,                        // status interrupt endpoint
      5, 0x25, 3, 16, 0,                              // its class-specific endpoint descriptor
      9, 4, 1, 0, 0, 0x0E, 2, 0, 0,                   // video streaming, no bandwidth
      6, 0x24, 0x99, 1, 2, 3,                         // a class descriptor of a kind nobody knows
      9, 4, 1, 1, 1, 0x0E, 2, 0, 0,                   // video streaming with bandwidth
      7, 5, 0x81, 5, 0x00, 0x02, 1,
      8, 11, 2, 1, 0x01, 1, 0, 0,                     // association of the audio function
      9, 4, 2, 0, 0, 0x01, 1, 0, 0,
  };
  std::vector<std::uint8_t> wire = bytes;
  // The rows add up to 99 bytes, which fits the low byte of the length, so the high byte can stay
  // zero.
  wire[2] = static_cast<std::uint8_t>(wire.size());
  const std::optional<ConfigurationDescriptor> parsed = ParseConfigurationDescriptor(wire);
  ASSERT_TRUE(parsed);
  // Four interface descriptors but three interface numbers, because interface 1 appears with two
  // alternate settings.
  ASSERT_EQ(parsed->interfaces.size(), 4u);
  EXPECT_EQ(parsed->NumInterfaces(), 3);
  const InterfaceDescriptor& control = parsed->interfaces[0];
  ASSERT_EQ(control.endpoints.size(), 1u);
  EXPECT_EQ(control.endpoints[0].Type(), EndpointType::Interrupt);
  // An unrecognized descriptor belongs to whatever came before it: the class header follows the
  // interface and is kept there, while the one after the endpoint is kept with the endpoint.
  EXPECT_EQ(control.extra.size(), 13u);
  EXPECT_EQ(control.endpoints[0].extra, (std::vector<std::uint8_t>{5, 0x25, 3, 16, 0}));
  // The descriptor of unknown subtype 0x99 is kept byte for byte rather than rejected.
  EXPECT_EQ(parsed->interfaces[1].extra.size(), 6u);
  EXPECT_TRUE(parsed->interfaces[1].endpoints.empty());
  ASSERT_EQ(parsed->interfaces[2].endpoints.size(), 1u);
  // The size bytes 0x00, 0x02 are low byte first: 0x0200 is 512.
  EXPECT_EQ(parsed->interfaces[2].endpoints[0].wMaxPacketSize, 512);
  EXPECT_TRUE(parsed->interfaces[2].extra.empty()) << "the audio association is the configuration's";
  // Two associations of 8 bytes each. They group interfaces, so they are held by the configuration
  // even where one follows an endpoint.
  EXPECT_EQ(parsed->extra.size(), 16u);
  EXPECT_EQ(parsed->interfaces[3].bInterfaceClass, 0x01);

  // Written again, the associations move to the front; everything else stays in place.
  const std::vector<std::uint8_t> again = WriteConfigurationDescriptor(*parsed);
  // Sizes are compared rather than bytes, because moving the associations changes the order; the
  // second parse then shows that the contents survived.
  ASSERT_EQ(again.size(), wire.size());
  const std::optional<ConfigurationDescriptor> reparsed = ParseConfigurationDescriptor(again);
  ASSERT_TRUE(reparsed);
  EXPECT_EQ(reparsed->extra, parsed->extra);
  EXPECT_EQ(reparsed->interfaces[0].endpoints[0].extra, control.endpoints[0].extra);
  EXPECT_EQ(reparsed->interfaces[1].extra, parsed->interfaces[1].extra);
}

class UsbStackTest : public ::testing::Test {
 protected:
  FakeDevice device_;
  // Refers to the device declared above it, which therefore has to be constructed first and
  // destroyed last.
  UsbStack stack_{device_};

  // Suits only URBs that finish inside Submit. A transfer the fake device holds would fail the
  // completion check.
  NTSTATUS SubmitAndGet(std::shared_ptr<Urb> urb) {
    stack_.Submit(urb);
    EXPECT_TRUE(urb->IsComplete());
    return urb->Status;
  }
  // Needed before any pipe is used: the returned interfaces carry the handles for setting 0.
  std::vector<InterfaceInformation> Configure() {
    auto urb = std::make_shared<Urb>();
    urb->Function = UrbFunction::SelectConfiguration;
    urb->Configuration = device_.configuration;
    EXPECT_EQ(SubmitAndGet(urb), STATUS_SUCCESS);
    return urb->Interfaces;
  }
  // Returns the whole URB, since callers need the new pipe handles on success as well as the
  // status. Only the setting is filled in; the rest of the interface entry keeps its defaults.
  std::shared_ptr<Urb> SelectAlternate(std::uint8_t alternate) {
    auto urb = std::make_shared<Urb>();
    urb->Function = UrbFunction::SelectInterface;
    urb->Interfaces.push_back(InterfaceInformation{});
    urb->Interfaces[0].AlternateSetting = alternate;
    stack_.Submit(urb);
    return urb;
  }
};

TEST_F(UsbStackTest, ConfigurationSelectionYieldsOnePipePerEndpointOfSettingZero) {
  const std::vector<InterfaceInformation> interfaces = Configure();
  ASSERT_EQ(interfaces.size(), 1u);
  ASSERT_EQ(interfaces[0].Pipes.size(), 3u);
  EXPECT_EQ(interfaces[0].Class, 0xFF);
  EXPECT_EQ(interfaces[0].Pipes[0].PipeType, EndpointType::Isochronous);
  // Setting 0 still gets an isochronous pipe, but with packet size 0 it can carry no data until
  // another setting is selected.
  EXPECT_EQ(interfaces[0].Pipes[0].MaximumPacketSize, 0);
  EXPECT_EQ(interfaces[0].Pipes[1].PipeType, EndpointType::Bulk);
  EXPECT_EQ(interfaces[0].Pipes[2].EndpointAddress, 0x03);
  EXPECT_NE(interfaces[0].Pipes[0].Handle, interfaces[0].Pipes[1].Handle);
}

TEST_F(UsbStackTest, AlternateSettingsThatTheDeviceOrTheDescriptorRefusesKeepThePipes) {
  const std::vector<InterfaceInformation> interfaces = Configure();
  struct Case { std::uint8_t alternate; NTSTATUS expected; std::uint16_t packet; };
  // The refusals come first while the original pipes are in force; the accepted setting comes last
  // because it replaces them. The packet size is compared only for that last row.
  const std::vector<Case> cases = {
      {7, STATUS_INVALID_PARAMETER, 0},  // not in the descriptor
      {2, STATUS_UNSUCCESSFUL, 0},       // the device stalls it
      {1, STATUS_SUCCESS, 384},
  };
  PipeHandle iso = interfaces[0].Pipes[0].Handle;
  for (const Case& c : cases) {
    auto urb = SelectAlternate(c.alternate);
    EXPECT_EQ(urb->Status, c.expected) << int(c.alternate);
    if (c.expected == STATUS_SUCCESS) {
      EXPECT_EQ(urb->Interfaces[0].Pipes[0].MaximumPacketSize, c.packet);
      // The old handle is gone with its setting.
      auto stale = std::make_shared<Urb>();
      stale->Function = UrbFunction::BulkOrInterruptTransfer;
      // The same bulk endpoint exists in setting 1, yet the handle from setting 0 is refused:
      // handles belong to a setting, not to an endpoint address.
      stale->Pipe = interfaces[0].Pipes[1].Handle;
      EXPECT_EQ(SubmitAndGet(stale), STATUS_INVALID_PARAMETER);
      iso = urb->Interfaces[0].Pipes[0].Handle;
    }
  }
  // The isochronous handle has changed as well, so callers must take handles from the latest
  // selection.
  EXPECT_NE(iso, interfaces[0].Pipes[0].Handle);
}

TEST_F(UsbStackTest, VendorRequestCarriesItsSetupAndDataToTheDevice) {
  std::uint8_t byte = 0;
  // The setup byte becomes 0xC0: 0x80 for in, 0x40 for vendor and 0 for the device as recipient.
  // The one-byte span gives wLength 1.
  auto read = MakeControlUrb(Direction::In, RequestKind::Vendor, Recipient::Device, 0x0D, 0, 0xCC,
                             std::span<std::uint8_t>(&byte, 1));
  Irql level = Irql::Passive;
  read->Completion = [&](Urb&) { level = CurrentIrql(); };
  EXPECT_EQ(SubmitAndGet(read), STATUS_SUCCESS);
  // Completion callbacks run at dispatch level even when the submitter was at passive level, so
  // they must not block.
  EXPECT_EQ(level, Irql::Dispatch);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(read->TransferredLength, 1u);
  ASSERT_EQ(device_.vendor_requests.size(), 1u);
  const SetupPacket& s = device_.vendor_requests[0];
  EXPECT_EQ(s.bmRequestType, 0xC0);
  EXPECT_EQ(s.bRequest, 0x0D);
  EXPECT_EQ(s.wIndex, 0xCC);
  EXPECT_EQ(s.wLength, 1);
}

TEST_F(UsbStackTest, IsochronousTransfersAreCheckedHeldAndAbortedWithTheirPipe) {
  std::vector<InterfaceInformation> interfaces = Configure();
  auto select = SelectAlternate(1);
  ASSERT_EQ(select->Status, STATUS_SUCCESS);
  const PipeInformation iso = select->Interfaces[0].Pipes[0];
  // Room for 32 packets of 384 bytes, 12,288 in total.
  std::vector<std::uint8_t> buffer(32 * iso.MaximumPacketSize);

  auto bad = std::make_shared<Urb>();
  bad->Function = UrbFunction::IsochTransfer;
  bad->Pipe = iso.Handle;
  bad->Buffer = buffer;
  // The packet would start at 12,278 and end at 12,662, past the 12,288 bytes of the buffer, so it
  // is refused without reaching the device.
  bad->Packets = {{static_cast<std::uint32_t>(buffer.size() - 10), 384}};  // past the end
  EXPECT_EQ(SubmitAndGet(bad), STATUS_INVALID_PARAMETER);

  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::IsochTransfer;
  urb->Pipe = iso.Handle;
  urb->Buffer = buffer;
  // Packets lie back to back; the last starts at 31 * 384 = 11,904 and ends exactly at 12,288,
  // which is still allowed.
  for (std::uint32_t i = 0; i < 32; ++i) urb->Packets.push_back({i * iso.MaximumPacketSize, iso.MaximumPacketSize});
  int completions = 0;
  urb->Completion = [&](Urb&) { ++completions; };
  EXPECT_EQ(stack_.Submit(urb), STATUS_PENDING);
  ASSERT_EQ(device_.held.size(), 1u);
  // The test set only the pipe handle; the stack looked up the endpoint address and direction from
  // it.
  EXPECT_EQ(device_.held[0]->Endpoint, 0x81);
  EXPECT_TRUE(device_.held[0]->In);

  auto abort = std::make_shared<Urb>();
  abort->Function = UrbFunction::AbortPipe;
  abort->Pipe = iso.Handle;
  // The abort URB succeeds itself, while the transfer it ends is completed as cancelled before the
  // abort returns.
  EXPECT_EQ(SubmitAndGet(abort), STATUS_SUCCESS);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(urb->Status, STATUS_CANCELLED);
  // Complete returns false for an URB that is already finished, and neither runs the callback
  // again nor changes its outcome.
  EXPECT_FALSE(urb->Complete(UsbStatus::Success, 0));  // finished once only
  EXPECT_EQ(completions, 1);
}

TEST_F(UsbStackTest, CancelFinishesAHeldBulkTransfer) {
  const std::vector<InterfaceInformation> interfaces = Configure();
  std::vector<std::uint8_t> buffer(32);
  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::BulkOrInterruptTransfer;
  // Pipe 1 is the bulk endpoint 0x82, whose transfers the fake device holds until told otherwise.
  urb->Pipe = interfaces[0].Pipes[1].Handle;
  urb->Buffer = buffer;
  EXPECT_EQ(stack_.Submit(urb), STATUS_PENDING);
  // The fake device completes the URB inside Cancel, so its status can be read straight away.
  stack_.Cancel(*urb);
  EXPECT_EQ(urb->Status, STATUS_CANCELLED);
  // Isochronous pipes take no bulk transfer.
  auto wrong = std::make_shared<Urb>();
  wrong->Function = UrbFunction::BulkOrInterruptTransfer;
  // This handle is current, so the refusal comes from the pipe's type and not from a stale handle.
  wrong->Pipe = interfaces[0].Pipes[0].Handle;
  EXPECT_EQ(SubmitAndGet(wrong), STATUS_INVALID_PARAMETER);
}

TEST(UsbFrames, FrameNumberCountsMilliseconds) {
  EXPECT_EQ(FrameNumberAt(Milliseconds(0)), 0u);
  // Part milliseconds are dropped: 9999 units of 100 ns is one short of the 10,000 in a
  // millisecond, so the frame stays at 1234.
  EXPECT_EQ(FrameNumberAt(Milliseconds(1234) + Duration{9999}), 1234u);
}

}  // namespace
}  // namespace kernel::usb
