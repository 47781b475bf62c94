/*
 * Answers the host's transfers from the camera's state: Control sorts default-pipe requests by
 * type, passing vendor ones to chip_ and standard ones to Standard, which keeps the configuration
 * and the video alternate setting. Bulk transfers and video packets depend on that state, so the
 * host must set configuration 1 before either flows. Injected stalls are used up ahead of the
 * normal answer.
 */
#include "sim/zentra3/camera.h"

#include <algorithm>

#include "sim/zentra3/sensor_models.h"

namespace sim::zentra3 {
namespace {

constexpr std::uint8_t kDirectionIn = 0x80;
constexpr std::uint8_t kTypeMask = 0x60;
constexpr std::uint8_t kTypeStandard = 0x00;
constexpr std::uint8_t kTypeClass = 0x20;
constexpr std::uint8_t kTypeVendor = 0x40;
constexpr std::uint8_t kRecipientMask = 0x1F;
constexpr std::uint8_t kRecipientInterface = 0x01;

constexpr std::uint8_t kClearFeature = 1;
constexpr std::uint8_t kRecipientEndpoint = 0x02;
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kGetConfiguration = 8;
constexpr std::uint8_t kSetConfiguration = 9;
constexpr std::uint8_t kGetInterface = 10;
constexpr std::uint8_t kSetInterface = 11;
constexpr std::uint8_t kDeviceDescriptorType = 1;
constexpr std::uint8_t kConfigurationDescriptorType = 2;

constexpr std::uint8_t kStreamRegister = 0x21;

// A descriptor longer than the host's buffer is cut to fit and still succeeds, so a host can read
// a short head first to learn the full length.
UsbResult Copy(const std::vector<std::uint8_t>& from, std::span<std::uint8_t> to) {
  const std::size_t n = std::min(from.size(), to.size());
  std::copy_n(from.begin(), n, to.begin());
  return {UsbOutcome::Ok, n};
}

}  // namespace

Camera::Camera(CameraIdentity identity, int sensorCode) : identity_(identity) {
  chip_.Bus().SetSensor(SensorModelForCode(sensorCode));
}

// Brings the camera back unconfigured; injected failures still pending, the chip's registers and
// the recorded class requests carry over.
void Camera::Replug() {
  connected_ = true;
  configuration_ = 0;
  videoAlternate_ = 0;
}

UsbResult Camera::Control(const SetupPacket& setup, std::span<std::uint8_t> data) {
  if (!connected_) return {UsbOutcome::NotConnected, 0};
  // A size mismatch stalls without using up one of the injected stalls.
  if (data.size() != setup.wLength) return {UsbOutcome::Stall, 0};
  if (stallControl_ > 0) {
    --stallControl_;
    return {UsbOutcome::Stall, 0};
  }
  const bool in = (setup.bmRequestType & kDirectionIn) != 0;
  switch (setup.bmRequestType & kTypeMask) {
    case kTypeStandard:
      return Standard(setup, data);
    case kTypeVendor: {
      const ControlResult r = chip_.VendorRequest(setup.bRequest, setup.wValue, setup.wIndex, in, data);
      return {r.stalled ? UsbOutcome::Stall : UsbOutcome::Ok, r.transferred};
    }
    // The low byte of wIndex is the interface, so 0x0302 reaches interface 2 while 0x0300 is
    // refused.
    case kTypeClass:
      // Only the microphone function takes class requests (its interfaces are 1 and 2).
      if (!identity_.microphone || (setup.bmRequestType & kRecipientMask) != kRecipientInterface ||
          (setup.wIndex & 0xFF) == 0 || (setup.wIndex & 0xFF) > 2) {
        return {UsbOutcome::Stall, 0};
      }
      classRequests_.push_back({setup, std::vector<std::uint8_t>(data.begin(), data.end())});
      return {UsbOutcome::Ok, data.size()};
    default:
      return {UsbOutcome::Stall, 0};
  }
}

UsbResult Camera::Standard(const SetupPacket& setup, std::span<std::uint8_t> data) {
  switch (setup.bRequest) {
    case kClearFeature:
      // Clearing an endpoint's halt (feature 0) of one of the camera's endpoints.
      if ((setup.bmRequestType & kRecipientMask) != kRecipientEndpoint || setup.wValue != 0) return {UsbOutcome::Stall, 0};
      if (setup.wIndex != kVideoEndpoint && setup.wIndex != kBulkInEndpoint && setup.wIndex != kBulkOutEndpoint &&
          !(identity_.microphone && setup.wIndex == kAudioEndpoint)) {
        return {UsbOutcome::Stall, 0};
      }
      return {UsbOutcome::Ok, 0};
    case kGetDescriptor:
      if ((setup.wValue >> 8) == kDeviceDescriptorType) return Copy(DeviceDescriptorBytes(identity_), data);
      // wValue carries the descriptor type in its high byte and the index in its low one: 0x0200
      // asks for configuration descriptor 0, while 0x0201 stalls.
      if ((setup.wValue >> 8) == kConfigurationDescriptorType && (setup.wValue & 0xFF) == 0) {
        return Copy(ConfigurationDescriptorBytes(identity_), data);
      }
      return {UsbOutcome::Stall, 0};
    case kGetConfiguration:
      if (data.size() != 1) return {UsbOutcome::Stall, 0};
      data[0] = static_cast<std::uint8_t>(configuration_);
      return {UsbOutcome::Ok, 1};
    case kSetConfiguration:
      if (setup.wValue > 1) return {UsbOutcome::Stall, 0};
      configuration_ = setup.wValue;
      // Setting a configuration, even the current one, puts the video interface back to setting 0,
      // so the host has to select its setting again.
      videoAlternate_ = 0;
      return {UsbOutcome::Ok, 0};
    case kGetInterface:
      if (configuration_ == 0 || data.size() != 1) return {UsbOutcome::Stall, 0};
      data[0] = setup.wIndex == 0 ? static_cast<std::uint8_t>(videoAlternate_) : 0;
      return {UsbOutcome::Ok, 1};
    case kSetInterface: {
      if (configuration_ == 0) return {UsbOutcome::Stall, 0};
      const int alternate = setup.wValue;
      if (setup.wIndex == 0) {
        // A refusal leaves videoAlternate_ as it was, so packets keep their previous size.
        if (alternate >= kVideoAlternateSettings || refusedAlternates_.contains(alternate)) {
          return {UsbOutcome::Stall, 0};
        }
        videoAlternate_ = alternate;
        return {UsbOutcome::Ok, 0};
      }
      const bool audioInterface = identity_.microphone && (setup.wIndex == 1 || setup.wIndex == 2);
      // Interface 2 has settings 0 and 1, interface 1 just 0. The choice is checked but not
      // stored.
      if (!audioInterface || alternate > (setup.wIndex == 2 ? 1 : 0)) return {UsbOutcome::Stall, 0};
      return {UsbOutcome::Ok, 0};
    }
    default:
      return {UsbOutcome::Stall, 0};
  }
}

// bulkBeforeStall_ counts down through the transfers that pass, and both directions share it. Set
// to 2, it lets two by (2 to 1, 1 to 0), stalls the third and lands on -1, which means none due.
bool Camera::BulkStallDue() {
  if (bulkBeforeStall_ < 0) return false;
  if (bulkBeforeStall_-- > 0) return false;
  return true;
}

UsbResult Camera::BulkOut(std::span<const std::uint8_t> data) {
  if (!connected_) return {UsbOutcome::NotConnected, 0};
  if (BulkStallDue()) return {UsbOutcome::Stall, 0};
  // A transfer refused for want of a configuration also uses up a pending stall.
  if (configuration_ == 0 || stallBulk_ > 0) {
    if (stallBulk_ > 0) --stallBulk_;
    return {UsbOutcome::Stall, 0};
  }
  if (!chip_.BulkOut(data)) return {UsbOutcome::Stall, 0};
  return {UsbOutcome::Ok, data.size()};
}

UsbResult Camera::BulkIn(std::span<std::uint8_t> data) {
  if (!connected_) return {UsbOutcome::NotConnected, 0};
  if (BulkStallDue()) return {UsbOutcome::Stall, 0};
  if (configuration_ == 0 || stallBulk_ > 0) {
    if (stallBulk_ > 0) --stallBulk_;
    return {UsbOutcome::Stall, 0};
  }
  return {UsbOutcome::Ok, chip_.BulkIn(data)};
}

IsoPacket Camera::VideoPacket() {
  // video_ is not asked for a packet while the camera is unplugged or unconfigured.
  if (!connected_ || configuration_ == 0) return {true, {}};
  return video_.NextPacket(VideoPacketSizeNow(), chip_.Latched(kStreamRegister) == 1);
}

}  // namespace sim::zentra3
