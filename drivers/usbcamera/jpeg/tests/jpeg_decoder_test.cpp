#include "drivers/usbcamera/jpeg/jpeg_decoder.h"

#include "bit_test_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace usbcamera::jpeg {
namespace {

using testing::BitWriter;

// One 16 x 8 MCU with quantisation set 3 (luminance DC 4, chrominance DC 17):
// Y0 DC 10 (category 4, code 110, bits 1010) then end of block (1010);
// Y1 DC difference 0 (00), end of block; U DC difference 0 (0), end of block (00);
// V DC -3 (category 2, code 110, bits 00), end of block.
BitWriter OneMcu() {
  BitWriter writer;
  writer.Bits("110 1010 1010").Bits("00 1010").Bits("0 00").Bits("110 00 00");
  return writer;
}

std::vector<std::uint8_t> DecodeOk(JpegDecoder& decoder, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> planes(decoder.OutputSize(), 0);
  EXPECT_EQ(decoder.DecodeFrame(data, planes), DecodeResult::kOk);
  return planes;
}

TEST(JpegDecoder, DcOnlyMcuGivesFlatBlocksInEachPlane) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  ASSERT_EQ(decoder.OutputSize(), 16u * 8 * 2);
  const std::vector<std::uint8_t> planes = DecodeOk(decoder, OneMcu().Finish());
  // A DC coefficient c shifts the block by c x q / 8: 40 / 8 = 5, -51 / 8 = -6.375.
  for (int i = 0; i < 128; ++i) ASSERT_EQ(planes[i], 133) << i;        // Y, both blocks
  for (int i = 128; i < 192; ++i) ASSERT_EQ(planes[i], 128) << i;      // U
  for (int i = 192; i < 256; ++i) ASSERT_EQ(planes[i], 122) << i;      // V
}

TEST(JpegDecoder, PredictionCarriesFromMcuToMcuAndBlocksLandInRasterOrder) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(32, 16));
  BitWriter writer;
  // Four MCUs; Y DC differences 10, 0 in the first, then 0, 0; chroma differences 0.
  writer.Bits("110 1010 1010").Bits("00 1010").Bits("0 00").Bits("0 00");
  for (int mcu = 1; mcu < 4; ++mcu) {
    // Y0 difference +2 (category 2, code 100, bits 10) in MCU 2 only.
    if (mcu == 2) writer.Bits("100 10 1010");
    else writer.Bits("00 1010");
    writer.Bits("00 1010").Bits("0 00").Bits("0 00");
  }
  const std::vector<std::uint8_t> planes = DecodeOk(decoder, writer.Finish());
  // DC 10 -> 133; DC 12 -> 48 / 8 = 6 -> 134 from the first block of MCU 2 (row 8, x 0).
  EXPECT_EQ(planes[0], 133);
  EXPECT_EQ(planes[31], 133);
  EXPECT_EQ(planes[8 * 32 + 0], 134);
  EXPECT_EQ(planes[8 * 32 + 31], 134);
  EXPECT_EQ(planes[7 * 32 + 31], 133);
}

TEST(JpegDecoder, QuantisationSetChangesTheScale) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  ASSERT_TRUE(decoder.LoadQuantisationSet(15));  // luminance DC 10, chrominance DC 42
  const std::vector<std::uint8_t> planes = DecodeOk(decoder, OneMcu().Finish());
  EXPECT_EQ(planes[0], 128 + 13);     // 100 / 8 = 12.5, rounded up
  EXPECT_EQ(planes[192], 128 - 16);   // -126 / 8 = -15.75
  EXPECT_FALSE(decoder.LoadQuantisationSet(16));
  EXPECT_FALSE(decoder.LoadQuantisationSet(-1));
}

TEST(JpegDecoder, SetFrameInformationGoesBackToTheDefaultSet) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.LoadQuantisationSet(15));
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  EXPECT_EQ(DecodeOk(decoder, OneMcu().Finish())[0], 133);
}

