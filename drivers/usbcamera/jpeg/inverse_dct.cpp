#include "inverse_dct.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define USBCAMERA_JPEG_SSE2_IDCT 1
#else
#define USBCAMERA_JPEG_SSE2_IDCT 0
#endif

namespace usbcamera::jpeg {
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

namespace portable {

void InverseDct(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride) {
  TransformBlock<false>(block, output, stride);
}

void InverseDctLowFrequencies(const std::int16_t* block, std::uint8_t* output,
                              std::ptrdiff_t stride) {
  TransformBlock<true>(block, output, stride);
}

}  // namespace portable

#if USBCAMERA_JPEG_SSE2_IDCT
namespace {

// The vector form: eight 16-bit lanes, one per column in the first pass and one per row in the
// second. Every product and sum of the transform above is a fixed linear combination of the
// eight inputs, so it is regrouped into pairs for the multiply-add instruction (two 16-bit
// products summed into 32 bits); the 32-bit results are the same integers. The first pass
// saturates to 16 bits when it packs, which is LimitPass1; the second saturates to -128..127
// and flips the sign bit, which is LimitSample.

// Weights of the inputs in each result, from the constants above.
constexpr std::int32_t kOddK1175 = kFix_1_175875602;
constexpr std::int32_t kTmp0D1 = kOddK1175 - kFix_0_899976223;
constexpr std::int32_t kTmp0D3 = kOddK1175 - kFix_1_961570560;
constexpr std::int32_t kTmp0D5 = kOddK1175;
constexpr std::int32_t kTmp0D7 =
    kFix_0_298631336 - kFix_0_899976223 - kFix_1_961570560 + kOddK1175;
constexpr std::int32_t kTmp1D1 = kOddK1175 - kFix_0_390180644;
constexpr std::int32_t kTmp1D3 = kOddK1175 - kFix_2_562915447;
constexpr std::int32_t kTmp1D5 =
    kFix_2_053119869 - kFix_2_562915447 - kFix_0_390180644 + kOddK1175;
constexpr std::int32_t kTmp1D7 = kOddK1175;
constexpr std::int32_t kTmp2D1 = kOddK1175;
constexpr std::int32_t kTmp2D3 =
    kFix_3_072711026 - kFix_2_562915447 - kFix_1_961570560 + kOddK1175;
constexpr std::int32_t kTmp2D5 = kOddK1175 - kFix_2_562915447;
constexpr std::int32_t kTmp2D7 = kOddK1175 - kFix_1_961570560;
constexpr std::int32_t kTmp3D1 =
    kFix_1_501321110 - kFix_0_899976223 - kFix_0_390180644 + kOddK1175;
constexpr std::int32_t kTmp3D3 = kOddK1175;
constexpr std::int32_t kTmp3D5 = kOddK1175 - kFix_0_390180644;
constexpr std::int32_t kTmp3D7 = kOddK1175 - kFix_0_899976223;
constexpr std::int32_t kTmp3eD2 = kFix_0_541196100 + kFix_0_765366865;
constexpr std::int32_t kTmp3eD6 = kFix_0_541196100;
constexpr std::int32_t kTmp2eD2 = kFix_0_541196100;
constexpr std::int32_t kTmp2eD6 = kFix_0_541196100 - kFix_1_847759065;

// Eight 32-bit values: lanes 0..3 and 4..7 of a 16-bit vector.
struct Wide {
  __m128i lo;
  __m128i hi;
};

inline Wide operator+(Wide a, Wide b) { return {_mm_add_epi32(a.lo, b.lo), _mm_add_epi32(a.hi, b.hi)}; }
inline Wide operator-(Wide a, Wide b) { return {_mm_sub_epi32(a.lo, b.lo), _mm_sub_epi32(a.hi, b.hi)}; }

template <std::int32_t kA, std::int32_t kB>
inline Wide WeightedSum(__m128i a, __m128i b) {
  static_assert(kA >= -32767 && kA <= 32767 && kB >= -32767 && kB <= 32767);
  const __m128i weights = _mm_set_epi16(kB, kA, kB, kA, kB, kA, kB, kA);
  return {_mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights),
          _mm_madd_epi16(_mm_unpackhi_epi16(a, b), weights)};
}

// a * 2^kConstBits, widened with its sign.
inline Wide ScaledUp(__m128i a) {
  const __m128i zero = _mm_setzero_si128();
  return {_mm_srai_epi32(_mm_unpacklo_epi16(zero, a), 16 - kConstBits),
          _mm_srai_epi32(_mm_unpackhi_epi16(zero, a), 16 - kConstBits)};
}

template <int kBits>
inline __m128i DescaleAndPack(Wide value) {
  const __m128i round = _mm_set1_epi32(1 << (kBits - 1));
  return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(value.lo, round), kBits),
                         _mm_srai_epi32(_mm_add_epi32(value.hi, round), kBits));
}

