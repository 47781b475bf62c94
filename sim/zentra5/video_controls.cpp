/*
 * Answers the GET_CUR and SET_CUR requests of a simulated USB camera from bytes kept in memory and
 * from the chip model. A request is sorted by the interface in the low byte of wIndex, then by
 * entity and selector, and one that fits no known control with its exact length stalls. Streaming
 * parameters pass through Negotiate before they are stored, so the host reads back the camera's
 * interval and sizes, not its own. Terminal and processing unit values are plain stored bytes,
 * while extension unit writes can reach the chip and leave an answer for a later read.
 */
#include "sim/zentra5/video_controls.h"

#include <algorithm>

#include "sim/zentra5/descriptors.h"

namespace sim::zentra5 {
namespace {

using kernel::usb::SetupPacket;
using kernel::usb::UsbStatus;

constexpr usb::Answer kStall{UsbStatus::Stall, 0};

// The entity fills the high byte, so equal selectors of different entities never collide: entity 2
// with selector 5 gives 0x0205.
std::uint16_t Key(std::uint8_t entity, std::uint8_t selector) {
  return static_cast<std::uint16_t>(entity << 8 | selector);
}

// Appends the low byte first, whatever the host's own byte order: 0x1234 in 2 bytes becomes 34 12.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The inverse of Put: it starts at the highest byte and shifts down, so 9C 00 00 00 gives 156. The
// caller must make sure that at + bytes stays within the span.
std::uint32_t Get(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | in[at + static_cast<std::size_t>(i)];
  return v;
}

// Power-on values of the terminal's and the processing unit's controls, little-endian.
const std::map<std::uint16_t, std::vector<std::uint8_t>>& PowerOnValues() {
  // Each value is exactly as long as ControlLength says for its key; Entity relies on that when it
  // copies a value out. The map is shared, but each VideoControls changes only its own copy.
  static const std::map<std::uint16_t, std::vector<std::uint8_t>> values = {
      {Key(kCameraTerminal, 2), {8}},              // auto-exposure mode: automatic
      {Key(kCameraTerminal, 4), {0x9C, 0, 0, 0}},  // exposure time 156 x 100 us
      {Key(kProcessingUnit, 1), {0, 0}},           // backlight compensation
      {Key(kProcessingUnit, 2), {50, 0}},          // brightness
      {Key(kProcessingUnit, 3), {50, 0}},          // contrast
      {Key(kProcessingUnit, 5), {2}},              // power-line frequency: 60 Hz
      {Key(kProcessingUnit, 6), {0, 0}},           // hue
      {Key(kProcessingUnit, 7), {50, 0}},          // saturation
      {Key(kProcessingUnit, 8), {5, 0}},           // sharpness
      {Key(kProcessingUnit, 9), {50, 0}},          // gamma
  };
  return values;
}

}  // namespace

// The order and widths are the wire layout and must match the offsets in From; they add up to
// kSize, 26 bytes.
std::vector<std::uint8_t> StreamingControl::Bytes() const {
  std::vector<std::uint8_t> out;
  Put(out, bmHint, 2);
  Put(out, bFormatIndex, 1);
  Put(out, bFrameIndex, 1);
  Put(out, dwFrameInterval, 4);
  Put(out, wKeyFrameRate, 2);
  Put(out, wPFrameRate, 2);
  Put(out, wCompQuality, 2);
  Put(out, wCompWindowSize, 2);
  Put(out, wDelay, 2);
  Put(out, dwMaxVideoFrameSize, 4);
  Put(out, dwMaxPayloadTransferSize, 4);
  return out;
}

// Reads up to byte 25 without checking the length, so the caller must do that first, as Streaming
// does. The offsets are the running sums of the field widths in Bytes.
StreamingControl StreamingControl::From(std::span<const std::uint8_t> b) {
  StreamingControl c;
  c.bmHint = static_cast<std::uint16_t>(Get(b, 0, 2));
  c.bFormatIndex = b[2];
  c.bFrameIndex = b[3];
  c.dwFrameInterval = Get(b, 4, 4);
  c.wKeyFrameRate = static_cast<std::uint16_t>(Get(b, 8, 2));
  c.wPFrameRate = static_cast<std::uint16_t>(Get(b, 10, 2));
  c.wCompQuality = static_cast<std::uint16_t>(Get(b, 12, 2));
  c.wCompWindowSize = static_cast<std::uint16_t>(Get(b, 14, 2));
  c.wDelay = static_cast<std::uint16_t>(Get(b, 16, 2));
  c.dwMaxVideoFrameSize = Get(b, 18, 4);
  c.dwMaxPayloadTransferSize = Get(b, 22, 4);
  return c;
}

// Entity compares this length with the data's before anything else, so the handlers behind it can
// index and copy without checks of their own. A new control of the terminal or processing unit
// needs an entry in PowerOnValues too.
std::optional<std::size_t> ControlLength(std::uint8_t entity, std::uint8_t selector) {
  switch (entity) {
    case kCameraTerminal:
      if (selector == 2) return 1;
      if (selector == 4) return 4;
      return std::nullopt;
    case kProcessingUnit:
      if (selector == 5) return 1;
      if (selector == 1 || selector == 2 || selector == 3 || (selector >= 6 && selector <= 9)) return 2;
      return std::nullopt;
    case kExtensionUnit:
      if (selector == kChipRegisterSelector) return 3;
      if (selector == kParameterBlockSelector) return Chip::kParameterBlockSize;
      if (selector == kSensorRegisterSelector) return 4;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

VideoControls::VideoControls(Chip& chip, std::uint16_t largestPacket)
    : chip_(chip), largestPacket_(largestPacket), values_(PowerOnValues()) {
  Reset();
}

// Only the streaming state goes back to its defaults; control values, extension unit answers and
// pending sensor failures stay as they are.
void VideoControls::Reset() {
  StreamingControl defaults;
  // The defaults ask for format 1 and frame 1, which Negotiate accepts, so the result can be
  // dereferenced unchecked.
  probe_ = commit_ = *Negotiate(defaults);
  committed_ = false;
}

std::optional<StreamingControl> VideoControls::Negotiate(const StreamingControl& wanted) const {
  // Indices count from 1, so 0 is refused like one past the last frame.
  if (wanted.bFormatIndex != 1 || wanted.bFrameIndex < 1 || wanted.bFrameIndex > kFrameCount) return std::nullopt;
  // Fields not overwritten below, such as the hint and the compression values, go back to the host
  // as it sent them.
  StreamingControl answer = wanted;
  answer.dwFrameInterval = kFrameInterval;  // the one interval of both frames
  answer.dwMaxVideoFrameSize = MaxVideoFrameSize(wanted.bFrameIndex);
  answer.dwMaxPayloadTransferSize = largestPacket_;
  return answer;
}

usb::Answer VideoControls::Request(const SetupPacket& setup, std::span<std::uint8_t> data) {
  // The direction bit must agree with the request code; a GET_CUR marked as host-to-device counts
  // as neither and stalls.
  const bool get = setup.bRequest == kGetCur && setup.IsIn();
  const bool set = setup.bRequest == kSetCur && !setup.IsIn();
  // The low five bits of bmRequestType name the recipient, and 1 is an interface.
  if ((!get && !set) || (setup.bmRequestType & 0x1F) != 1) return kStall;
  switch (setup.wIndex & 0xFF) {
    case kControlInterface: return Entity(setup, data);
    case kStreamingInterface: return Streaming(setup, data);
    default: return kStall;
  }
}

usb::Answer VideoControls::Streaming(const SetupPacket& setup, std::span<std::uint8_t> data) {
  const std::uint8_t selector = static_cast<std::uint8_t>(setup.wValue >> 8);
  if ((setup.wIndex >> 8) != 0 || (setup.wValue & 0xFF) != 0 || data.size() != StreamingControl::kSize ||
      (selector != kProbeControl && selector != kCommitControl)) {
    return kStall;
  }
  // Probe and commit are stored apart, so a probe never alters what was committed.
  StreamingControl& control = selector == kProbeControl ? probe_ : commit_;
  if (setup.IsIn()) {
    const std::vector<std::uint8_t> bytes = control.Bytes();
    std::copy(bytes.begin(), bytes.end(), data.begin());
    return {UsbStatus::Success, bytes.size()};
  }
  const std::optional<StreamingControl> answer = Negotiate(StreamingControl::From(data));
  // A refused proposal leaves the stored parameters and the committed flag untouched.
  if (!answer) return kStall;
  control = *answer;
  if (selector == kCommitControl) committed_ = true;
  return {UsbStatus::Success, data.size()};
}

usb::Answer VideoControls::Entity(const SetupPacket& setup, std::span<std::uint8_t> data) {
  const std::uint8_t entity = static_cast<std::uint8_t>(setup.wIndex >> 8);
  const std::uint8_t selector = static_cast<std::uint8_t>(setup.wValue >> 8);
  const std::optional<std::size_t> length = ControlLength(entity, selector);
  if (!length || (setup.wValue & 0xFF) != 0 || data.size() != *length) return kStall;
  if (entity == kExtensionUnit) return setup.IsIn() ? GetExtension(selector, data) : SetExtension(selector, data);
  // ControlLength has already accepted the pair, so the entry exists and operator[] does not
  // insert an empty one.
  std::vector<std::uint8_t>& value = values_[Key(entity, selector)];
  if (setup.IsIn()) {
    std::copy(value.begin(), value.end(), data.begin());
  } else {
    value.assign(data.begin(), data.end());
  }
  return {UsbStatus::Success, data.size()};
}

usb::Answer VideoControls::SetExtension(std::uint8_t selector, std::span<const std::uint8_t> data) {
  switch (selector) {
    case kChipRegisterSelector:
      // {operation, register, value}: 0 writes the register, 1 chooses it for the next read.
      if (data[0] == 0) {
        chip_.Write(data[1], data[2]);
      } else if (data[0] != 1) {
        // Any other operation stalls before the answer is replaced, so the next read still returns
        // the earlier one.
        return kStall;
      }
      chipAnswer_ = {data[0], data[1], data[2]};
      break;
    case kParameterBlockSelector:
      std::copy(data.begin(), data.end(), chip_.ParameterBlock().begin());
      break;
    case kSensorRegisterSelector:
      // {1, sensor bus address 0x20, register, value}; the answer's first byte is 0 when the
      // sensor did not take the write.
      if (data[0] == 1 && data[1] == 0x20 && failSensorWrites_ == 0) {
        chip_.WriteSensor(data[2], data[3]);
        sensorAnswer_ = {1, data[1], data[2], data[3]};
      } else {
        // Every write refused here uses up one pending failure, even one with a wrong first byte
        // or address. After FailSensorWrites(2), two writes are answered with 0 and the third can
        // reach the sensor.
        if (failSensorWrites_ > 0) --failSensorWrites_;
        sensorAnswer_ = {0, data[1], data[2], data[3]};
      }
      break;
  }
  // A sensor write that was not taken still succeeds as a transfer; the host learns of it only by
  // reading the answer.
  return {UsbStatus::Success, data.size()};
}

usb::Answer VideoControls::GetExtension(std::uint8_t selector, std::span<std::uint8_t> data) {
  switch (selector) {
    case kChipRegisterSelector:
      // The register is read when the host asks, not when it chose the register, so repeated reads
      // give the chip's present value. After a write operation the written bytes come back
      // unchanged.
      if (chipAnswer_[0] == 1) chipAnswer_[2] = chip_.Read(chipAnswer_[1]);
      std::copy(chipAnswer_.begin(), chipAnswer_.end(), data.begin());
      break;
    case kParameterBlockSelector:
      std::copy(chip_.ParameterBlock().begin(), chip_.ParameterBlock().end(), data.begin());
      break;
    case kSensorRegisterSelector:
      std::copy(sensorAnswer_.begin(), sensorAnswer_.end(), data.begin());
      break;
  }
  return {UsbStatus::Success, data.size()};
}

// Does not read the chip register anew: the value byte is the one left by the last request. The
// lookup uses find because operator[] would insert and cannot be used in a const method.
std::vector<std::uint8_t> VideoControls::Current(std::uint8_t entity, std::uint8_t selector) const {
  if (entity == kExtensionUnit) {
    if (selector == kChipRegisterSelector) return {chipAnswer_.begin(), chipAnswer_.end()};
    if (selector == kParameterBlockSelector) {
      return {chip_.ParameterBlock().begin(), chip_.ParameterBlock().end()};
    }
    if (selector == kSensorRegisterSelector) return {sensorAnswer_.begin(), sensorAnswer_.end()};
    return {};
  }
  const auto it = values_.find(Key(entity, selector));
  return it == values_.end() ? std::vector<std::uint8_t>{} : it->second;
}

}  // namespace sim::zentra5
