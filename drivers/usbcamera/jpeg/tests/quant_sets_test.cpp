/*
 * Checks the tables ComputeQuantSet derives from the luminance and chrominance bases. The DC entry
 * and the other 63 are scaled by separate factors, fractions are dropped, and results are held to
 * 4..255. Set 3 gives the bases unchanged, so the expected values of the other sets can be worked
 * out from them.
 */
#include "drivers/usbcamera/jpeg/quant_sets.h"

#include <gtest/gtest.h>

namespace usbcamera::jpeg {
namespace {

TEST(QuantSets, SetThreeIsTheBaseTables) {
  const QuantSet set = ComputeQuantSet(3);
  EXPECT_EQ(set.luminance, LuminanceBase());
  EXPECT_EQ(set.chrominance, ChrominanceBase());
}

TEST(QuantSets, ChrominanceBaseIsTheStandardTableInZigzagOrder) {
  // First entries of the standard's Table K.2 read in zigzag order: 17 18 18 24 21 24 47 26.
  const std::uint8_t expected[] = {17, 18, 18, 24, 21, 24, 47, 26};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ChrominanceBase()[i], expected[i]) << i;
  EXPECT_EQ(ChrominanceBase()[63], 99);
}

TEST(QuantSets, SetZeroQuartersAndClampsAtFour) {
  const QuantSet set = ComputeQuantSet(0);
  for (int i = 0; i < 64; ++i) {
    const int base = LuminanceBase()[i];
    // Bases up to 19 give at most 19 / 4 = 4 after truncation, and smaller results are raised to
    // 4. Base 31 shows the truncation itself: 7.75 becomes 7.
    if (base < 20) {
      EXPECT_EQ(set.luminance[i], 4) << i;
    } else if (base == 31) {
      EXPECT_EQ(set.luminance[i], 7) << i;
    }
  }
  EXPECT_EQ(set.chrominance[0], 4);  // 17 / 4
}

TEST(QuantSets, SetFifteenScalesDcByFiveHalvesAndClampsAt255) {
  const QuantSet set = ComputeQuantSet(15);
  EXPECT_EQ(set.luminance[0], 10);    // 4 x 5/2
  EXPECT_EQ(set.chrominance[0], 42);  // 17 x 5/2
  // Starts at 1 because DC has its own factor. 99 x 8 = 792 is far over the upper limit.
  for (int i = 1; i < 64; ++i) {
    if (ChrominanceBase()[i] == 99) {
      EXPECT_EQ(set.chrominance[i], 255) << i;
    }
    EXPECT_EQ(set.luminance[i], std::min(LuminanceBase()[i] * 8, 255)) << i;
  }
}

TEST(QuantSets, DcAndAcFactorsDifferPerSet) {
  struct Case { int set; int lumDc; int lumAc1; int chromaDc; int chromaAc1; };
  // Luminance base: DC 4, entry 1 is 4; chrominance base: DC 17, entry 1 is 18.
  const Case cases[] = {
      {1, 4, 4, 8, 9},      // 1/2 and 1/2
      {4, 4, 5, 17, 22},    // 1 and 5/4
      {7, 5, 8, 21, 36},    // 5/4 and 2
      {9, 6, 12, 25, 54},   // 3/2 and 3
      {12, 8, 20, 34, 90},  // 2 and 5
  };
  // Truncation shows in set 9, where 17 x 3/2 = 25.5 gives 25, and the lower limit in set 1, where
  // 4 / 2 = 2 gives 4.
  for (const Case& c : cases) {
    const QuantSet set = ComputeQuantSet(c.set);
    EXPECT_EQ(set.luminance[0], c.lumDc) << c.set;
    EXPECT_EQ(set.luminance[1], c.lumAc1) << c.set;
    EXPECT_EQ(set.chrominance[0], c.chromaDc) << c.set;
    EXPECT_EQ(set.chrominance[1], c.chromaAc1) << c.set;
  }
}

}  // namespace
}  // namespace usbcamera::jpeg
