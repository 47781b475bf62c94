/*
 * Builds the USB descriptors with which a simulated camera presents itself. The identity supplies
 * the vendor and product ids and decides whether the microphone's interfaces are added and whether
 * the isochronous video endpoint is left out. One table of packet sizes serves both
 * VideoPacketSize and the endpoint descriptors, so the size a caller looks up is the one the
 * configuration declares.
 */
#include "sim/zentra3/descriptors.h"

#include "kernel/usb.h"

namespace sim::zentra3 {
namespace {

using namespace kernel::usb;

// Indexed by alternate setting. 1023 bytes is the largest isochronous packet at full speed.
constexpr std::uint16_t kPacketSizes[kVideoAlternateSettings] = {0, 128, 256, 384, 512, 768, 1023};
// Endpoint attributes: bits 0-1 = 1 for isochronous, bits 2-3 = 1 for asynchronous
// synchronisation.
constexpr std::uint8_t kIsochronousAsync = 0x05;
constexpr std::uint8_t kBulk = 0x02;

InterfaceDescriptor Interface(std::uint8_t number, std::uint8_t alternate, std::uint8_t cls,
                              std::uint8_t subclass) {
  InterfaceDescriptor i;
  i.bInterfaceNumber = number;
  i.bAlternateSetting = alternate;
  i.bInterfaceClass = cls;
  i.bInterfaceSubClass = subclass;
  return i;
}

}  // namespace

std::uint16_t VideoPacketSize(int alternateSetting) {
  // A setting out of range gives 0, the same answer as setting 0, so a caller cannot tell the two
  // apart by the result.
  if (alternateSetting < 0 || alternateSetting >= kVideoAlternateSettings) return 0;
  return kPacketSizes[alternateSetting];
}

std::vector<std::uint8_t> DeviceDescriptorBytes(const CameraIdentity& identity) {
  DeviceDescriptor d;
  d.bcdUSB = 0x0110;
  d.bMaxPacketSize0 = 8;
  d.idVendor = identity.vendorId;
  d.idProduct = identity.productId;
  d.bcdDevice = 0x0100;
  d.iManufacturer = 1;
  d.iProduct = 2;
  d.bNumConfigurations = 1;
  return WriteDeviceDescriptor(d);
}

std::vector<std::uint8_t> ConfigurationDescriptorBytes(const CameraIdentity& identity) {
  ConfigurationDescriptor c;
  for (int alt = 0; alt < kVideoAlternateSettings; ++alt) {
    InterfaceDescriptor video = Interface(0, static_cast<std::uint8_t>(alt), 0xFF, 0xFF);
    video.endpoints = {{kVideoEndpoint, kIsochronousAsync, kPacketSizes[alt], 1},
                       {kBulkInEndpoint, kBulk, 64, 0},
                       {kBulkOutEndpoint, kBulk, 64, 0}};
    // This relies on the video endpoint being first in the list above; the two bulk endpoints stay
    // in every setting.
    if (identity.missingVideoEndpoint) video.endpoints.erase(video.endpoints.begin());
    c.interfaces.push_back(video);
  }
  if (identity.microphone) {
    // Audio control with its class header naming the one streaming interface, then streaming
    // with no bandwidth (0) and with its isochronous endpoint (1).
    InterfaceDescriptor control = Interface(1, 0, 1, 1);
    // Length 9, class-specific interface (0x24), header subtype 1, version 1.00 and total length 9
    // (both low byte first), then one streaming interface, number 2. That last byte must match the
    // number given to the streaming interface below.
    control.extra = {9, 0x24, 1, 0x00, 0x01, 9, 0, 1, 2};
    c.interfaces.push_back(control);
    c.interfaces.push_back(Interface(2, 0, 1, 2));
    InterfaceDescriptor streaming = Interface(2, 1, 1, 2);
    streaming.endpoints = {{kAudioEndpoint, kIsochronousAsync, 32, 1}};
    c.interfaces.push_back(streaming);
  }
  return WriteConfigurationDescriptor(c);
}

}  // namespace sim::zentra3
