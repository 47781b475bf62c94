#include "entropy_decoder.h"

#include "zigzag.h"

#include <algorithm>

namespace usbcamera::jpeg {
namespace {

// A baseline DC prediction never leaves +-2048; the bound only keeps corrupt data from
// overflowing the arithmetic.
constexpr int kPredictionLimit = 1 << 16;

// Coefficients are kept in 16 bits, as a valid picture's always fit.
std::int16_t Dequantise(int value, std::int32_t quant) {
  return static_cast<std::int16_t>(std::clamp(value * quant, -32768, 32767));
}

// Enough bits for one code (16) and its extra bits (at most 15).
constexpr int kBitsPerCoefficient = 32;

}  // namespace

int DecodeBlock(BitReader& reader, ComponentDecoding& component, std::int16_t* block) {
  const Dequantiser& quant = *component.quant;

  reader.EnsureBits(kBitsPerCoefficient);
  const int dcSize = component.dc->DecodeSymbol(reader);
  if (dcSize < 0 || dcSize > 11) return kBadCode;
  if (dcSize != 0) {
    const int difference = ExtendReceived(reader.Take(dcSize), dcSize);
    component.prediction =
        std::clamp(component.prediction + difference, -kPredictionLimit, kPredictionLimit);
  }
  block[0] = Dequantise(component.prediction, quant[0]);

  const HuffmanTable& ac = *component.ac;
  int end = 1;
  for (int k = 1; k < 64;) {
    reader.EnsureBits(kBitsPerCoefficient);
    const std::int32_t fast = ac.FastAc(reader.Peek(HuffmanTable::kLookaheadBits));
    if (fast != 0) {
      reader.Skip(fast & 0x0F);
      if ((fast >> 8) == 0) {  // a symbol of size 0
        if ((fast & 0xF0) != 0xF0) break;  // end of block
        k += 16;
        continue;
      }
      k += (fast >> 4) & 0x0F;
      if (k > 63) break;
      block[kZigzagToNatural[k]] = Dequantise(fast >> 8, quant[k]);
      end = ++k;
      continue;
    }
    const int symbol = ac.DecodeSymbol(reader);
    if (symbol < 0) return kBadCode;
    const int run = symbol >> 4;
    const int size = symbol & 0x0F;
    if (size == 0) {
      if (run != 15) break;  // end of block
      k += 16;
      continue;
    }
    const int value = ExtendReceived(reader.Take(size), size);
    k += run;
    if (k > 63) break;  // a run past the last coefficient ends the block
    block[kZigzagToNatural[k]] = Dequantise(value, quant[k]);
    end = ++k;
  }
  return end;
}

}  // namespace usbcamera::jpeg
