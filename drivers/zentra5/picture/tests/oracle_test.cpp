// Camera frames made from real pictures in the camera's layout, decoded as the driver decodes
// them, against libjpeg-turbo's decoding of the same frames made into JPEG files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "drivers/usbcamera/jpeg/quant_sets.h"
#include "drivers/zentra5/picture/camera_frame.h"
#include "drivers/zentra5/picture/frame_decoder.h"
#include "drivers/zentra5/picture/tests/fixed_layout_frames.h"

namespace zentra5::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using usbcamera::jpeg::DecodeResult;
using usbcamera::jpeg::testing::Planes;
using usbcamera::jpeg::testing::RgbPicture;

const RgbPicture& Picture(const std::string& name) {
  static std::map<std::string, RgbPicture> cache;
  auto found = cache.find(name);
  if (found == cache.end()) {
    found = cache.emplace(name, usbcamera::jpeg::testing::LoadPicture(std::string(ZENTRA5_TEST_PICTURES) + "/" + name))
                .first;
  }
  return found->second;
}

struct Tables {
  QuantTable luminance, chrominance;
};

// Entries from 4 to 255 over the block, unlike any built-in set. The built-in Huffman tables code
// DC differences of category 9 at most (|d| <= 511): below a DC entry of 4 a picture's DC steps
// (up to 2040) can have no code, and such a scan is one no camera sends (libjpeg-turbo's encoder
// writes the missing code as nothing, and the scan falls apart).
Tables Ramp() {
  Tables t;
  for (int k = 0; k < 64; ++k) {
    t.luminance[k] = static_cast<std::uint8_t>(4 + k * 251 / 63);
    t.chrominance[k] = static_cast<std::uint8_t>(255 - k * 3);
  }
  return t;
}
Tables Set(int index) {
  const usbcamera::jpeg::QuantSet set = usbcamera::jpeg::ComputeQuantSet(index);
  return {set.luminance, set.chrominance};
}
// No quantisation at all: codable with the built-in tables only for a picture of small steps
// (granite's); the reference's warning count tells if a picture is not.
Tables Ones() {
  Tables t;
  t.luminance.fill(1);
  t.chrominance.fill(1);
  return t;
}

Planes Reference(const Bytes& frame) {
  int warnings = -1;
  Planes planes = usbcamera::jpeg::testing::ReferenceDecode(testing::ToJpegFile(frame), &warnings);
  EXPECT_EQ(warnings, 0) << "libjpeg-turbo finds the scan corrupt: the tables let a coded value "
                            "out of the built-in Huffman tables' categories";
  return planes;
}

Bytes Joined(const Planes& p) {
  Bytes all = p.y;
  all.insert(all.end(), p.u.begin(), p.u.end());
  all.insert(all.end(), p.v.begin(), p.v.end());
  return all;
}

class Decoding {
 public:
  Decoding(int width, int height) { EXPECT_TRUE(decoder_.SetFrameInformation(width, height)); }
  DecodeResult Decode(CameraQuantTables& tables, const Bytes& frame, Bytes& planes) {
    planes.assign(decoder_.OutputSize(), 0);
    return DecodeCameraFrame(decoder_, tables, frame, planes);
  }

 private:
  usbcamera::jpeg::JpegDecoder decoder_ = MakeFrameDecoder();
};

struct OracleCase {
  const char* picture;
  const char* tables;
  Tables (*make)();
};

class FramesMatchLibjpeg : public ::testing::TestWithParam<OracleCase> {};

TEST_P(FramesMatchLibjpeg, PlanesAreByteForByteEqual) {
  const OracleCase c = GetParam();
  const RgbPicture& picture = Picture(c.picture);
  const Tables tables = c.make();
  const Bytes frame = testing::MakeCameraFrame(picture, tables.luminance, tables.chrominance);
  ASSERT_EQ(frame[kQuantSegmentAt], 0xFF);
  const Bytes expected = Joined(Reference(frame));
  Decoding decoding(picture.width, picture.height);
  CameraQuantTables held;
  Bytes planes;
  ASSERT_EQ(decoding.Decode(held, frame, planes), DecodeResult::kOk);
  ASSERT_EQ(planes.size(), expected.size());
  EXPECT_TRUE(planes == expected);
}

