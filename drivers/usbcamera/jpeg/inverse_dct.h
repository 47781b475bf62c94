#pragma once
#include <cstddef>
#include <cstdint>

namespace usbcamera::jpeg {

// The accurate integer inverse DCT (Loeffler, Ligtenberg and Moschytz; 13-bit constants, two
// descaling passes: columns, then rows). The block holds dequantised coefficients in natural
// order; the 8 x 8 samples, + 128 and limited to 0..255, are written with the given stride.
void InverseDct(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride);

// The same transform for a block whose non-zero coefficients all lie in the top-left 4 x 4
// corner (those among the first ten in zigzag order always do).
void InverseDctLowFrequencies(const std::int16_t* block, std::uint8_t* output,
                              std::ptrdiff_t stride);
constexpr int kLowFrequencyZigzagEnd = 10;

// The same transform for a block whose only non-zero coefficient is the DC one.
void InverseDctDcOnly(std::int16_t dc, std::uint8_t* output, std::ptrdiff_t stride);

// The plain 32-bit form of the two transforms above. Where the processor has 16-bit vector
// multiply-adds (x86-64), InverseDct and InverseDctLowFrequencies use those instead, and must
// give exactly these samples for every block; elsewhere they are these.
namespace portable {
void InverseDct(const std::int16_t* block, std::uint8_t* output, std::ptrdiff_t stride);
void InverseDctLowFrequencies(const std::int16_t* block, std::uint8_t* output,
                              std::ptrdiff_t stride);
}  // namespace portable

}  // namespace usbcamera::jpeg
