#include "drivers/zentra3/road/vector_conversion.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZENTRA3_VECTOR_CONVERSION 1
#endif

namespace zentra3::road {

#if ZENTRA3_VECTOR_CONVERSION
namespace {

constexpr int kLargestEntry = 2047;

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

bool ProcessorHasShuffles() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return has;
}

// y * M >> 6 with the arithmetic shift, as the high half of (64 y) x (16 M): both factors fit
// 16 bits for y in -128..255 and |M| <= 2047, and the high half of the 32-bit product is
// floor(y M / 64).
#define SHUFFLES __attribute__((target("ssse3")))

SHUFFLES inline __m128i Term(__m128i scaled, __m128i coefficient) { return _mm_mulhi_epi16(scaled, coefficient); }

// Sixteen bytes of one channel from the Y' terms of sixteen pixels (two halves) and the U and
// V terms of their eight pairs, limited to 0..255.
SHUFFLES inline __m128i Channel(__m128i yLow, __m128i yHigh, __m128i u, __m128i v, __m128i cy, __m128i cu,
                                __m128i cv) {
  const __m128i chroma = _mm_add_epi16(Term(v, cv), Term(u, cu));  // one per pair
  const __m128i low = _mm_add_epi16(_mm_unpacklo_epi16(chroma, chroma), Term(yLow, cy));
  const __m128i high = _mm_add_epi16(_mm_unpackhi_epi16(chroma, chroma), Term(yHigh, cy));
  return _mm_packus_epi16(low, high);
}

// The masks that spread sixteen blue, green and red bytes over 48 bytes of B G R triples.
struct Spread {
  alignas(16) std::int8_t mask[3][3][16];  // [output block][channel B, G, R][byte]
};

constexpr Spread MakeSpread() {
  Spread s{};
  for (int block = 0; block < 3; ++block) {
    for (int channel = 0; channel < 3; ++channel) {
      for (int byte = 0; byte < 16; ++byte) {
        const int at = block * 16 + byte;  // position in the 48 output bytes
        s.mask[block][channel][byte] = at % 3 == channel ? static_cast<std::int8_t>(at / 3) : static_cast<std::int8_t>(-128);
      }
    }
  }
  return s;
}

constexpr Spread kSpread = MakeSpread();

SHUFFLES void ConvertRow(const std::uint8_t* ys, const std::uint8_t* us, const std::uint8_t* vs,
                                                 int width, const ColourTables& t, std::uint8_t* out) {
  __m128i c[9];  // 16 M, for the high halves of the products
  for (int i = 0; i < 9; ++i) c[i] = _mm_set1_epi16(static_cast<std::int16_t>(t.matrix[i] * 16));
  const __m128i offset = _mm_set1_epi16(t.brightnessOffset);
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_set1_epi16(255);
  const __m128i centre = _mm_set1_epi16(128);
  __m128i masks[3][3];
  for (int block = 0; block < 3; ++block) {
    for (int channel = 0; channel < 3; ++channel) {
      masks[block][channel] = _mm_load_si128(reinterpret_cast<const __m128i*>(kSpread.mask[block][channel]));
    }
  }

  int x = 0;
  for (; x + 16 <= width; x += 16) {
    const __m128i y8 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ys + x));
    const __m128i u8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(us + x / 2));
    const __m128i v8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(vs + x / 2));
    // Y' = clamp(Y + offset), times 64.
    __m128i yLow = _mm_add_epi16(_mm_unpacklo_epi8(y8, zero), offset);
    __m128i yHigh = _mm_add_epi16(_mm_unpackhi_epi8(y8, zero), offset);
    yLow = _mm_slli_epi16(_mm_min_epi16(_mm_max_epi16(yLow, zero), top), 6);
    yHigh = _mm_slli_epi16(_mm_min_epi16(_mm_max_epi16(yHigh, zero), top), 6);
    // U - 128 and V - 128 of the eight pairs, times 64.
    const __m128i u = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(u8, zero), centre), 6);
    const __m128i v = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(v8, zero), centre), 6);

    const __m128i b = Channel(yLow, yHigh, u, v, c[6], c[7], c[8]);
    const __m128i g = Channel(yLow, yHigh, u, v, c[3], c[4], c[5]);
    const __m128i r = Channel(yLow, yHigh, u, v, c[0], c[1], c[2]);
    for (int block = 0; block < 3; ++block) {
      const __m128i bytes = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(b, masks[block][0]), _mm_shuffle_epi8(g, masks[block][1])),
                                         _mm_shuffle_epi8(r, masks[block][2]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * x + 16 * block), bytes);
    }
  }
  // The pixels of a width that is not a multiple of sixteen, one pair at a time.
  for (; x + 2 <= width; x += 2) {
    const int u = us[x / 2] - 128, v = vs[x / 2] - 128;
    const int r = (v * t.matrix[2]) >> 6, g = (v * t.matrix[5]) >> 6, b = (v * t.matrix[8]) >> 6;
    const int rc = r + ((u * t.matrix[1]) >> 6), gc = g + ((u * t.matrix[4]) >> 6), bc = b + ((u * t.matrix[7]) >> 6);
    for (int half = 0; half < 2; ++half) {
      const int luma = Clamp(ys[x + half] + t.brightnessOffset);
      std::uint8_t* p = out + 3 * (x + half);
      p[0] = Clamp(bc + ((luma * t.matrix[6]) >> 6));
      p[1] = Clamp(gc + ((luma * t.matrix[3]) >> 6));
      p[2] = Clamp(rc + ((luma * t.matrix[0]) >> 6));
    }
  }
}

}  // namespace

bool ConvertYuv422ToRgb24Vector(const std::uint8_t* planes, int width, int height, const ColourTables& t,
                                std::uint8_t* output) {
  if (!t.fromMatrix || !ProcessorHasShuffles()) return false;
  for (const std::int16_t entry : t.matrix) {
    if (entry > kLargestEntry || entry < -kLargestEntry) return false;
  }
  const std::size_t w = static_cast<std::size_t>(width);
  const std::uint8_t* uPlane = planes + w * height;
  const std::uint8_t* vPlane = uPlane + w / 2 * height;
  for (int row = 0; row < height; ++row) {
    const std::size_t source = static_cast<std::size_t>(height - 1 - row);
    ConvertRow(planes + source * w, uPlane + source * (w / 2), vPlane + source * (w / 2), width, t,
               output + static_cast<std::size_t>(row) * w * 3);
  }
  return true;
}

#else

bool ConvertYuv422ToRgb24Vector(const std::uint8_t*, int, int, const ColourTables&, std::uint8_t*) { return false; }

#endif

}  // namespace zentra3::road
