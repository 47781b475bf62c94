#pragma once
#include <cstdint>
#include <vector>

namespace sim::zentra3 {

// What distinguishes one camera of the family from another on the bus.
struct CameraIdentity {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  bool microphone = false;  // an audio-class microphone function beside the video interface
  // A faulty camera whose video interface declares no isochronous endpoint.
  bool missingVideoEndpoint = false;
};

// Endpoints of the video interface. Every alternate setting carries all three; only the
// isochronous packet size changes.
constexpr std::uint8_t kVideoEndpoint = 0x81;    // isochronous in
constexpr std::uint8_t kBulkInEndpoint = 0x82;   // bulk in
constexpr std::uint8_t kBulkOutEndpoint = 0x03;  // bulk out (gamma memory)
constexpr std::uint8_t kAudioEndpoint = 0x84;    // isochronous in of the microphone

constexpr int kVideoAlternateSettings = 7;  // 0 (no bandwidth) .. 6
// Isochronous packet size of the video endpoint in each alternate setting.
std::uint16_t VideoPacketSize(int alternateSetting);

// The 18-byte device descriptor.
std::vector<std::uint8_t> DeviceDescriptorBytes(const CameraIdentity& identity);
// The whole configuration descriptor with its interfaces and endpoints.
std::vector<std::uint8_t> ConfigurationDescriptorBytes(const CameraIdentity& identity);

}  // namespace sim::zentra3
