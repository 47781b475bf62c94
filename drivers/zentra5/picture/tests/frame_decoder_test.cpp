// Decoding of camera frames: the camera's own tables for every frame, no decoding without them,
// and the rest of the picture left empty where the scan ends early or meets a code in no table.
#include "drivers/zentra5/picture/frame_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drivers/usbcamera/jpeg/tests/bit_test_writer.h"
#include "drivers/zentra5/picture/tests/camera_frames.h"

namespace zentra5::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using usbcamera::jpeg::DecodeResult;
using usbcamera::jpeg::JpegDecoder;
using usbcamera::jpeg::testing::BitWriter;
using testing::CameraFrame;
using testing::Filled;

// One 16 x 8 MCU, DC only, 32 bits: Y0 DC +10 (code 110, bits 1010, end of block 1010), Y1 +1
// (01 1, 1010), Cb +1 (10 1, 00), Cr -7 (1110 000, 00). With every entry 8 a DC value d gives the
// samples 128 + d: Y 138 and 139, Cb 129, Cr 121.
BitWriter& FirstMcu(BitWriter& w) { return w.Bits("110 1010 1010").Bits("01 1 1010").Bits("10 1 00").Bits("1110 000 00"); }
// A second MCU of differences 0 keeps the predictions: 139, 139, 129, 121.
BitWriter& SecondMcu(BitWriter& w) { return w.Bits("00 1010").Bits("00 1010").Bits("0 00").Bits("0 00"); }

Bytes TwoMcus() {
  BitWriter w;
  SecondMcu(FirstMcu(w));
  return w.Finish();
}

// The samples of each block of a 32 x 8 picture: Y0 Y1 of both MCUs, then Cb and Cr of both.
struct Blocks {
  int y[4], cb[2], cr[2];
};

// The block's samples if they all agree, else -1.
int Flat(const Bytes& planes, std::size_t first, int stride, int width) {
  const int value = planes[first];
  for (int row = 0; row < 8; ++row) {
    for (int x = 0; x < width; ++x) {
      if (planes[first + row * stride + x] != value) return -1;
    }
  }
  return value;
}

Blocks Read(const Bytes& planes) {
  Blocks b{};
  for (int i = 0; i < 4; ++i) b.y[i] = Flat(planes, i * 8, 32, 8);
  for (int i = 0; i < 2; ++i) {
    b.cb[i] = Flat(planes, 256 + i * 8, 16, 8);
    b.cr[i] = Flat(planes, 384 + i * 8, 16, 8);
  }
  return b;
}

void ExpectBlocks(const Bytes& planes, const Blocks& expected) {
  const Blocks got = Read(planes);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got.y[i], expected.y[i]) << "Y block " << i;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(got.cb[i], expected.cb[i]) << "Cb block " << i;
    EXPECT_EQ(got.cr[i], expected.cr[i]) << "Cr block " << i;
  }
}

class FrameDecoding : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(decoder.SetFrameInformation(32, 8)); }

  DecodeResult Decode(CameraQuantTables& tables, const Bytes& frame) {
    planes.assign(decoder.OutputSize(), 0xA5);
    return DecodeCameraFrame(decoder, tables, frame, planes);
  }

  JpegDecoder decoder = MakeFrameDecoder();
  CameraQuantTables tables;
  Bytes planes;
};

TEST_F(FrameDecoding, EachFrameDecodesWithItsOwnTablesWhicheverEntryChanged) {
  ASSERT_EQ(Decode(tables, CameraFrame(Filled(8), Filled(8), TwoMcus())), DecodeResult::kOk);
  ExpectBlocks(planes, {{138, 139, 139, 139}, {129, 129}, {121, 121}});
  // Only the DC entries differ from the first frame's tables, not byte 370 (entry 11).
  testing::Table luminance = Filled(8), chrominance = Filled(8);
  luminance[0] = 16;
  chrominance[0] = 24;
  ASSERT_EQ(Decode(tables, CameraFrame(luminance, chrominance, TwoMcus())), DecodeResult::kOk);
  ExpectBlocks(planes, {{148, 150, 150, 150}, {131, 131}, {107, 107}});
}

