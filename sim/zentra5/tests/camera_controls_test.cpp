/*
 * Talks to a camera as a USB host would, by control transfers, and compares its answers with what
 * its bridge chip, controls and log hold behind them. Send builds the setup packet and hands it to
 * Camera::Control; GetCur, SetCur and Streaming sit on top of it and work out value and index for
 * the two interfaces. Class requests stall until a configuration is set, so tests start from
 * Configured unless that rule is what they check. Each test builds its own camera, so no state
 * passes between tests.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/zentra5/camera.h"

namespace sim::zentra5 {
namespace {

using namespace kernel::usb;

constexpr std::uint8_t kClassIn = 0xA1;   // class, interface, device to host
constexpr std::uint8_t kClassOut = 0x21;  // class, interface, host to device

// For an IN request `data` is cut to what the camera transferred; for an OUT request it keeps the
// length that was sent.
struct Reply {
  UsbStatus status;
  std::vector<std::uint8_t> data;
};

Reply Send(Camera& camera, std::uint8_t type, std::uint8_t request, std::uint16_t value, std::uint16_t index,
           std::vector<std::uint8_t> data) {
  // The length field comes from the buffer, so a test asks for a wrong length just by passing a
  // buffer of that size. For an IN request the buffer is only room for the answer.
  SetupPacket setup{type, request, value, index, static_cast<std::uint16_t>(data.size())};
  const usb::Answer answer = camera.Control(setup, data);
  // Bit 7 of the request type is the direction: 0xA1 has it and the buffer shrinks to the answer,
  // 0x21 has not and the buffer keeps its size.
  if ((type & 0x80) != 0) data.resize(answer.transferred);
  return {answer.status, data};
}

Reply GetCur(Camera& camera, std::uint8_t entity, std::uint8_t selector, std::size_t length) {
  // The selector goes in the high byte of the value and the entity in the high byte of the index,
  // above the interface number: selector 2 of entity 3 on interface 0 gives value 0x0200 and index
  // 0x0300.
  return Send(camera, kClassIn, kGetCur, static_cast<std::uint16_t>(selector << 8),
              static_cast<std::uint16_t>(entity << 8 | kControlInterface), std::vector<std::uint8_t>(length));
}

Reply SetCur(Camera& camera, std::uint8_t entity, std::uint8_t selector, std::vector<std::uint8_t> data) {
  return Send(camera, kClassOut, kSetCur, static_cast<std::uint16_t>(selector << 8),
              static_cast<std::uint16_t>(entity << 8 | kControlInterface), std::move(data));
}

Reply Streaming(Camera& camera, bool get, std::uint8_t selector, std::vector<std::uint8_t> data) {
  // Probe and commit belong to the streaming interface itself, so the high byte of the index,
  // where an entity would stand, stays 0. On a get, the size of `data` is the length asked for.
  return Send(camera, get ? kClassIn : kClassOut, get ? kGetCur : kSetCur, static_cast<std::uint16_t>(selector << 8),
              kStreamingInterface, std::move(data));
}

// A camera whose configuration the host has set.
Camera Configured(CameraIdentity identity = {}) {
  Camera camera(identity);
  // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this function
  // must return a camera.
  EXPECT_EQ(Send(camera, 0x00, kSetConfiguration, 1, 0, {}).status, UsbStatus::Success);
  return camera;
}

// A register read takes two transfers: a SET_CUR with operation 1 names the register, then a
// GET_CUR brings back three bytes with the value in the last. Scripted buttons count each call as
// one read.
std::uint8_t ReadChipRegister(Camera& camera, std::uint8_t reg) {
  EXPECT_EQ(SetCur(camera, kExtensionUnit, kChipRegisterSelector, {1, reg, 0}).status, UsbStatus::Success);
  const Reply answer = GetCur(camera, kExtensionUnit, kChipRegisterSelector, 3);
  EXPECT_EQ(answer.status, UsbStatus::Success);
  return answer.data.at(2);
}

TEST(Zentra5Controls, EachControlTakesExactlyItsLengthAndOnlyCurrentRequests) {
  struct Case {
    std::uint8_t entity, selector;
    std::size_t length;
  };
  const Case controls[] = {
      {kCameraTerminal, 2, 1}, {kCameraTerminal, 4, 4}, {kProcessingUnit, 1, 2}, {kProcessingUnit, 2, 2},
      {kProcessingUnit, 3, 2}, {kProcessingUnit, 5, 1}, {kProcessingUnit, 6, 2}, {kProcessingUnit, 7, 2},
      {kProcessingUnit, 8, 2}, {kProcessingUnit, 9, 2}, {kExtensionUnit, 1, 3}, {kExtensionUnit, 3, 50},
      {kExtensionUnit, 4, 4},
  };
  for (const Case& c : controls) {
    SCOPED_TRACE(testing::Message() << "entity " << int(c.entity) << " selector " << int(c.selector));
    // A new camera for each control, so that what one case writes cannot affect the next.
    Camera camera = Configured();
    EXPECT_EQ(ControlLength(c.entity, c.selector), c.length);
    EXPECT_EQ(GetCur(camera, c.entity, c.selector, c.length).status, UsbStatus::Success);
    // Both neighbours of the right length stall. For a one-byte control the shorter one asks for 0
    // bytes and is refused as well.
    EXPECT_EQ(GetCur(camera, c.entity, c.selector, c.length + 1).status, UsbStatus::Stall);
    EXPECT_EQ(GetCur(camera, c.entity, c.selector, c.length - 1).status, UsbStatus::Stall);
    std::vector<std::uint8_t> value(c.length, 0);
    value[0] = 1;  // a chip register read of register 0 or a sensor write: both answered
    // The sensor control needs all four bytes to make sense: operation, bus address, register,
    // value. With only the first byte set the write would go to bus address 0.
    if (c.entity == kExtensionUnit && c.selector == kSensorRegisterSelector) value = {1, 0x20, 0x15, 4};
    EXPECT_EQ(SetCur(camera, c.entity, c.selector, value).status, UsbStatus::Success);
    // GET_MIN, GET_MAX, GET_RES, GET_LEN, GET_INFO, GET_DEF, and GET_CUR sent as an OUT request.
    for (std::uint8_t other : {0x82, 0x83, 0x84, 0x85, 0x86, 0x87}) {
      // The length is the right one and the low index byte 0 is the control interface, so the
      // request code is all that differs from the GET_CUR accepted above.
      EXPECT_EQ(Send(camera, kClassIn, other, static_cast<std::uint16_t>(c.selector << 8),
                     static_cast<std::uint16_t>(c.entity << 8), std::vector<std::uint8_t>(c.length)).status,
                UsbStatus::Stall) << int(other);
    }
    // Here the code is right but the direction bit contradicts it.
    EXPECT_EQ(Send(camera, kClassOut, kGetCur, static_cast<std::uint16_t>(c.selector << 8),
                   static_cast<std::uint16_t>(c.entity << 8), std::vector<std::uint8_t>(c.length)).status,
              UsbStatus::Stall);
  }
  struct Missing { std::uint8_t entity, selector; };
  // Gaps between the selectors of known units, a selector past the last one, and entities without
  // any controls.
  const Missing missing[] = {{kCameraTerminal, 3}, {kProcessingUnit, 4}, {kProcessingUnit, 10},
                             {kExtensionUnit, 2}, {2, 1}, {kOutputTerminal, 1}, {0, 0}};
  Camera camera = Configured();
  for (const Missing& m : missing) {
    EXPECT_FALSE(ControlLength(m.entity, m.selector));
    // Several lengths are tried so that the stall cannot be put down to a length that merely did
    // not match.
    for (std::size_t length : {1u, 2u, 4u}) {
      EXPECT_EQ(GetCur(camera, m.entity, m.selector, length).status, UsbStatus::Stall)
          << int(m.entity) << "/" << int(m.selector);
    }
  }
}

TEST(Zentra5Controls, ClassRequestsWaitForTheConfiguration) {
  Camera camera;
  // Selector 2 with 2 bytes is accepted on a configured camera, so the stall here comes from the
  // missing configuration alone.
  EXPECT_EQ(GetCur(camera, kProcessingUnit, 2, 2).status, UsbStatus::Stall);
  EXPECT_EQ(Streaming(camera, true, kProbeControl, std::vector<std::uint8_t>(26)).status, UsbStatus::Stall);
}

TEST(Zentra5Controls, TerminalAndProcessingUnitKeepWhatIsSet) {
  Camera camera = Configured();
  EXPECT_EQ(GetCur(camera, kCameraTerminal, 2, 1).data, (std::vector<std::uint8_t>{8}));
  ASSERT_EQ(SetCur(camera, kCameraTerminal, 2, {1}).status, UsbStatus::Success);
  ASSERT_EQ(SetCur(camera, kCameraTerminal, 4, {0x80, 0, 0, 0}).status, UsbStatus::Success);
  // Values are little-endian two's complement: -10 in 16 bits is 0xFFF6, sent as F6 FF.
  ASSERT_EQ(SetCur(camera, kProcessingUnit, 6, {0xF6, 0xFF}).status, UsbStatus::Success);  // hue -10
  EXPECT_EQ(GetCur(camera, kCameraTerminal, 2, 1).data, (std::vector<std::uint8_t>{1}));
  EXPECT_EQ(GetCur(camera, kCameraTerminal, 4, 4).data, (std::vector<std::uint8_t>{0x80, 0, 0, 0}));
  // Looks at the stored bytes directly, so this does not depend on GET_CUR working.
  EXPECT_EQ(camera.Controls().Current(kProcessingUnit, 6), (std::vector<std::uint8_t>{0xF6, 0xFF}));
}

TEST(Zentra5Controls, ChipRegistersAreWrittenAndReadThroughTheExtensionUnit) {
  Camera camera = Configured();
  ASSERT_EQ(SetCur(camera, kExtensionUnit, kChipRegisterSelector, {0, 0xB3, 100}).status, UsbStatus::Success);
  // Peek looks into the chip without a transfer, which checks the write separately from the read
  // that follows.
  EXPECT_EQ(camera.BridgeChip().Peek(0xB3), 100);
  EXPECT_EQ(ReadChipRegister(camera, 0xB3), 100);
  // Register 0: LED state in bits 0..1, motion detection in bit 3.
  ASSERT_EQ(SetCur(camera, kExtensionUnit, kChipRegisterSelector, {0, 0, 0x0A}).status, UsbStatus::Success);
  // 0x0A is binary 1010: the low two bits give LED state 2 and bit 3 turns motion detection on.
  EXPECT_EQ(camera.BridgeChip().LedState(), 2);
  EXPECT_TRUE(camera.BridgeChip().MotionDetection());
  EXPECT_EQ(ReadChipRegister(camera, 0), 0x0A);
  // An operation other than read (1) or write (0) is refused.
  EXPECT_EQ(SetCur(camera, kExtensionUnit, kChipRegisterSelector, {2, 0, 0}).status, UsbStatus::Stall);
}

TEST(Zentra5Controls, ButtonsShowActiveLowInRegisterOneForTheReadsTheyAreHeld) {
  Camera camera = Configured();
  // Sets the idle level of the register first: in 0xEB bits 7 and 6 are both high, so a pressed
  // button can show by pulling its bit low.
  ASSERT_EQ(SetCur(camera, kExtensionUnit, kChipRegisterSelector, {0, 1, 0xEB}).status, UsbStatus::Success);
  camera.BridgeChip().Buttons().Script(sim::zentra3::Buttons::kSnapshot, 2);
  // Scripts run one after the other. Were both buttons down at once, the first read would give
  // 0x2B.
  camera.BridgeChip().Buttons().Script(sim::zentra3::Buttons::kZoom, 1);
  // Two reads with bit 7 low for the snapshot button (0x6B), one with bit 6 low for zoom (0xAB),
  // then the idle value again. Time plays no part; only reads use a script up.
  const std::uint8_t expected[] = {0x6B, 0x6B, 0xAB, 0xEB, 0xEB};
  for (std::uint8_t value : expected) EXPECT_EQ(ReadChipRegister(camera, 1), value);
  // Unlike a script, a hold is not used up by reads; it lasts until it is released.
  camera.BridgeChip().Buttons().Hold(sim::zentra3::Buttons::kSnapshot, true);
  EXPECT_EQ(ReadChipRegister(camera, 1), 0x6B);
  EXPECT_EQ(ReadChipRegister(camera, 1), 0x6B);
  camera.BridgeChip().Buttons().Hold(sim::zentra3::Buttons::kSnapshot, false);
  EXPECT_EQ(ReadChipRegister(camera, 1), 0xEB);
}

TEST(Zentra5Controls, SensorWritesAreAnsweredByTheirFirstByte) {
  Camera camera = Configured();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> write;
    int failures;  // sensor writes failing from this one on
    std::uint8_t answer;
    bool written;
  };
  const Case cases[] = {
      {"a write", {1, 0x20, 0x15, 4}, 0, 1, true},
      {"a write the sensor does not take", {1, 0x20, 0x17, 4}, 1, 0, false},
      {"the next one taken again", {1, 0x20, 0x19, 4}, 0, 1, true},
      {"another bus address", {1, 0x21, 0x1B, 4}, 0, 0, false},
      {"not a write", {0, 0x20, 0x20, 0x80}, 0, 0, false},
  };
  for (const Case& c : cases) {
    camera.Controls().FailSensorWrites(c.failures);
    // The SET_CUR succeeds even when the sensor write behind it fails. The failure shows only in
    // the first byte of the next GET_CUR, so a caller that checks just the transfer status would
    // miss it.
    ASSERT_EQ(SetCur(camera, kExtensionUnit, kSensorRegisterSelector, c.write).status, UsbStatus::Success) << c.what;
    const Reply answer = GetCur(camera, kExtensionUnit, kSensorRegisterSelector, 4);
    ASSERT_EQ(answer.status, UsbStatus::Success) << c.what;
    EXPECT_EQ(answer.data[0], c.answer) << c.what;
    // Each case writes a register of its own, so one that was never written still reads 0 and a
    // value left by an earlier case cannot pass for this one's.
    EXPECT_EQ(camera.BridgeChip().Sensor(c.write[2]), c.written ? c.write[3] : 0) << c.what;
  }
}

TEST(Zentra5Controls, ParameterBlockIsReadAndWrittenWhole) {
  Camera camera = Configured();
  Reply block = GetCur(camera, kExtensionUnit, kParameterBlockSelector, 50);
  ASSERT_EQ(block.status, UsbStatus::Success);
  ASSERT_EQ(block.data.size(), 50u);
  // Changes a few bytes and keeps the rest as the camera gave them, the read-modify-write a host
  // needs because the block can only be sent at its full 50 bytes.
  for (int i : {31, 32, 35, 36, 37}) block.data[static_cast<std::size_t>(i)] = 0;
  block.data[39] = 16;
  ASSERT_EQ(SetCur(camera, kExtensionUnit, kParameterBlockSelector, block.data).status, UsbStatus::Success);
  EXPECT_EQ(GetCur(camera, kExtensionUnit, kParameterBlockSelector, 50).data, block.data);
  // The block must have reached the chip, not just a copy that GET_CUR gives back.
  EXPECT_EQ(camera.BridgeChip().ParameterBlock()[39], 16);
}

TEST(Zentra5Controls, ProbeNegotiatesAndOnlyCommitDecidesWhatStreams) {
  Camera camera = Configured();
  Reply probe = Streaming(camera, true, kProbeControl, std::vector<std::uint8_t>(26));
  ASSERT_EQ(probe.status, UsbStatus::Success);
  ASSERT_EQ(probe.data.size(), 26u);
  EXPECT_EQ(probe.data[2], 1) << "format";
  EXPECT_EQ(probe.data[3], 1) << "frame 1 by default";
  probe.data[3] = 2;
  // Bytes 4..7 are the 32-bit frame interval. Zero leaves the choice to the camera, which fills in
  // kFrameInterval in the answer read next.
  probe.data[4] = probe.data[5] = probe.data[6] = probe.data[7] = 0;  // any interval
  ASSERT_EQ(Streaming(camera, false, kProbeControl, probe.data).status, UsbStatus::Success);
  const StreamingControl negotiated = StreamingControl::From(Streaming(camera, true, kProbeControl, std::vector<std::uint8_t>(26)).data);
  EXPECT_EQ(negotiated.bFrameIndex, 2);
  EXPECT_EQ(negotiated.dwFrameInterval, kFrameInterval);
  // Two bytes for each pixel of frame 2: 320 x 240 x 2 = 153600.
  EXPECT_EQ(negotiated.dwMaxVideoFrameSize, 153600u);
  EXPECT_EQ(negotiated.dwMaxPayloadTransferSize, 1023u);
  // A probe alone changes nothing that streams.
  EXPECT_FALSE(camera.Controls().Committed());
  // Before any commit, Commit() gives the default frame 1, so Committed() is needed to tell a
  // default from a choice the host made.
  EXPECT_EQ(camera.Controls().Commit().bFrameIndex, 1);
  ASSERT_EQ(Streaming(camera, false, kCommitControl, negotiated.Bytes()).status, UsbStatus::Success);
  EXPECT_TRUE(camera.Controls().Committed());
  // The commit control can be read back as well, and now holds frame 2.
  EXPECT_EQ(StreamingControl::From(Streaming(camera, true, kCommitControl, std::vector<std::uint8_t>(26)).data).bFrameIndex, 2);
  // A new configuration forgets the commitment.
  ASSERT_EQ(Send(camera, 0x00, kSetConfiguration, 1, 0, {}).status, UsbStatus::Success);
  EXPECT_FALSE(camera.Controls().Committed());
  EXPECT_EQ(camera.Controls().Commit().bFrameIndex, 1);
}

TEST(Zentra5Controls, StreamingParametersTheCameraCannotMeetAreRefused) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    std::size_t length;
  };
  const Case cases[] = {{"frame 0", 3, 0, 26}, {"frame 3", 3, 3, 26}, {"format 2", 2, 2, 26},
                        {"the 1.1 form's 34 bytes", 3, 1, 34}, {"short", 3, 1, 25}};
  for (const Case& c : cases) {
    Camera camera = Configured();
    std::vector<std::uint8_t> data = StreamingControl{}.Bytes();
    // Growing to 34 appends zero bytes and cutting to 25 drops the last one. In both length cases
    // the frame index is set to 1, which exists, so the length is what is wrong.
    data.resize(c.length);
    data[c.at] = c.value;
    // Commit must refuse the same data by itself, since a host could send it without a probe.
    for (std::uint8_t selector : {kProbeControl, kCommitControl}) {
      EXPECT_EQ(Streaming(camera, false, selector, data).status, UsbStatus::Stall) << c.what;
    }
    EXPECT_FALSE(camera.Controls().Committed()) << c.what;
  }
  Camera camera = Configured();
  // The block is 26 bytes of defaults; selector 3 is what the camera does not know.
  EXPECT_EQ(Streaming(camera, false, 3, StreamingControl{}.Bytes()).status, UsbStatus::Stall) << "still probe";
  EXPECT_EQ(Send(camera, kClassIn, 0x87, kProbeControl << 8, kStreamingInterface, std::vector<std::uint8_t>(26)).status,
            UsbStatus::Stall) << "GET_DEF";
}

TEST(Zentra5Controls, AlternateSettingsAndInjectedFaults) {
  Camera camera = Configured();
  camera.RefuseAlternateSetting(6);
  // A refused setting must stall and leave the old one in force, which is why setting 0 is still
  // expected after these three.
  EXPECT_EQ(Send(camera, 0x01, kSetInterface, 6, kStreamingInterface, {}).status, UsbStatus::Stall);
  EXPECT_EQ(Send(camera, 0x01, kSetInterface, 7, kStreamingInterface, {}).status, UsbStatus::Stall);
  EXPECT_EQ(Send(camera, 0x01, kSetInterface, 1, kControlInterface, {}).status, UsbStatus::Stall);
  EXPECT_EQ(camera.StreamingAlternateSetting(), 0);
  EXPECT_EQ(Send(camera, 0x01, kSetInterface, 5, kStreamingInterface, {}).status, UsbStatus::Success);
  EXPECT_EQ(camera.StreamingAlternateSetting(), 5);
  // The packet size follows the setting at once: setting 5 gives 768 bytes.
  EXPECT_EQ(camera.VideoPacketSizeNow(), 768);
  // GET_INTERFACE answers with a single byte, so the buffer holds one.
  EXPECT_EQ(Send(camera, 0x81, kGetInterface, 0, kStreamingInterface, {0}).data, (std::vector<std::uint8_t>{5}));

  // The injected stall is used up by one request; the same request sent again succeeds.
  camera.StallControlRequests(1);
  EXPECT_EQ(GetCur(camera, kProcessingUnit, 2, 2).status, UsbStatus::Stall);
  EXPECT_EQ(GetCur(camera, kProcessingUnit, 2, 2).status, UsbStatus::Success);
  EXPECT_EQ(Send(camera, 0x40, 0x01, 0, 0, {}).status, UsbStatus::Stall) << "vendor requests";

  camera.Unplug();
  // Counted after the unplugging, so that only the request sent to the missing camera could change
  // it. A stalled request, by contrast, is logged.
  const std::size_t logged = camera.ControlLog().size();
  EXPECT_EQ(GetCur(camera, kProcessingUnit, 2, 2).status, UsbStatus::DeviceGone);
  EXPECT_EQ(camera.ControlLog().size(), logged) << "nothing reaches an unplugged camera";
}

TEST(Zentra5Controls, LogHoldsEveryTransferWithItsDataAndEnd) {
  Camera camera = Configured();
  // Drops the SET_CONFIGURATION that Configured sent, so that the entries below count from 0.
  camera.ClearControlLog();
  ASSERT_EQ(SetCur(camera, kProcessingUnit, 2, {60, 0}).status, UsbStatus::Success);
  ASSERT_EQ(GetCur(camera, kProcessingUnit, 2, 2).status, UsbStatus::Success);
  // The processing unit has no selector 4, which puts a stall in the log.
  ASSERT_EQ(GetCur(camera, kProcessingUnit, 4, 2).status, UsbStatus::Stall);
  ASSERT_EQ(Send(camera, 0x01, kSetInterface, 3, kStreamingInterface, {}).status, UsbStatus::Success);
  const std::vector<ControlTransfer>& log = camera.ControlLog();
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].setup.bRequest, kSetCur);
  EXPECT_EQ(log[0].setup.wValue, 0x0200);
  EXPECT_EQ(log[0].setup.wIndex, 0x0300);
  EXPECT_EQ(log[0].data, (std::vector<std::uint8_t>{60, 0}));
  EXPECT_EQ(log[1].setup.bRequest, kGetCur);
  EXPECT_EQ(log[1].data, (std::vector<std::uint8_t>{60, 0})) << "what the camera answered";
  EXPECT_EQ(log[2].status, UsbStatus::Stall);
  // Two bytes were asked for, but a stalled transfer is logged without data.
  EXPECT_TRUE(log[2].data.empty());
  EXPECT_EQ(log[3].setup.bRequest, kSetInterface);
  EXPECT_EQ(log[3].setup.wValue, 3);
}

}  // namespace
}  // namespace sim::zentra5