INSTANTIATE_TEST_SUITE_P(BothWindowsSeveralTables, FramesMatchLibjpeg,
                         ::testing::Values(OracleCase{"granite.jpg", "base", [] { return Set(3); }},
                                           OracleCase{"granite.jpg", "fine", [] { return Set(0); }},
                                           OracleCase{"granite.jpg", "ramp", Ramp},
                                           OracleCase{"granite.jpg", "ones", Ones},
                                           OracleCase{"rose.jpg", "coarse", [] { return Set(15); }},
                                           OracleCase{"rose.jpg", "ramp", Ramp},
                                           OracleCase{"rose.jpg", "base", [] { return Set(3); }}),
                         [](const ::testing::TestParamInfo<OracleCase>& info) {
                           return std::string(info.param.picture).substr(0, 4) + "_" + info.param.tables;
                         });

TEST(FrameTables, AFrameWhoseTablesDifferOnlyAwayFromByte370DecodesWithItsOwn) {
  const RgbPicture& picture = Picture("granite.jpg");
  const Tables first = Set(3);
  Tables second = first;
  second.luminance[1] = static_cast<std::uint8_t>(second.luminance[1] + 9);  // 11 is byte 370
  second.chrominance[20] = static_cast<std::uint8_t>(second.chrominance[20] + 30);
  ASSERT_EQ(second.luminance[11], first.luminance[11]);
  const Bytes a = testing::MakeCameraFrame(picture, first.luminance, first.chrominance);
  const Bytes b = testing::MakeCameraFrame(picture, second.luminance, second.chrominance);

  Decoding decoding(picture.width, picture.height);
  CameraQuantTables held;
  Bytes planes;
  ASSERT_EQ(decoding.Decode(held, a, planes), DecodeResult::kOk);
  ASSERT_EQ(decoding.Decode(held, b, planes), DecodeResult::kOk);
  const Bytes expected = Joined(Reference(b));
  EXPECT_TRUE(planes == expected);
  // With the first frame's tables the second would decode differently: the check has teeth.
  Bytes stale = b;
  std::copy(a.begin() + kLuminanceTableAt, a.begin() + kChrominanceTableAt + kTableEntries,
            stale.begin() + kLuminanceTableAt);
  CameraQuantTables fresh;
  ASSERT_EQ(decoding.Decode(fresh, stale, planes), DecodeResult::kOk);
  EXPECT_FALSE(planes == expected);
}

TEST(FrameTables, AScanCutShortKeepsItsDecodedMcusAndLeavesTheRestEmpty) {
  for (const char* name : {"granite.jpg", "rose.jpg"}) {
    SCOPED_TRACE(name);
    const RgbPicture& picture = Picture(name);
    const Tables tables = Set(3);
    const Bytes frame = testing::MakeCameraFrame(picture, tables.luminance, tables.chrominance);
    Decoding decoding(picture.width, picture.height);
    CameraQuantTables held;
    Bytes whole;
    ASSERT_EQ(decoding.Decode(held, frame, whole), DecodeResult::kOk);
    // Half the scan, then the end marker (a stuffed FF split from its 00 would end it just the same).
    Bytes cut(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(kScanAt + (frame.size() - kScanAt) / 2));
    if (cut.back() == 0xFF) cut.pop_back();
    cut.insert(cut.end(), {0xFF, 0xD9});
    Bytes planes;
    ASSERT_EQ(decoding.Decode(held, cut, planes), DecodeResult::kOk);
    // Each 16 x 8 MCU is the whole frame's, or empty (every sample 128), but for the one MCU in
    // which the data ran out; the empty ones follow the decoded ones.
    const int width = picture.width, height = picture.height;
    const std::size_t lumaBytes = static_cast<std::size_t>(width) * height;
    const auto mcuIs = [&](int mcu, const std::function<bool(std::size_t)>& same) {
      const int top = mcu / (width / 16) * 8, left = mcu % (width / 16) * 16;
      for (int row = top; row < top + 8; ++row) {
        for (int x = 0; x < 16; ++x) {
          if (!same(static_cast<std::size_t>(row) * width + left + x)) return false;
        }
        for (int x = 0; x < 8; ++x) {
          const std::size_t chroma = static_cast<std::size_t>(row) * (width / 2) + left / 2 + x;
          if (!same(lumaBytes + chroma) || !same(lumaBytes * 3 / 2 + chroma)) return false;
        }
      }
      return true;
    };
    const int mcus = width / 16 * (height / 8);
    int decoded = 0;
    while (decoded < mcus && mcuIs(decoded, [&](std::size_t i) { return planes[i] == whole[i]; })) ++decoded;
    EXPECT_GT(decoded, mcus / 4);
    EXPECT_LT(decoded, mcus);
    for (int mcu = decoded + 1; mcu < mcus; ++mcu) {
      ASSERT_TRUE(mcuIs(mcu, [&](std::size_t i) { return planes[i] == 128; })) << "MCU " << mcu;
    }
  }
}

}  // namespace
}  // namespace zentra5::picture
