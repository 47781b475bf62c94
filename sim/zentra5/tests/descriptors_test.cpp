/*
 * Builds the camera's descriptors as bytes and reads them back through the parser, as a host does
 * when the camera is plugged in. The parser leaves class-specific descriptors as raw bytes in
 * `extra`; ClassDescriptors splits those by subtype, and the tests then read fields at fixed
 * offsets with Le16 and Le32. Lengths, counts and ids are checked against each other, because a
 * host finds its way from one descriptor to the next by them.
 */
#include "sim/zentra5/descriptors.h"

#include <gtest/gtest.h>

#include <map>

#include "kernel/usb.h"

namespace sim::zentra5 {
namespace {

using namespace kernel::usb;

// The class-specific descriptors of a block, split by their own lengths: subtype -> bodies.
std::multimap<int, std::vector<std::uint8_t>> ClassDescriptors(const std::vector<std::uint8_t>& block) {
  // A multimap, since a subtype can occur more than once, as the frame descriptors do. Entries
  // with equal keys keep the order they were added in.
  std::multimap<int, std::vector<std::uint8_t>> found;
  for (std::size_t at = 0; at < block.size();) {
    // The length byte counts itself, the type and the subtype, so 3 is the least it can be.
    const std::size_t length = block[at];
    EXPECT_GE(length, 3u);
    EXPECT_EQ(block[at + 1], 0x24) << "class-specific interface descriptor";
    // A length of 0 would leave `at` where it is and loop forever, and one that is too long would
    // copy past the end. What was found before the bad descriptor is still returned.
    if (length < 3 || at + length > block.size()) {
      ADD_FAILURE() << "descriptor at " << at << " runs past its block";
      break;
    }
    found.emplace(block[at + 2], std::vector<std::uint8_t>(block.begin() + static_cast<std::ptrdiff_t>(at),
                                                           block.begin() + static_cast<std::ptrdiff_t>(at + length)));
    at += length;
  }
  return found;
}

// USB fields are little-endian: the bytes 00 01 read as 0x0100.
int Le16(const std::vector<std::uint8_t>& d, std::size_t at) { return d[at] | d[at + 1] << 8; }
// Joins two 16-bit halves, the low one first: 00 60 09 00 gives 0x6000 and 0x0009, together
// 0x00096000 or 614400.
std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint32_t>(Le16(d, at) | Le16(d, at + 2) << 16);
}

TEST(Zentra5Descriptors, DeviceDescribesItsFunctionsByAssociation) {
  const std::optional<DeviceDescriptor> device = ParseDeviceDescriptor(DeviceDescriptorBytes({kFamilyVendorId, 0x0507}));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->idVendor, kFamilyVendorId);
  EXPECT_EQ(device->idProduct, 0x0507);
  // These three values together tell a host to look for interface associations in the
  // configuration, instead of taking each interface for a function of its own.
  EXPECT_EQ(device->bDeviceClass, 0xEF);
  EXPECT_EQ(device->bDeviceSubClass, 0x02);
  EXPECT_EQ(device->bDeviceProtocol, 0x01);
}

