/*
 * Builds a complete JPEG image by appending its segments in order, padding the comment so that the
 * tables, headers and scan land at the positions the header declares. The asserts check those
 * positions, so a segment that changes length has to be balanced elsewhere.
 */
#include "sim/zentra5/jpeg_frame.h"

#include <algorithm>
#include <cassert>

#include "drivers/usbcamera/jpeg/quant_sets.h"
#include "sim/zentra3/frames/jpeg_encoder.h"

namespace sim::zentra5 {
namespace {

// JPEG stores its 16-bit values high byte first.
void Put16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
}

}  // namespace

QuantTables DefaultQuantTables() {
  // The base tables of the family's chips.
  return {::usbcamera::jpeg::LuminanceBase(), ::usbcamera::jpeg::ChrominanceBase()};
}

std::vector<std::uint8_t> EncodeFrame(const sim::zentra3::YuvPicture& picture, const QuantTables& tables) {
  std::vector<std::uint8_t> frame = {0xFF, 0xD8};
  // APP0: JFIF 1.1, no density, no thumbnail.
  frame.insert(frame.end(), {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  // A comment segment fills the room up to the quantisation tables.
  const std::size_t commentLength = kQuantSegmentAt - frame.size() - 2;
  frame.insert(frame.end(), {0xFF, 0xFE});
  // The length counts its own two bytes but not the marker: 354 - 20 - 2 = 332, which leaves 330
  // spaces after it.
  Put16(frame, commentLength);
  frame.resize(kQuantSegmentAt, ' ');
  // Length 0x84 is 132: two length bytes and two tables of 1 + 64 bytes.
  frame.insert(frame.end(), {0xFF, 0xDB, 0x00, 0x84, 0x00});
  frame.insert(frame.end(), tables.luminance.begin(), tables.luminance.end());
  frame.push_back(0x01);
  frame.insert(frame.end(), tables.chrominance.begin(), tables.chrominance.end());
  assert(frame.size() == kFrameHeaderAt);
  frame.insert(frame.end(), {0xFF, 0xC0, 0x00, 0x11, 0x08});
  Put16(frame, static_cast<std::size_t>(picture.height));
  Put16(frame, static_cast<std::size_t>(picture.width));
  // Each component is an id, its sampling and its table number; 0x21 gives Y twice the horizontal
  // samples of Cb and Cr.
  frame.insert(frame.end(), {0x03, 0x01, 0x21, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
  assert(frame.size() == kScanHeaderAt);
  frame.insert(frame.end(), {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});
  assert(frame.size() == kScanAt);
  // The scan must be coded with the very tables written above, or a decoder would scale the
  // coefficients wrongly.
  const std::vector<std::uint8_t> scan = sim::zentra3::EncodeScan(picture, tables.luminance, tables.chrominance);
  frame.insert(frame.end(), scan.begin(), scan.end());
  frame.push_back(0xFF);
  frame.push_back(0xD9);
  return frame;
}

}  // namespace sim::zentra5