// The 8-point transform of Transform() on all lanes, descaled by kBits and saturated to 16
// bits. With kFirstFourOnly, d[4..7] are taken as zero.
template <bool kFirstFourOnly, int kBits>
inline void TransformLanes(const __m128i* d, __m128i* out) {
  Wide tmp0e;
  Wide tmp1e;
  if constexpr (kFirstFourOnly) {
    tmp0e = tmp1e = ScaledUp(d[0]);
  } else {
    tmp0e = WeightedSum<1 << kConstBits, 1 << kConstBits>(d[0], d[4]);
    tmp1e = WeightedSum<1 << kConstBits, -(1 << kConstBits)>(d[0], d[4]);
  }
  const __m128i d6 = kFirstFourOnly ? _mm_setzero_si128() : d[6];
  const Wide tmp3e = WeightedSum<kTmp3eD2, kTmp3eD6>(d[2], d6);
  const Wide tmp2e = WeightedSum<kTmp2eD2, kTmp2eD6>(d[2], d6);
  const Wide tmp10 = tmp0e + tmp3e;
  const Wide tmp13 = tmp0e - tmp3e;
  const Wide tmp11 = tmp1e + tmp2e;
  const Wide tmp12 = tmp1e - tmp2e;

  Wide tmp0 = WeightedSum<kTmp0D1, kTmp0D3>(d[1], d[3]);
  Wide tmp1 = WeightedSum<kTmp1D1, kTmp1D3>(d[1], d[3]);
  Wide tmp2 = WeightedSum<kTmp2D1, kTmp2D3>(d[1], d[3]);
  Wide tmp3 = WeightedSum<kTmp3D1, kTmp3D3>(d[1], d[3]);
  if constexpr (!kFirstFourOnly) {
    tmp0 = tmp0 + WeightedSum<kTmp0D5, kTmp0D7>(d[5], d[7]);
    tmp1 = tmp1 + WeightedSum<kTmp1D5, kTmp1D7>(d[5], d[7]);
    tmp2 = tmp2 + WeightedSum<kTmp2D5, kTmp2D7>(d[5], d[7]);
    tmp3 = tmp3 + WeightedSum<kTmp3D5, kTmp3D7>(d[5], d[7]);
  }

  out[0] = DescaleAndPack<kBits>(tmp10 + tmp3);
  out[7] = DescaleAndPack<kBits>(tmp10 - tmp3);
  out[1] = DescaleAndPack<kBits>(tmp11 + tmp2);
  out[6] = DescaleAndPack<kBits>(tmp11 - tmp2);
  out[2] = DescaleAndPack<kBits>(tmp12 + tmp1);
  out[5] = DescaleAndPack<kBits>(tmp12 - tmp1);
  out[3] = DescaleAndPack<kBits>(tmp13 + tmp0);
  out[4] = DescaleAndPack<kBits>(tmp13 - tmp0);
}