TEST(Zentra5Descriptors, ConfigurationHoldsTheVideoFunction) {
  const std::vector<std::uint8_t> bytes = ConfigurationDescriptorBytes({});
  const std::optional<ConfigurationDescriptor> c = ParseConfigurationDescriptor(bytes);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->NumInterfaces(), 2);
  // The association joins interfaces 0 and 1 as one video function.
  EXPECT_EQ(c->extra, (std::vector<std::uint8_t>{8, 11, 0, 2, 0x0E, 0x03, 0, 2}));
  // The list has an entry for each alternate setting, not for each interface: one for control,
  // then all the settings of streaming. NumInterfaces() still counts 2.
  ASSERT_EQ(c->interfaces.size(), 1u + kStreamingAlternateSettings);

  const InterfaceDescriptor& control = c->interfaces[0];
  EXPECT_EQ(control.bInterfaceNumber, kControlInterface);
  EXPECT_EQ(control.bInterfaceClass, 0x0E);
  EXPECT_EQ(control.bInterfaceSubClass, 1);
  ASSERT_EQ(control.endpoints.size(), 1u);
  EXPECT_EQ(control.endpoints[0].bEndpointAddress, kStatusEndpoint);
  EXPECT_EQ(control.endpoints[0].Type(), EndpointType::Interrupt);
  EXPECT_EQ(control.endpoints[0].extra.size(), 5u);

  // Starts below any size, so setting 1 always passes; from there each setting must be larger than
  // the one before, and a host can take the first that is large enough.
  int previous = -1;
  for (int alt = 0; alt < kStreamingAlternateSettings; ++alt) {
    const InterfaceDescriptor& streaming = c->interfaces[static_cast<std::size_t>(1 + alt)];
    EXPECT_EQ(streaming.bInterfaceNumber, kStreamingInterface);
    EXPECT_EQ(streaming.bAlternateSetting, alt);
    EXPECT_EQ(streaming.bInterfaceSubClass, 2);
    if (alt == 0) {
      EXPECT_TRUE(streaming.endpoints.empty()) << "setting 0 takes no bandwidth";
      continue;
    }
    ASSERT_EQ(streaming.endpoints.size(), 1u);
    const EndpointDescriptor& e = streaming.endpoints[0];
    EXPECT_EQ(e.bEndpointAddress, kVideoEndpoint);
    EXPECT_EQ(e.Type(), EndpointType::Isochronous);
    EXPECT_GT(e.wMaxPacketSize, previous) << "setting " << alt;
    // 1023 bytes is the most a full-speed isochronous packet can carry.
    EXPECT_LE(e.wMaxPacketSize, 1023);
    previous = e.wMaxPacketSize;
  }
}

TEST(Zentra5Descriptors, ControlInterfaceChainsTerminalUnitsAndOutput) {
  const ConfigurationDescriptor c = *ParseConfigurationDescriptor(ConfigurationDescriptorBytes({}));
  const std::vector<std::uint8_t>& block = c.interfaces[0].extra;
  const auto found = ClassDescriptors(block);
  ASSERT_EQ(found.count(0x01), 1u);
  const std::vector<std::uint8_t>& header = found.find(0x01)->second;
  EXPECT_EQ(Le16(header, 3), 0x0100);
  EXPECT_EQ(Le16(header, 5), static_cast<int>(block.size())) << "the header counts the whole block";
  EXPECT_EQ(Le32(header, 7), kClockFrequency);
  EXPECT_EQ(header[11], 1);
  // The control header names the streaming interface that belongs to it; byte 11 is how many such
  // numbers follow.
  EXPECT_EQ(header[12], kStreamingInterface);

  ASSERT_EQ(found.count(0x02), 1u);
  const std::vector<std::uint8_t>& camera = found.find(0x02)->second;
  EXPECT_EQ(camera[3], kCameraTerminal);
  EXPECT_EQ(Le16(camera, 4), 0x0201);
  // Byte 14 is the size of the control bitmap that ends the descriptor, so the total length
  // depends on it.
  ASSERT_EQ(camera.size(), 15u + camera[14]);
  // Bit n stands for selector n + 1 here: 0x0A has bits 1 and 3, the selectors 2 and 4.
  EXPECT_EQ(camera[15] & 0x0A, 0x0A) << "auto-exposure mode and absolute exposure time";

  ASSERT_EQ(found.count(0x05), 1u);
  const std::vector<std::uint8_t>& processing = found.find(0x05)->second;
  EXPECT_EQ(processing[3], kProcessingUnit);
  // Each unit names the entity it takes its input from. Followed backwards, the chain is output
  // terminal, extension unit, processing unit, camera terminal; one wrong id breaks the path.
  EXPECT_EQ(processing[4], kCameraTerminal);
  // Eight fixed bytes, the bitmap and a one-byte string index.
  ASSERT_EQ(processing.size(), 9u + processing[7]);
  const int controls = processing[8] | processing[9] << 8;
  // Unlike the camera terminal's, these bits do not follow the selector numbers: hue is bit 2 but
  // selector 6.
  for (int bit : {0, 1, 2, 3, 4, 5, 8, 10}) EXPECT_TRUE(controls & (1 << bit)) << bit;

  ASSERT_EQ(found.count(0x06), 1u);
  const std::vector<std::uint8_t>& extension = found.find(0x06)->second;
  EXPECT_EQ(extension[3], kExtensionUnit);
  EXPECT_EQ(extension[21], 1) << "one input pin";
  EXPECT_EQ(extension[22], kProcessingUnit);
  ASSERT_EQ(extension.size(), 24u + 1 + extension[23]);
  // 0x0D is binary 1101, bits 0, 2 and 3, again one below the selectors.
  EXPECT_EQ(extension[24], 0x0D) << "selectors 1, 3 and 4";

  ASSERT_EQ(found.count(0x03), 1u);
  const std::vector<std::uint8_t>& output = found.find(0x03)->second;
  EXPECT_EQ(output[3], kOutputTerminal);
  EXPECT_EQ(Le16(output, 4), 0x0101);
  EXPECT_EQ(output[7], kExtensionUnit);
}

