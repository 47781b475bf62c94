#include "sim/zentra5/descriptors.h"

#include "kernel/usb.h"

namespace sim::zentra5 {
namespace {

using namespace kernel::usb;

constexpr std::uint16_t kPacketSizes[kStreamingAlternateSettings] = {0, 128, 256, 384, 512, 768, 1023};
constexpr std::uint8_t kVideoClass = 0x0E;
constexpr std::uint8_t kSubclassControl = 1;
constexpr std::uint8_t kSubclassStreaming = 2;
constexpr std::uint8_t kClassInterface = 0x24;
constexpr std::uint8_t kClassEndpoint = 0x25;
constexpr std::uint8_t kIsochronousAsync = 0x05;
constexpr std::uint8_t kInterrupt = 0x03;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Appends a class-specific interface descriptor: length, type, subtype, body.
void Append(std::vector<std::uint8_t>& out, std::uint8_t subtype, const std::vector<std::uint8_t>& body) {
  out.push_back(static_cast<std::uint8_t>(body.size() + 3));
  out.push_back(kClassInterface);
  out.push_back(subtype);
  out.insert(out.end(), body.begin(), body.end());
}

// Sets the 16-bit total length at `at` to the size of `block` (the class headers count
// themselves and the descriptors after them).
void SetTotal(std::vector<std::uint8_t>& block, std::size_t at) {
  block[at] = static_cast<std::uint8_t>(block.size() & 0xFF);
  block[at + 1] = static_cast<std::uint8_t>(block.size() >> 8);
}

std::vector<std::uint8_t> ControlInterfaceDescriptors() {
  std::vector<std::uint8_t> out;
  std::vector<std::uint8_t> header = {0x00, 0x01, 0, 0};  // UVC 1.0, total length
  Put32(header, kClockFrequency);
  header.insert(header.end(), {1, kStreamingInterface});
  Append(out, 0x01, header);
  // Camera terminal: auto-exposure mode and absolute exposure time.
  Append(out, 0x02, {kCameraTerminal, 0x01, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0x0A, 0x00});
  // Processing unit: brightness, contrast, hue, saturation, sharpness, gamma, backlight
  // compensation, power-line frequency.
  Append(out, 0x05, {kProcessingUnit, kCameraTerminal, 0, 0, 2, 0x3F, 0x05, 0});
  // Extension unit: chip registers (1), chip parameter block (3), sensor registers (4).
  std::vector<std::uint8_t> extension = {kExtensionUnit};
  const std::uint8_t guid[16] = {0x5B, 0x1D, 0x2E, 0x1A, 0x05, 0x50, 0x4C, 0x8E,
                                 0x9A, 0x33, 0x20, 0x17, 0x5E, 0x70, 0xC1, 0x04};
  extension.insert(extension.end(), guid, guid + 16);
  extension.insert(extension.end(), {3, 1, kProcessingUnit, 1, 0x0D, 0});
  Append(out, 0x06, extension);
  // Output terminal: USB streaming.
  Append(out, 0x03, {kOutputTerminal, 0x01, 0x01, 0, kExtensionUnit, 0});
  SetTotal(out, 5);
  return out;
}

std::vector<std::uint8_t> StreamingInterfaceDescriptors() {
  std::vector<std::uint8_t> out;
  // Input header: one format, its endpoint, linked to the output terminal; no still method.
  Append(out, 0x01, {1, 0, 0, kVideoEndpoint, 0, kOutputTerminal, 0, 0, 0, 1, 0});
  // MJPEG format: two frames of fixed-size samples, frame 1 the default.
  Append(out, 0x06, {1, kFrameCount, 1, 1, 0, 0, 0, 0});
  for (int index = 1; index <= kFrameCount; ++index) {
    const FrameSize size = kFrameSizes[index - 1];
    std::vector<std::uint8_t> frame = {static_cast<std::uint8_t>(index), 0};
    Put16(frame, static_cast<std::uint32_t>(size.width));
    Put16(frame, static_cast<std::uint32_t>(size.height));
    const std::uint32_t bitRate = MaxVideoFrameSize(index) * 8 * 30;
    Put32(frame, bitRate);
    Put32(frame, bitRate);
    Put32(frame, MaxVideoFrameSize(index));
    Put32(frame, kFrameInterval);
    frame.push_back(1);  // one discrete interval
    Put32(frame, kFrameInterval);
    Append(out, 0x07, frame);
  }
  Append(out, 0x0D, {1, 1, 4});  // colour matching: BT.709 primaries, BT.709, SMPTE 170M
  SetTotal(out, 4);
  return out;
}

InterfaceDescriptor Interface(std::uint8_t number, std::uint8_t alternate, std::uint8_t subclass) {
  InterfaceDescriptor i;
  i.bInterfaceNumber = number;
  i.bAlternateSetting = alternate;
  i.bInterfaceClass = kVideoClass;
  i.bInterfaceSubClass = subclass;
  return i;
}

}  // namespace

std::uint32_t MaxVideoFrameSize(int frameIndex) {
  if (frameIndex < 1 || frameIndex > kFrameCount) return 0;
  const FrameSize size = kFrameSizes[frameIndex - 1];
  return static_cast<std::uint32_t>(size.width * size.height * 2);
}

std::uint16_t VideoPacketSize(const CameraIdentity& identity, int alternateSetting) {
  if (alternateSetting < 0 || alternateSetting >= kStreamingAlternateSettings || identity.zeroPacketSizes) return 0;
  return kPacketSizes[alternateSetting];
}

std::vector<std::uint8_t> DeviceDescriptorBytes(const CameraIdentity& identity) {
  DeviceDescriptor d;
  d.bcdUSB = 0x0200;
  // Miscellaneous class, common class, interface association: the functions are described
  // by their associations.
  d.bDeviceClass = 0xEF;
  d.bDeviceSubClass = 0x02;
  d.bDeviceProtocol = 0x01;
  d.bMaxPacketSize0 = 64;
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
  c.extra = {8, kDescriptorInterfaceAssociation, kControlInterface, 2, kVideoClass, 0x03, 0, 2};
  InterfaceDescriptor control = Interface(kControlInterface, 0, kSubclassControl);
  control.extra = ControlInterfaceDescriptors();
  EndpointDescriptor status{kStatusEndpoint, kInterrupt, 16, 8};
  status.extra = {5, kClassEndpoint, kInterrupt, 16, 0};
  control.endpoints.push_back(status);
  c.interfaces.push_back(control);
  for (int alt = 0; alt < kStreamingAlternateSettings; ++alt) {
    InterfaceDescriptor streaming = Interface(kStreamingInterface, static_cast<std::uint8_t>(alt), kSubclassStreaming);
    if (alt == 0) {
      streaming.extra = StreamingInterfaceDescriptors();
    } else {
      streaming.endpoints.push_back({kVideoEndpoint, kIsochronousAsync, VideoPacketSize(identity, alt), 1});
    }
    c.interfaces.push_back(streaming);
  }
  return WriteConfigurationDescriptor(c);
}

}  // namespace sim::zentra5