TEST(JpegDecoder, AcCoefficientsFollowZigzagOrder) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  BitWriter writer;
  // Y0: DC 0, symbol 0x01 (code 00) value +1 at zigzag 1: the first horizontal frequency.
  writer.Bits("00").Bits("00 1").Bits("1010");
  // Y1: DC 0, symbol 0x11 (code 1011) value +1 at zigzag 2: the first vertical frequency.
  writer.Bits("00").Bits("1011 1").Bits("1010");
  writer.Bits("0 00").Bits("0 00");
  const std::vector<std::uint8_t> planes = DecodeOk(decoder, writer.Finish());
  // Coefficient 4 (1 x q 4) adds 4 / 4 / sqrt(2) x cos((2n + 1) pi / 16): +0.69 .. -0.69.
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(planes[y * 16 + 0], 129) << y;
    EXPECT_EQ(planes[y * 16 + 7], 127) << y;
    EXPECT_EQ(planes[0 * 16 + 8 + y], 129) << y;
    EXPECT_EQ(planes[7 * 16 + 8 + y], 127) << y;
  }
}

TEST(JpegDecoder, RunPastTheLastCoefficientEndsTheBlock) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  BitWriter writer;
  // Y0: DC 0; ZRL (0xF0, the one 13-bit code) three times brings k to 49; then 0xF1
  // (run 15, size 1; 12-bit code 111111111001) with value bit 1 would land at 65.
  const char* zrl = "1111111110100";
  writer.Bits("00").Bits(zrl).Bits(zrl).Bits(zrl).Bits("111111111001 1");
  // Y1 follows at once: DC difference +1 (01 1), end of block.
  writer.Bits("01 1").Bits("1010");
  writer.Bits("0 00").Bits("0 00");
  const std::vector<std::uint8_t> planes = DecodeOk(decoder, writer.Finish());
  EXPECT_TRUE(std::all_of(planes.begin(), planes.begin() + 8, [](int s) { return s == 128; }));
  EXPECT_EQ(planes[8], 129);  // DC 1 x 4 / 8 = 0.5, rounded up
}

TEST(JpegDecoder, RefusesSizesOutsideTheCameraForm) {
  JpegDecoder decoder;
  for (auto [width, height] : {std::pair{0, 8}, {16, 0}, {24, 8}, {16, 12}, {65536, 8}, {-16, 8}}) {
    EXPECT_FALSE(decoder.SetFrameInformation(width, height)) << width << "x" << height;
    EXPECT_EQ(decoder.OutputSize(), 0u);
  }
  std::vector<std::uint8_t> planes(16);
  const std::vector<std::uint8_t> data = OneMcu().Finish();
  EXPECT_EQ(decoder.DecodeFrame(data, planes), DecodeResult::kNotConfigured);
  EXPECT_TRUE(decoder.SetFrameInformation(640, 480));
  EXPECT_TRUE(decoder.SetFrameInformation(320, 240));
}

TEST(JpegDecoder, OutputMustHoldThePlanes) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  std::vector<std::uint8_t> planes(decoder.OutputSize() - 1);
  EXPECT_EQ(decoder.DecodeFrame(OneMcu().Finish(), planes), DecodeResult::kOutputTooSmall);
}

TEST(JpegDecoder, FailuresOfHandMadeData) {
  JpegDecoder decoder;
  ASSERT_TRUE(decoder.SetFrameInformation(16, 8));
  struct Case { std::vector<std::uint8_t> data; DecodeResult expected; };
  std::vector<std::uint8_t> extraByte = OneMcu().Bits("00000000").Finish();
  std::vector<std::uint8_t> noMarker = OneMcu().Finish(false);
  std::vector<std::uint8_t> cutShort = BitWriter().Bits("110 1010 1010 00 1010").Finish();
  std::vector<std::uint8_t> badDc = BitWriter().Bits("11111111").Finish();
  std::vector<std::uint8_t> badAc = BitWriter().Bits("00 1111111111111111").Finish();
  const std::vector<Case> cases = {
      {extraByte, DecodeResult::kNoEndMarker},
      {noMarker, DecodeResult::kNoEndMarker},
      {cutShort, DecodeResult::kDataEnded},
      {{}, DecodeResult::kDataEnded},
      {badDc, DecodeResult::kBadCode},
      {badAc, DecodeResult::kBadCode},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<std::uint8_t> planes(decoder.OutputSize());
    EXPECT_EQ(decoder.DecodeFrame(cases[i].data, planes), cases[i].expected)
        << i << ": " << DecodeResultName(decoder.DecodeFrame(cases[i].data, planes));
  }
}

}  // namespace
}  // namespace usbcamera::jpeg