TEST(Zentra5Descriptors, StreamingInterfaceOffersOneMjpegFormatOfTwoFrames) {
  const ConfigurationDescriptor c = *ParseConfigurationDescriptor(ConfigurationDescriptorBytes({}));
  // Entry 1 is the streaming interface's setting 0, which carries the format and frame
  // descriptors.
  const std::vector<std::uint8_t>& block = c.interfaces[1].extra;
  const auto found = ClassDescriptors(block);
  ASSERT_EQ(found.count(0x01), 1u);
  const std::vector<std::uint8_t>& input = found.find(0x01)->second;
  EXPECT_EQ(input[3], 1) << "formats";
  EXPECT_EQ(Le16(input, 4), static_cast<int>(block.size()));
  EXPECT_EQ(input[6], kVideoEndpoint);
  EXPECT_EQ(input[8], kOutputTerminal);

  ASSERT_EQ(found.count(0x06), 1u);
  // Subtype numbers depend on the interface: 0x06 is an MJPEG format here but an extension unit on
  // the control interface.
  const std::vector<std::uint8_t>& format = found.find(0x06)->second;
  EXPECT_EQ(format[3], 1);
  EXPECT_EQ(format[4], 2) << "frames";
  EXPECT_EQ(format[6], 1) << "default frame";

  ASSERT_EQ(found.count(0x07), 2u);
  struct Expected { int index, width, height; std::uint32_t buffer; };
  // The buffer allows two bytes for each pixel: 640 x 480 x 2 = 614400.
  const Expected expected[] = {{1, 640, 480, 614400}, {2, 320, 240, 153600}};
  // Walks the two frames in the order they stand in the block, so frame 1 must come first.
  auto frame = found.equal_range(0x07).first;
  for (const Expected& e : expected) {
    const std::vector<std::uint8_t>& d = (frame++)->second;
    EXPECT_EQ(d[3], e.index);
    EXPECT_EQ(Le16(d, 5), e.width);
    EXPECT_EQ(Le16(d, 7), e.height);
    EXPECT_EQ(Le32(d, 17), e.buffer);
    EXPECT_EQ(MaxVideoFrameSize(e.index), e.buffer);
    EXPECT_EQ(Le32(d, 21), kFrameInterval);
    // One discrete interval is offered, and it has to be the same as the default.
    EXPECT_EQ(d[25], 1);
    EXPECT_EQ(Le32(d, 26), kFrameInterval);
  }
}

TEST(Zentra5Descriptors, AFaultyCameraDeclaresPacketSizeZero) {
  CameraIdentity faulty;
  faulty.zeroPacketSizes = true;
  const ConfigurationDescriptor c = *ParseConfigurationDescriptor(ConfigurationDescriptorBytes(faulty));
  // Starts at 2 because entry 0 is the control interface and entry 1 is setting 0, which has no
  // endpoint to look at.
  for (std::size_t i = 2; i < c.interfaces.size(); ++i) EXPECT_EQ(c.interfaces[i].endpoints.at(0).wMaxPacketSize, 0);
}

}  // namespace
}  // namespace sim::zentra5
