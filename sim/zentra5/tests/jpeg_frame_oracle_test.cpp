// The camera's frames read by libjpeg-turbo, given the chip's built-in Huffman tables that the
// frames leave out.
#include <gtest/gtest.h>

#include <cmath>

#include "drivers/usbcamera/jpeg/huffman_spec.h"
#include "drivers/usbcamera/jpeg/tests/camera_frame_maker.h"
#include "sim/zentra3/frames/scene.h"
#include "sim/zentra5/jpeg_frame.h"

namespace sim::zentra5 {
namespace {

namespace jpeg = ::usbcamera::jpeg;

// The frame as a file: a DHT segment with the four built-in tables before the scan header.
std::vector<std::uint8_t> WithHuffmanTables(const std::vector<std::uint8_t>& frame) {
  // The marker, then two bytes kept free for the length, which is known only once the tables are
  // in.
  std::vector<std::uint8_t> segment = {0xFF, 0xC4, 0, 0};
  // The high half of the id is the class, 0 for DC and 1 for AC, and the low half is the table
  // number the scan refers to, so 0x11 is AC table 1.
  const struct { std::uint8_t id; const jpeg::HuffmanSpec& spec; } tables[] = {
      {0x00, jpeg::DcLuminanceSpec()}, {0x10, jpeg::AcLuminanceSpec()},
      {0x01, jpeg::DcChrominanceSpec()}, {0x11, jpeg::AcChrominanceSpec()}};
  for (const auto& t : tables) {
    segment.push_back(t.id);
    // First how many codes there are of each length, then the symbols in code order.
    segment.insert(segment.end(), t.spec.bits.begin(), t.spec.bits.end());
    segment.insert(segment.end(), t.spec.values.begin(), t.spec.values.end());
  }
  // The length is big-endian and counts its own two bytes but not the marker, hence size - 2.
  segment[2] = static_cast<std::uint8_t>((segment.size() - 2) >> 8);
  segment[3] = static_cast<std::uint8_t>((segment.size() - 2) & 0xFF);
  // The tables go in front of the scan header, since a decoder needs them before the first coded
  // data.
  std::vector<std::uint8_t> file(frame.begin(), frame.begin() + kScanHeaderAt);
  file.insert(file.end(), segment.begin(), segment.end());
  file.insert(file.end(), frame.begin() + kScanHeaderAt, frame.end());
  return file;
}

// `b` must have at least as many values as `a`. The subtraction is done in int, so a negative
// difference does not wrap.
double MeanAbsoluteError(const std::vector<std::uint8_t>& a, const std::uint8_t* b) {
  double total = 0;
  for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(a[i] - b[i]);
  return total / static_cast<double>(a.size());
}

TEST(Zentra5JpegFrameOracle, LibjpegReadsThePictureWithTheFramesTables) {
  QuantTables fine;
  fine.luminance.fill(2);
  fine.chrominance.fill(3);
  QuantTables coarse;
  coarse.luminance.fill(30);
  coarse.chrominance.fill(45);
  struct Case { int width, height; const QuantTables& tables; double largestError; };
  // The coarse tables must stay last, because the check after the loop looks at the error of the
  // last case.
  const Case cases[] = {{640, 480, DefaultQuantTables(), 3.0}, {320, 240, DefaultQuantTables(), 3.0},
                        {320, 240, fine, 1.0}, {640, 480, coarse, 12.0}};
  double previous = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", table entry " << int(c.tables.luminance[5]));
    const sim::zentra3::YuvPicture picture = sim::zentra3::StageMicrometerScene(c.width, c.height).Render(2);
    int warnings = 0;
    const jpeg::testing::Planes planes = jpeg::testing::ReferenceDecode(WithHuffmanTables(EncodeFrame(picture, c.tables)), &warnings);
    // libjpeg reports damaged data as warnings and still delivers a picture, so a low error alone
    // would not prove the frame well formed.
    EXPECT_EQ(warnings, 0);
    ASSERT_EQ(planes.y.size(), static_cast<std::size_t>(c.width * c.height));
    // Chroma is halved across but not down: 640 x 480 has 320 x 480 = 153600 values in each plane.
    ASSERT_EQ(planes.u.size(), static_cast<std::size_t>(c.width / 2 * c.height));
    const double error = MeanAbsoluteError(planes.y, picture.Y());
    EXPECT_LT(error, c.largestError);
    EXPECT_LT(MeanAbsoluteError(planes.u, picture.U()), c.largestError);
    EXPECT_LT(MeanAbsoluteError(planes.v, picture.V()), c.largestError);
    previous = error;
  }
  // A lower bound as well: were the tables passed in ignored, the coarse case could pass with a
  // small error.
  EXPECT_GT(previous, 1.0) << "coarse tables must show in the picture";
}

}  // namespace
}  // namespace sim::zentra5
