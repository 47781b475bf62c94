/*
 * Checks the inverse DCT in three ways: against a floating point evaluation of its definition,
 * against its shortened DC-only and low-frequency forms, and against the forms in the portable
 * namespace. Only the comparison with the definition allows a difference, since that result is not
 * rounded; the others demand equal bytes. The random generators have fixed seeds, so a trial
 * number in a failure message names the same block on each run with the same library. The last two
 * tests cover the stride and the limits of the sample range.
 */
#include "drivers/usbcamera/jpeg/inverse_dct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace usbcamera::jpeg {
namespace {

// The inverse DCT by its definition, in floating point.
void ReferenceIdct(const std::int16_t* block, double* out) {
  const double pi = std::acos(-1.0);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      double sum = 0;
      for (int v = 0; v < 8; ++v) {
        for (int u = 0; u < 8; ++u) {
          // The zero frequency carries a weight of sqrt(1/2) in each direction, so a lone DC of 80
          // gives 80 x 1/2 / 4 = 10 and a flat block of 138.
          const double cu = u == 0 ? std::sqrt(0.5) : 1.0;
          const double cv = v == 0 ? std::sqrt(0.5) : 1.0;
          sum += cu * cv * block[v * 8 + u] * std::cos((2 * x + 1) * u * pi / 16) *
                 std::cos((2 * y + 1) * v * pi / 16);
        }
      }
      out[y * 8 + x] = std::clamp(sum / 4 + 128, 0.0, 255.0);
    }
  }
}

TEST(InverseDct, AgreesWithTheDefinitionWithinOne) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> coefficient(-300, 300);
  for (int trial = 0; trial < 200; ++trial) {
    std::int16_t block[64] = {};
    // 37 is odd and so shares no factor with 64: the steps 0, 37, 10, 47 .. meet no position
    // twice, and exactly `filled` positions get a draw.
    const int filled = 1 + trial % 64;
    for (int i = 0; i < filled; ++i) block[(i * 37) % 64] = static_cast<std::int16_t>(coefficient(random));
    std::uint8_t out[64];
    InverseDct(block, out, 8);
    double reference[64];
    ReferenceIdct(block, reference);
    for (int i = 0; i < 64; ++i) {
      // The reference keeps its fraction, so rounding alone can account for up to 0.5 of the
      // difference.
      ASSERT_LE(std::abs(out[i] - reference[i]), 1.0) << "trial " << trial << " sample " << i;
    }
  }
}

TEST(InverseDct, DcOnlyFormEqualsTheFullTransform) {
  // -1024 / 8 = -128 and 1016 / 8 = 127 land exactly on samples 0 and 255; the values beyond them
  // need limiting, and the small ones test the rounding.
  for (int dc : {-32768, -4000, -1024, -51, -1, 0, 1, 7, 8, 40, 1016, 5000, 32767}) {
    std::int16_t block[64] = {};
    block[0] = static_cast<std::int16_t>(dc);
    std::uint8_t full[64];
    std::uint8_t shortcut[64];
    InverseDct(block, full, 8);
    InverseDctDcOnly(block[0], shortcut, 8);
    EXPECT_TRUE(std::equal(full, full + 64, shortcut)) << dc;
  }
}

TEST(InverseDct, LowFrequencyFormEqualsTheFullTransform) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> coefficient(-2000, 2000);
  for (int trial = 0; trial < 300; ++trial) {
    std::int16_t block[64] = {};
    for (int row = 0; row < 4; ++row) {
      for (int column = 0; column < 4; ++column) {
        // Leaves out a third of the positions, shifted by one each trial, so that zeros fall in
        // changing places. Everything outside the top left 4 x 4 stays zero, as the short form
        // requires.
        if ((trial + row * 4 + column) % 3 != 0) {
          block[row * 8 + column] = static_cast<std::int16_t>(coefficient(random));
        }
      }
    }
    std::uint8_t full[64];
    std::uint8_t low[64];
    InverseDct(block, full, 8);
    InverseDctLowFrequencies(block, low, 8);
    ASSERT_TRUE(std::equal(full, full + 64, low)) << trial;
  }
}

// The vector form (where built) must give the plain form's samples for any block, including
// coefficients at the ends of the 16-bit range, where the first pass saturates.
TEST(InverseDct, EqualsThePlainFormOverTheWholeCoefficientRange) {
  std::mt19937 random(13);
  std::uniform_int_distribution<int> anyCoefficient(-32768, 32767);
  std::uniform_int_distribution<int> pictureCoefficient(-1500, 1500);
  std::uniform_int_distribution<int> extreme(0, 1);
  for (int trial = 0; trial < 3000; ++trial) {
    std::int16_t block[64] = {};
    const bool lowOnly = trial % 2 == 1;
    for (int i = 0; i < 64; ++i) {
      if (lowOnly && (i / 8 >= 4 || i % 8 >= 4)) continue;
      // With trial % 64 at 0 a position is kept only on a draw of 0, about one in 64; at 63 each
      // is kept.
      if (static_cast<int>(random() % 64) > trial % 64) continue;  // from sparse to full
      int value = 0;
      switch (trial % 3) {
        case 0: value = pictureCoefficient(random); break;
        case 1: value = anyCoefficient(random); break;
        default: value = extreme(random) ? 32767 : -32768; break;
      }
      block[i] = static_cast<std::int16_t>(value);
    }
    std::uint8_t plain[8 * 12];
    std::uint8_t fast[8 * 12];
    // Rows are 12 bytes apart but only 8 wide. Both buffers start with the same fill, so the
    // comparison of whole buffers also shows a write into the gap by just one of the forms.
    std::fill(std::begin(plain), std::end(plain), 0x5A);
    std::fill(std::begin(fast), std::end(fast), 0x5A);
    if (lowOnly) {
      portable::InverseDctLowFrequencies(block, plain, 12);
      InverseDctLowFrequencies(block, fast, 12);
    } else {
      portable::InverseDct(block, plain, 12);
      InverseDct(block, fast, 12);
    }
    ASSERT_TRUE(std::equal(std::begin(plain), std::end(plain), fast)) << "trial " << trial;
  }
}

TEST(InverseDct, WritesOnlyItsBlockWithTheStride) {
  std::int16_t block[64] = {};
  block[0] = 80;   // +10
  block[1] = -40;  // a horizontal ramp
  std::uint8_t plane[16 * 9];
  std::fill(std::begin(plane), std::end(plane), 0xEE);
  // The block starts one row down, which leaves row 0 and columns 8 to 15 as guards.
  InverseDct(block, plane + 16, 16);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(plane[x], 0xEE);  // row above untouched
  for (int y = 1; y < 9; ++y) {
    for (int x = 8; x < 16; ++x) EXPECT_EQ(plane[y * 16 + x], 0xEE);
    EXPECT_LT(plane[y * 16], plane[y * 16 + 7]);  // -40 at u = 1 rises to the right
  }
}

TEST(InverseDct, ExtremeCoefficientsLimitToTheSampleRange) {
  std::int16_t block[64];
  for (int i = 0; i < 64; ++i) block[i] = static_cast<std::int16_t>(i % 2 ? 32767 : -32768);
  std::uint8_t out[64];
  InverseDct(block, out, 8);  // must neither overflow nor leave 0..255
  // The other 63 entries are zero; 32767 / 8 is about 4096, far above the range, so each sample
  // must be 255.
  std::int16_t dcHigh[64] = {32767};
  InverseDct(dcHigh, out, 8);
  for (std::uint8_t sample : out) EXPECT_EQ(sample, 255);
}

}  // namespace
}  // namespace usbcamera::jpeg
