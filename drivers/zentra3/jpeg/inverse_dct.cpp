#include "inverse_dct.h"

#include <algorithm>
#include <cstring>

namespace zentra3::jpeg {
namespace {

constexpr int kConstBits = 13;
constexpr int kPass1Bits = 2;

constexpr std::int32_t Fix(double value) {
  return static_cast<std::int32_t>(value * (1 << kConstBits) + 0.5);
}

constexpr std::int32_t kFix_0_298631336 = Fix(0.298631336);
constexpr std::int32_t kFix_0_390180644 = Fix(0.390180644);
constexpr std::int32_t kFix_0_541196100 = Fix(0.541196100);
constexpr std::int32_t kFix_0_765366865 = Fix(0.765366865);
constexpr std::int32_t kFix_0_899976223 = Fix(0.899976223);
constexpr std::int32_t kFix_1_175875602 = Fix(1.175875602);
constexpr std::int32_t kFix_1_501321110 = Fix(1.501321110);
constexpr std::int32_t kFix_1_847759065 = Fix(1.847759065);
constexpr std::int32_t kFix_1_961570560 = Fix(1.961570560);
constexpr std::int32_t kFix_2_053119869 = Fix(2.053119869);
constexpr std::int32_t kFix_2_562915447 = Fix(2.562915447);
constexpr std::int32_t kFix_3_072711026 = Fix(3.072711026);

constexpr std::int32_t Descale(std::int32_t value, int bits) {
  return (value + (1 << (bits - 1))) >> bits;
}

// The first pass keeps its results within 16 bits, as the coefficients are: no valid picture
// comes near that bound, and it keeps the second pass inside 32-bit arithmetic for any input.
constexpr std::int32_t LimitPass1(std::int32_t value) { return std::clamp(value, -32768, 32767); }

constexpr std::uint8_t LimitSample(std::int32_t value) {
  return static_cast<std::uint8_t>(std::clamp(value + 128, 0, 255));
}

// One 8-point transform on in[0], in[step], ..., in[7 * step]; results before descaling.
struct Butterfly {
  std::int32_t out[8];
};

// With kFirstFourOnly, d4..d7 are zero and the compiler drops their terms; the results are
// the same integers.
template <bool kFirstFourOnly = false>
inline Butterfly Transform(std::int32_t d0, std::int32_t d1, std::int32_t d2, std::int32_t d3,
                           std::int32_t d4, std::int32_t d5, std::int32_t d6, std::int32_t d7) {
  if constexpr (kFirstFourOnly) d4 = d5 = d6 = d7 = 0;
  // Even part.
  std::int32_t z1 = (d2 + d6) * kFix_0_541196100;
  const std::int32_t tmp2e = z1 - d6 * kFix_1_847759065;
  const std::int32_t tmp3e = z1 + d2 * kFix_0_765366865;
  const std::int32_t tmp0e = (d0 + d4) * (1 << kConstBits);
  const std::int32_t tmp1e = (d0 - d4) * (1 << kConstBits);
  const std::int32_t tmp10 = tmp0e + tmp3e;
  const std::int32_t tmp13 = tmp0e - tmp3e;
  const std::int32_t tmp11 = tmp1e + tmp2e;
  const std::int32_t tmp12 = tmp1e - tmp2e;

  // Odd part.
  z1 = d7 + d1;
  std::int32_t z2 = d5 + d3;
  std::int32_t z3 = d7 + d3;
  std::int32_t z4 = d5 + d1;
  const std::int32_t z5 = (z3 + z4) * kFix_1_175875602;
  std::int32_t tmp0 = d7 * kFix_0_298631336;
  std::int32_t tmp1 = d5 * kFix_2_053119869;
  std::int32_t tmp2 = d3 * kFix_3_072711026;
  std::int32_t tmp3 = d1 * kFix_1_501321110;
  z1 *= -kFix_0_899976223;
  z2 *= -kFix_2_562915447;
  z3 *= -kFix_1_961570560;
  z4 *= -kFix_0_390180644;
  z3 += z5;
  z4 += z5;
  tmp0 += z1 + z3;
  tmp1 += z2 + z4;
  tmp2 += z2 + z3;
  tmp3 += z1 + z4;

  return {{tmp10 + tmp3, tmp11 + tmp2, tmp12 + tmp1, tmp13 + tmp0, tmp13 - tmp0, tmp12 - tmp1,
           tmp11 - tmp2, tmp10 - tmp3}};
}

template <bool kFirstFourOnly>
void TransformBlock(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride) {
  std::int32_t workspace[64];

  // Pass 1: columns, results scaled up by 2^kPass1Bits. One straight loop over the columns,
  // which compilers turn into vector code.
  constexpr int kColumns = kFirstFourOnly ? 4 : 8;
  for (int column = 0; column < kColumns; ++column) {
    const std::int16_t* in = block + column;
    const Butterfly b = Transform<kFirstFourOnly>(in[0], in[8], in[16], in[24], in[32], in[40],
                                                  in[48], in[56]);
    for (int row = 0; row < 8; ++row) {
      workspace[row * 8 + column] = LimitPass1(Descale(b.out[row], kConstBits - kPass1Bits));
    }
  }

  // Pass 2: rows, descaled by the pass-1 scale and the transform's factor of 8.
  constexpr int kPass2Shift = kConstBits + kPass1Bits + 3;
  for (int row = 0; row < 8; ++row) {
    const std::int32_t* ws = workspace + row * 8;
    std::uint8_t* out = output + row * stride;
    if constexpr (!kFirstFourOnly) {
      if ((ws[1] | ws[2] | ws[3] | ws[4] | ws[5] | ws[6] | ws[7]) == 0) {
        // A row of DC alone: the full transform gives its descaled value everywhere.
        std::memset(out, LimitSample(Descale(ws[0], kPass1Bits + 3)), 8);
        continue;
      }
    }
    // Columns 4..7 of the workspace are zero (and left unwritten) in the low-frequency form.
    const Butterfly b =
        kFirstFourOnly ? Transform<true>(ws[0], ws[1], ws[2], ws[3], 0, 0, 0, 0)
                       : Transform<false>(ws[0], ws[1], ws[2], ws[3], ws[4], ws[5], ws[6], ws[7]);
    for (int column = 0; column < 8; ++column) {
      out[column] = LimitSample(Descale(b.out[column], kPass2Shift));
    }
  }
}

}  // namespace

void InverseDct(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride) {
  TransformBlock<false>(block, output, stride);
}

void InverseDctLowFrequencies(const std::int16_t* block, std::uint8_t* output,
                              std::ptrdiff_t stride) {
  TransformBlock<true>(block, output, stride);
}

void InverseDctDcOnly(std::int16_t dc, std::uint8_t* output, std::ptrdiff_t stride) {
  const std::int32_t scaled = LimitPass1(dc * (1 << kPass1Bits));
  const std::uint8_t sample = LimitSample(Descale(scaled, kPass1Bits + 3));
  for (int row = 0; row < 8; ++row) std::memset(output + row * stride, sample, 8);
}

}  // namespace zentra3::jpeg
