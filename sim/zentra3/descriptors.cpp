#include "sim/zentra3/descriptors.h"

namespace sim::zentra3 {
namespace {

constexpr std::uint16_t kPacketSizes[kVideoAlternateSettings] = {0, 128, 256, 384, 512, 768, 1023};

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Interface(std::vector<std::uint8_t>& out, std::uint8_t number, std::uint8_t alternate,
               std::uint8_t endpoints, std::uint8_t cls, std::uint8_t subclass) {
  out.insert(out.end(), {9, 4, number, alternate, endpoints, cls, subclass, 0, 0});
}

void Endpoint(std::vector<std::uint8_t>& out, std::uint8_t address, std::uint8_t attributes,
              std::uint16_t packetSize, std::uint8_t interval) {
  out.insert(out.end(), {7, 5, address, attributes});
  Put16(out, packetSize);
  out.push_back(interval);
}

constexpr std::uint8_t kIsochronous = 1;
constexpr std::uint8_t kBulk = 2;

}  // namespace

std::uint16_t VideoPacketSize(int alternateSetting) {
  if (alternateSetting < 0 || alternateSetting >= kVideoAlternateSettings) return 0;
  return kPacketSizes[alternateSetting];
}

std::vector<std::uint8_t> DeviceDescriptor(const CameraIdentity& identity) {
  std::vector<std::uint8_t> d{18, 1};
  Put16(d, 0x0110);                 // USB 1.1
  d.insert(d.end(), {0, 0, 0, 8});  // class per interface, control endpoint of 8 bytes
  Put16(d, identity.vendorId);
  Put16(d, identity.productId);
  Put16(d, 0x0100);                 // device release
  d.insert(d.end(), {1, 2, 0, 1});  // strings, no serial number, one configuration
  return d;
}

std::vector<std::uint8_t> ConfigurationDescriptor(const CameraIdentity& identity) {
  const std::uint8_t interfaces = identity.microphone ? 3 : 1;
  std::vector<std::uint8_t> d{9, 2, 0, 0, interfaces, 1, 0, 0x80, 250};
  for (int alt = 0; alt < kVideoAlternateSettings; ++alt) {
    Interface(d, 0, static_cast<std::uint8_t>(alt), 3, 0xFF, 0xFF);
    Endpoint(d, kVideoEndpoint, kIsochronous | 0x04, kPacketSizes[alt], 1);  // asynchronous
    Endpoint(d, kBulkInEndpoint, kBulk, 64, 0);
    Endpoint(d, kBulkOutEndpoint, kBulk, 64, 0);
  }
  if (identity.microphone) {
    // Audio control interface with its class header naming the one streaming interface.
    Interface(d, 1, 0, 0, 1, 1);
    d.insert(d.end(), {9, 0x24, 1, 0x00, 0x01, 9, 0, 1, 2});
    Interface(d, 2, 0, 0, 1, 2);
    Interface(d, 2, 1, 1, 1, 2);
    Endpoint(d, kAudioEndpoint, kIsochronous | 0x04, 32, 1);
  }
  const auto total = static_cast<std::uint16_t>(d.size());
  d[2] = static_cast<std::uint8_t>(total & 0xFF);
  d[3] = static_cast<std::uint8_t>(total >> 8);
  return d;
}

}  // namespace sim::zentra3
