#pragma once
// The camera as the bus describes it: a USB Video Class device with one video function of two
// interfaces, joined by an interface association.
#include <cstdint>
#include <vector>

namespace sim::zentra5 {

constexpr std::uint16_t kFamilyVendorId = 0x2E1A;
// The cameras of the family; every one of them is the same camera on the bus.
constexpr std::uint16_t kFamilyProductIds[] = {
    0x0501, 0x0502, 0x0503, 0x0504, 0x0505, 0x0506, 0x0507, 0x0508, 0x0509,
    0x050A, 0x050B, 0x050C, 0x050D, 0x050E, 0x050F, 0x0510, 0x0511, 0x0512,
};

// What distinguishes one camera from another on the bus.
struct CameraIdentity {
  std::uint16_t vendorId = kFamilyVendorId;
  std::uint16_t productId = kFamilyProductIds[0];
  // A faulty camera whose streaming endpoints all declare a packet size of 0.
  bool zeroPacketSizes = false;
};

// Interfaces, entities and endpoints.
constexpr std::uint8_t kControlInterface = 0;
constexpr std::uint8_t kStreamingInterface = 1;
constexpr std::uint8_t kCameraTerminal = 1;
constexpr std::uint8_t kProcessingUnit = 3;
constexpr std::uint8_t kExtensionUnit = 4;
constexpr std::uint8_t kOutputTerminal = 5;
constexpr std::uint8_t kVideoEndpoint = 0x81;   // isochronous in, streaming interface
constexpr std::uint8_t kStatusEndpoint = 0x83;  // interrupt in, control interface

// The MJPEG format's frames: index 1 and 2.
struct FrameSize {
  int width;
  int height;
};
constexpr FrameSize kFrameSizes[] = {{640, 480}, {320, 240}};
constexpr int kFrameCount = 2;
// The one frame interval, in 100 ns units (30 frames per second).
constexpr std::uint32_t kFrameInterval = 333333;
// The device clock of the payload headers' time stamps, in Hz.
constexpr std::uint32_t kClockFrequency = 48000000;
// The largest frame of a frame index (1 or 2): two bytes per pixel bound a compressed picture.
std::uint32_t MaxVideoFrameSize(int frameIndex);

// Alternate settings 0 (no bandwidth, no endpoint) .. 6 of the streaming interface.
constexpr int kStreamingAlternateSettings = 7;
// Isochronous packet size of the video endpoint in each alternate setting (0 for setting 0).
std::uint16_t VideoPacketSize(const CameraIdentity& identity, int alternateSetting);

std::vector<std::uint8_t> DeviceDescriptorBytes(const CameraIdentity& identity);
// The whole configuration descriptor with its class-specific descriptors.
std::vector<std::uint8_t> ConfigurationDescriptorBytes(const CameraIdentity& identity);

}  // namespace sim::zentra5
