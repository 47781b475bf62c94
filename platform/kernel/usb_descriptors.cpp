/*
 * Converts USB device and configuration descriptors between structs and the little-endian bytes of
 * the wire format. The configuration writer flattens the tree of interfaces and endpoints and
 * computes counts and lengths from it; the parser rebuilds the tree in one pass, in which position
 * decides what a descriptor belongs to. Descriptors without a struct of their own are kept as raw
 * bytes in extra. Input that fails a length or type check yields nullopt instead of a partial
 * result.
 */
#include <set>

#include "kernel/usb.h"

namespace kernel::usb {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Does no bounds check, so callers must first make sure that at + 1 lies inside b.
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

std::uint8_t ConfigurationDescriptor::NumInterfaces() const {
  std::set<std::uint8_t> numbers;
  // Alternate settings share an interface number and count once: settings 0/0, 1/0 and 1/1 give 2.
  for (const InterfaceDescriptor& i : interfaces) numbers.insert(i.bInterfaceNumber);
  return static_cast<std::uint8_t>(numbers.size());
}

std::vector<std::uint8_t> WriteDeviceDescriptor(const DeviceDescriptor& d) {
  std::vector<std::uint8_t> out = {kDeviceDescriptorSize, kDescriptorDevice};
  Put16(out, d.bcdUSB);
  out.insert(out.end(), {d.bDeviceClass, d.bDeviceSubClass, d.bDeviceProtocol, d.bMaxPacketSize0});
  Put16(out, d.idVendor);
  Put16(out, d.idProduct);
  Put16(out, d.bcdDevice);
  out.insert(out.end(), {d.iManufacturer, d.iProduct, d.iSerialNumber, d.bNumConfigurations});
  return out;
}

std::vector<std::uint8_t> WriteConfigurationDescriptor(const ConfigurationDescriptor& c) {
  // The two zeros hold the place of the total length, which is known only once everything is
  // appended.
  std::vector<std::uint8_t> out = {kConfigurationDescriptorSize, kDescriptorConfiguration, 0, 0,
                                   c.NumInterfaces(), c.bConfigurationValue, c.iConfiguration,
                                   c.bmAttributes, c.MaxPower};
  out.insert(out.end(), c.extra.begin(), c.extra.end());
  for (const InterfaceDescriptor& i : c.interfaces) {
    out.insert(out.end(), {kInterfaceDescriptorSize, kDescriptorInterface, i.bInterfaceNumber,
                           i.bAlternateSetting, static_cast<std::uint8_t>(i.endpoints.size()),
                           i.bInterfaceClass, i.bInterfaceSubClass, i.bInterfaceProtocol,
                           i.iInterface});
    out.insert(out.end(), i.extra.begin(), i.extra.end());
    for (const EndpointDescriptor& e : i.endpoints) {
      out.insert(out.end(), {kEndpointDescriptorSize, kDescriptorEndpoint, e.bEndpointAddress,
                             e.bmAttributes});
      Put16(out, e.wMaxPacketSize);
      out.push_back(e.bInterval);
      out.insert(out.end(), e.extra.begin(), e.extra.end());
    }
  }
  // For one interface with two endpoints and no extra bytes the total is 9 + 9 + 7 + 7 = 32,
  // stored as 0x20, 0x00.
  out[2] = static_cast<std::uint8_t>(out.size() & 0xFF);
  out[3] = static_cast<std::uint8_t>(out.size() >> 8);
  return out;
}

std::optional<DeviceDescriptor> ParseDeviceDescriptor(std::span<const std::uint8_t> b) {
  if (b.size() < kDeviceDescriptorSize || b[0] != kDeviceDescriptorSize ||
      b[1] != kDescriptorDevice) {
    return std::nullopt;
  }
  DeviceDescriptor d;
  d.bcdUSB = Get16(b, 2);
  d.bDeviceClass = b[4];
  d.bDeviceSubClass = b[5];
  d.bDeviceProtocol = b[6];
  d.bMaxPacketSize0 = b[7];
  d.idVendor = Get16(b, 8);
  d.idProduct = Get16(b, 10);
  d.bcdDevice = Get16(b, 12);
  d.iManufacturer = b[14];
  d.iProduct = b[15];
  d.iSerialNumber = b[16];
  d.bNumConfigurations = b[17];
  return d;
}

std::optional<ConfigurationDescriptor> ParseConfigurationDescriptor(
    std::span<const std::uint8_t> b) {
  if (b.size() < kConfigurationDescriptorSize || b[0] < kConfigurationDescriptorSize ||
      b[1] != kDescriptorConfiguration) {
    return std::nullopt;
  }
  const std::size_t total = Get16(b, 2);
  // Bytes past total are ignored, but a buffer holding only the first 9 bytes of a 32-byte
  // configuration is refused.
  if (total < b[0] || total > b.size()) return std::nullopt;
  ConfigurationDescriptor c;
  c.bConfigurationValue = b[5];
  c.iConfiguration = b[6];
  c.bmAttributes = b[7];
  c.MaxPower = b[8];
  std::size_t at = b[0];
  InterfaceDescriptor* current = nullptr;
  EndpointDescriptor* lastEndpoint = nullptr;  // of the current interface
  while (at < total) {
    if (total - at < 2) return std::nullopt;
    const std::size_t length = b[at];
    const std::uint8_t type = b[at + 1];
    // A length below 2 would not cover the header just read, and 0 would keep the loop from
    // advancing.
    if (length < 2 || length > total - at) return std::nullopt;
    std::span<const std::uint8_t> d = b.subspan(at, length);
    if (type == kDescriptorInterface) {
      if (length < kInterfaceDescriptorSize) return std::nullopt;
      InterfaceDescriptor i;
      i.bInterfaceNumber = d[2];
      i.bAlternateSetting = d[3];
      i.bInterfaceClass = d[5];
      i.bInterfaceSubClass = d[6];
      i.bInterfaceProtocol = d[7];
      i.iInterface = d[8];
      c.interfaces.push_back(std::move(i));
      // push_back may move the elements, so the pointer is taken anew; clearing lastEndpoint keeps
      // the next unknown descriptor from going to the previous interface's endpoint.
      current = &c.interfaces.back();
      lastEndpoint = nullptr;
    } else if (type == kDescriptorEndpoint) {
      if (length < kEndpointDescriptorSize || !current) return std::nullopt;
      EndpointDescriptor e;
      e.bEndpointAddress = d[2];
      e.bmAttributes = d[3];
      e.wMaxPacketSize = Get16(d, 4);
      e.bInterval = d[6];
      current->endpoints.push_back(e);
      lastEndpoint = &current->endpoints.back();
    } else if (type == kDescriptorInterfaceAssociation || !current) {
      // An association precedes the interfaces it groups, so it is kept with the configuration
      // rather than with the interface before it; WriteConfigurationDescriptor emits it ahead of
      // the first interface.
      c.extra.insert(c.extra.end(), d.begin(), d.end());
    } else if (lastEndpoint) {
      lastEndpoint->extra.insert(lastEndpoint->extra.end(), d.begin(), d.end());
    } else {
      current->extra.insert(current->extra.end(), d.begin(), d.end());
    }
    at += length;
  }
  return c;
}

}  // namespace kernel::usb
