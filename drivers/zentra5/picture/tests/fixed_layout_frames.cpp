/*
 * Builds frames in the camera's layout from encoded JPEG files, and turns such frames back into
 * files that an ordinary decoder reads. MakeCameraFrame encodes the picture, lifts out the frame
 * and scan headers with FindSegment, and sets them behind its own filler and quantisation
 * segments, followed by the coded data. ToJpegFile goes the other way by inserting a Huffman
 * segment.
 */
#include "drivers/zentra5/picture/tests/fixed_layout_frames.h"

#include <stdexcept>

#include "drivers/usbcamera/jpeg/huffman_spec.h"
#include "drivers/zentra5/picture/camera_frame.h"

namespace zentra5::picture::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// First byte after the quantisation segment: 354 + 2 marker bytes + length 132 = 488.
constexpr std::size_t kFrameHeaderAt = 488;

void PutSegment(Bytes& out, std::uint8_t marker, const Bytes& body) {
  // The length counts its own two bytes but not the marker: 130 bytes of ids and tables give 132,
  // sent high byte first as 00 84.
  const std::size_t length = body.size() + 2;
  out.insert(out.end(), {0xFF, marker, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)});
  out.insert(out.end(), body.begin(), body.end());
}

// The high four bits of `classAndId` are the class (0 DC, 1 AC), the low four the table id.
void PutHuffman(Bytes& body, std::uint8_t classAndId, const usbcamera::jpeg::HuffmanSpec& spec) {
  body.push_back(classAndId);
  body.insert(body.end(), spec.bits.begin(), spec.bits.end());
  body.insert(body.end(), spec.values.begin(), spec.values.end());
}

// The segment of `marker` in a JPEG file, whole (marker and length included), and where the data
// after it begin.
Bytes FindSegment(const Bytes& file, std::uint8_t marker, std::size_t* after) {
  // Starts behind FF D8, which has no length field. The walk goes from segment to segment, so a
  // marker has to come before the coded data, which has no such structure.
  std::size_t position = 2;
  while (position + 4 <= file.size() && file[position] == 0xFF) {
    const std::size_t length = std::size_t{file[position + 2]} << 8 | file[position + 3];
    if (file[position + 1] == marker) {
      *after = position + 2 + length;
      return Bytes(file.begin() + static_cast<std::ptrdiff_t>(position), file.begin() + static_cast<std::ptrdiff_t>(*after));
    }
    position += 2 + length;
  }
  throw std::runtime_error("segment missing from the JPEG file");
}

}  // namespace

Bytes MakeCameraFrame(const RgbPicture& picture, const QuantTable& luminance, const QuantTable& chrominance) {
  const Bytes file = usbcamera::jpeg::testing::EncodeWithTables(picture, luminance, chrominance);
  std::size_t afterFrameHeader = 0, afterScanHeader = 0;
  const Bytes frameHeader = FindSegment(file, 0xC0, &afterFrameHeader);
  const Bytes scanHeader = FindSegment(file, 0xDA, &afterScanHeader);

  Bytes frame = {0xFF, 0xD8};
  PutSegment(frame, 0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
  // A comment fills the room up to the quantisation segment.
  PutSegment(frame, 0xFE, Bytes(kQuantSegmentAt - frame.size() - 4, 0x20));
  Bytes tables = {0x00};
  tables.insert(tables.end(), luminance.begin(), luminance.end());
  tables.push_back(0x01);
  tables.insert(tables.end(), chrominance.begin(), chrominance.end());
  PutSegment(frame, 0xDB, tables);
  frame.insert(frame.end(), frameHeader.begin(), frameHeader.end());
  frame.insert(frame.end(), scanHeader.begin(), scanHeader.end());
  // With three components the frame header takes 19 bytes and the scan header 14, so 488 + 33 =
  // 521; headers of another size would move the scan.
  if (frame.size() != kScanAt) throw std::runtime_error("the headers do not fill the camera's layout");
  frame.insert(frame.end(), file.begin() + static_cast<std::ptrdiff_t>(afterScanHeader), file.end());
  return frame;
}

Bytes ToJpegFile(const Bytes& frame) {
  if (frame.size() < kScanAt) throw std::runtime_error("camera frame too short");
  Bytes huffman;
  PutHuffman(huffman, 0x00, usbcamera::jpeg::DcLuminanceSpec());
  PutHuffman(huffman, 0x10, usbcamera::jpeg::AcLuminanceSpec());
  PutHuffman(huffman, 0x01, usbcamera::jpeg::DcChrominanceSpec());
  PutHuffman(huffman, 0x11, usbcamera::jpeg::AcChrominanceSpec());
  // The split is at a fixed offset, so the frame must keep the layout above. The tables go in
  // ahead of the scan that needs them.
  Bytes file(frame.begin(), frame.begin() + kFrameHeaderAt);
  PutSegment(file, 0xC4, huffman);
  file.insert(file.end(), frame.begin() + kFrameHeaderAt, frame.end());
  return file;
}

}  // namespace zentra5::picture::testing