TEST_F(FrameDecoding, TablesStayWithTheirCameraAcrossOneDecoder) {
  CameraQuantTables other;
  testing::Table coarse = Filled(8);
  coarse[0] = 16;
  const Bytes fine = CameraFrame(Filled(8), Filled(8), TwoMcus());
  const Bytes rough = CameraFrame(coarse, Filled(8), TwoMcus());
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Decode(tables, fine), DecodeResult::kOk);
    EXPECT_EQ(planes[0], 138);
    ASSERT_EQ(Decode(other, rough), DecodeResult::kOk);
    EXPECT_EQ(planes[0], 148);
  }
}

TEST_F(FrameDecoding, AFrameWithoutItsTablesInPlaceIsNotDecodedWithTheTablesHeld) {
  const std::function<void(Bytes&)> spoils[] = {
      [](Bytes& f) { f[kQuantSegmentAt + 1] = 0xDD; },
      [](Bytes& f) { f[kChrominanceIdAt] = 0x11; },
      [](Bytes& f) { f[kLuminanceTableAt + 11] = 0; },
      [](Bytes& f) { f[kChrominanceTableAt + 5] = 0; },
  };
  for (const auto& spoil : spoils) {
    ASSERT_EQ(Decode(tables, CameraFrame(Filled(8), Filled(8), TwoMcus())), DecodeResult::kOk);
    Bytes frame = CameraFrame(Filled(8), Filled(8), TwoMcus());
    spoil(frame);
    EXPECT_EQ(Decode(tables, frame), DecodeResult::kNoTables);
    EXPECT_EQ(planes, Bytes(planes.size(), 0xA5));  // nothing decoded
    tables.Clear();  // stream start: nothing held at all
    EXPECT_EQ(Decode(tables, frame), DecodeResult::kNoTables);
  }
}

TEST_F(FrameDecoding, WhereTheScanEndsOrMeetsAnUnknownCodeTheRemainingBlocksAreEmpty) {
  struct Case {
    const char* what;
    std::function<Bytes()> scan;
    DecodeResult result;
    Blocks blocks;  // -1: not examined
  };
  const Case cases[] = {
      {"the scan ends on a byte boundary after one MCU",
       [] {
         BitWriter w;
         return FirstMcu(w).Finish();
       },
       DecodeResult::kOk, {{138, 139, 128, 128}, {129, 128}, {121, 128}}},
      {"the scan ends in fill bits after the first block",
       [] {
         BitWriter w;
         return w.Bits("110 1010 1010").Finish();
       },
       DecodeResult::kOk, {{138, 128, 128, 128}, {128, 128}, {128, 128}}},
      {"a luminance DC code in no table in the second block",
       [] {
         BitWriter w;
         return w.Bits("110 1010 1010").Bits("1111 1111 1").Finish();
       },
       DecodeResult::kOk, {{138, 128, 128, 128}, {128, 128}, {128, 128}}},
      {"an unknown code far from the end marker",
       [] {
         BitWriter w;
         w.Bits("110 1010 1010").Bits("1111 1111 1");
         for (int i = 0; i < 40; ++i) w.Bits("0101 0101");
         return w.Finish();
       },
       DecodeResult::kNoEndMarker, {{138, 128, 128, 128}, {128, 128}, {128, 128}}},
      {"the scan ends without the end marker",
       [] {
         BitWriter w;
         return FirstMcu(w).Finish(false);
       },
       DecodeResult::kNoEndMarker, {{138, 139, 128, 128}, {129, 128}, {121, 128}}},
      {"the whole scan, then another byte before the end marker",
       [] {
         Bytes scan = TwoMcus();
         scan.insert(scan.end() - 2, 0x00);
         return scan;
       },
       DecodeResult::kNoEndMarker, {{138, 139, 139, 139}, {129, 129}, {121, 121}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tables.Clear();
    EXPECT_EQ(Decode(tables, CameraFrame(Filled(8), Filled(8), c.scan())), c.result);
    ExpectBlocks(planes, c.blocks);
  }
}

TEST_F(FrameDecoding, AFrameEndingBeforeItsScanFails) {
  Bytes frame = CameraFrame(Filled(8), Filled(8), {});
  frame.resize(kScanAt - 1);
  EXPECT_EQ(Decode(tables, frame), DecodeResult::kDataEnded);
  frame.resize(kScanAt);
  EXPECT_NE(Decode(tables, frame), DecodeResult::kOk);
}

}  // namespace
}  // namespace zentra5::picture
