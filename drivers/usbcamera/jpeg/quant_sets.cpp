/*
 * Derives the sixteen quantisation sets from two base tables by multiplying with a DC and an AC
 * factor chosen by index, then limiting each entry to 4..255. The results are in zigzag order; the
 * chrominance base is written in natural order and reordered at compile time.
 */
#include "quant_sets.h"

#include "zigzag.h"

#include <cassert>

namespace usbcamera::jpeg {
namespace {

constexpr QuantTable kLuminanceBase = {
    4,  4,  4,  4,  4,  4,  4,  8,  8,  4,  8,  16, 18, 19, 4,  4,  16, 22, 26, 23, 8,  8,
    21, 16, 19, 24, 8,  4,  4,  8,  17, 29, 24, 23, 18, 16, 31, 23, 24, 28, 28, 19, 24, 21,
    25, 30, 16, 24, 31, 24, 23, 29, 16, 19, 20, 17, 29, 28, 21, 29, 23, 17, 23, 19,
};

// The usual chrominance table of the JPEG standard, rows of the 8 x 8 block in natural order.
constexpr QuantTable kChrominanceNatural = {
    17, 18, 24, 47, 99, 99, 99, 99,  //
    18, 21, 26, 66, 99, 99, 99, 99,  //
    24, 26, 56, 99, 99, 99, 99, 99,  //
    47, 66, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,  //
    99, 99, 99, 99, 99, 99, 99, 99,
};

// Zigzag entry 3, for example, takes natural position 16, the 24 that starts the third row.
constexpr QuantTable ToZigzag(const QuantTable& natural) {
  QuantTable zigzag{};
  for (int k = 0; k < 64; ++k) zigzag[k] = natural[kZigzagToNatural[k]];
  return zigzag;
}

constexpr QuantTable kChrominanceBase = ToZigzag(kChrominanceNatural);

// Scale factors in quarters: DC entry, then the 63 AC entries.
constexpr int kDcQuarters[kQuantSetCount] = {1, 2, 3, 4, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 10, 10};
constexpr int kAcQuarters[kQuantSetCount] = {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32};

QuantTable Scale(const QuantTable& base, int dcQuarters, int acQuarters) {
  QuantTable scaled{};
  for (int i = 0; i < 64; ++i) {
    // Integer division drops the fraction: 19 at 5 quarters is 95 / 4 = 23. At 32 quarters 99
    // becomes 792 and is held at 255, the most a byte stores; 4 at one quarter becomes 1 and is
    // raised to 4.
    int value = base[i] * (i == 0 ? dcQuarters : acQuarters) / 4;
    if (value >= 255) value = 255;
    if (value <= 4) value = 4;
    scaled[i] = static_cast<std::uint8_t>(value);
  }
  return scaled;
}

}  // namespace

const QuantTable& LuminanceBase() { return kLuminanceBase; }
const QuantTable& ChrominanceBase() { return kChrominanceBase; }

QuantSet ComputeQuantSet(int index) {
  // The index goes straight into the factor arrays, and with NDEBUG defined nothing checks it
  // here.
  assert(index >= 0 && index < kQuantSetCount);
  return {Scale(kLuminanceBase, kDcQuarters[index], kAcQuarters[index]),
          Scale(kChrominanceBase, kDcQuarters[index], kAcQuarters[index])};
}

}  // namespace usbcamera::jpeg