// Rows of 16-bit lanes become columns, in place.
inline void Transpose(__m128i* v) {
  const __m128i a0 = _mm_unpacklo_epi16(v[0], v[1]);
  const __m128i a1 = _mm_unpacklo_epi16(v[2], v[3]);
  const __m128i a2 = _mm_unpacklo_epi16(v[4], v[5]);
  const __m128i a3 = _mm_unpacklo_epi16(v[6], v[7]);
  const __m128i a4 = _mm_unpackhi_epi16(v[0], v[1]);
  const __m128i a5 = _mm_unpackhi_epi16(v[2], v[3]);
  const __m128i a6 = _mm_unpackhi_epi16(v[4], v[5]);
  const __m128i a7 = _mm_unpackhi_epi16(v[6], v[7]);
  const __m128i b0 = _mm_unpacklo_epi32(a0, a1);  // columns 0, 1 of rows 0..3
  const __m128i b1 = _mm_unpackhi_epi32(a0, a1);  // columns 2, 3 of rows 0..3
  const __m128i b2 = _mm_unpacklo_epi32(a2, a3);  // columns 0, 1 of rows 4..7
  const __m128i b3 = _mm_unpackhi_epi32(a2, a3);
  const __m128i b4 = _mm_unpacklo_epi32(a4, a5);  // columns 4, 5 of rows 0..3
  const __m128i b5 = _mm_unpackhi_epi32(a4, a5);
  const __m128i b6 = _mm_unpacklo_epi32(a6, a7);
  const __m128i b7 = _mm_unpackhi_epi32(a6, a7);
  v[0] = _mm_unpacklo_epi64(b0, b2);
  v[1] = _mm_unpackhi_epi64(b0, b2);
  v[2] = _mm_unpacklo_epi64(b1, b3);
  v[3] = _mm_unpackhi_epi64(b1, b3);
  v[4] = _mm_unpacklo_epi64(b4, b6);
  v[5] = _mm_unpackhi_epi64(b4, b6);
  v[6] = _mm_unpacklo_epi64(b5, b7);
  v[7] = _mm_unpackhi_epi64(b5, b7);
}

template <bool kFirstFourOnly>
void TransformBlockSse2(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride) {
  __m128i rows[8];
  for (int row = 0; row < 8; ++row) {
    rows[row] = (kFirstFourOnly && row >= 4)
                    ? _mm_setzero_si128()
                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + row * 8));
  }
  __m128i workspace[8];
  TransformLanes<kFirstFourOnly, kConstBits - kPass1Bits>(rows, workspace);  // columns
  Transpose(workspace);
  __m128i samples[8];
  TransformLanes<kFirstFourOnly, kConstBits + kPass1Bits + 3>(workspace, samples);  // rows
  Transpose(samples);
  const __m128i signFlip = _mm_set1_epi8(static_cast<char>(0x80));
  for (int row = 0; row < 8; row += 2) {
    const __m128i pair = _mm_xor_si128(_mm_packs_epi16(samples[row], samples[row + 1]), signFlip);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + row * stride), pair);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(output + (row + 1) * stride),
                     _mm_unpackhi_epi64(pair, pair));
  }
}

}  // namespace

void InverseDct(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride) {
  TransformBlockSse2<false>(block, output, stride);
}

void InverseDctLowFrequencies(const std::int16_t* block, std::uint8_t* output,
                              std::ptrdiff_t stride) {
  TransformBlockSse2<true>(block, output, stride);
}
#else
void InverseDct(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride) {
  portable::InverseDct(block, output, stride);
}

void InverseDctLowFrequencies(const std::int16_t* block, std::uint8_t* output,
                              std::ptrdiff_t stride) {
  portable::InverseDctLowFrequencies(block, output, stride);
}
#endif

void InverseDctDcOnly(std::int16_t dc, std::uint8_t* output, std::ptrdiff_t stride) {
  const std::int32_t scaled = LimitPass1(dc * (1 << kPass1Bits));
  const std::uint8_t sample = LimitSample(Descale(scaled, kPass1Bits + 3));
  for (int row = 0; row < 8; ++row) std::memset(output + row * stride, sample, 8);
}

}  // namespace usbcamera::jpeg
