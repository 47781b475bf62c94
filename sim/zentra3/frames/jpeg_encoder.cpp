/*
 * Codes a planar YUV 4:2:2 picture as baseline JPEG data. AppendScan walks the picture in units of
 * 16 x 8 pixels and passes each 8 x 8 block to EncodeBlock, which transforms, quantises and
 * Huffman-codes it into one shared bit writer. Each component carries its DC prediction from block
 * to block, so blocks must be coded in stream order. EncodeCameraFrame wraps the scan in the
 * camera's header and end marker, while EncodeScan returns it bare.
 */
#include "sim/zentra3/frames/jpeg_encoder.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>

#include "drivers/usbcamera/jpeg/huffman_spec.h"
#include "drivers/usbcamera/jpeg/quant_sets.h"
#include "drivers/usbcamera/jpeg/zigzag.h"

namespace sim::zentra3 {
namespace {

namespace jpeg = ::usbcamera::jpeg;
using Codes = std::array<jpeg::HuffmanCode, 256>;

// Packs bits into bytes, highest bit first, and follows every FF byte with 00 so that a decoder
// does not take it for a marker. Bits of an unfinished byte stay in the writer, so PadWithOnes
// must come last or they are lost.
class StuffingBitWriter {
 public:
  explicit StuffingBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Put(std::uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current_ = static_cast<std::uint8_t>(current_ << 1 | ((bits >> i) & 1));
      if (++filled_ == 8) Flush();
    }
  }
  // Adds up to seven ones and nothing when the last byte is full. The padding goes through Put, so
  // a final byte of FF is stuffed as well.
  void PadWithOnes() {
    while (filled_ != 0) Put(1, 1);
  }

 private:
  void Flush() {
    out_.push_back(current_);
    if (current_ == 0xFF) out_.push_back(0x00);
    current_ = 0;
    filled_ = 0;
  }
  std::vector<std::uint8_t>& out_;
  std::uint8_t current_ = 0;
  int filled_ = 0;
};

// The forward DCT by its definition, separable, with the standard's scaling.
class ForwardDct {
 public:
  ForwardDct() {
    const double pi = std::acos(-1.0);
    for (int u = 0; u < 8; ++u) {
      for (int x = 0; x < 8; ++x) {
        // With this scaling a flat block of value c gives a DC coefficient of 8c and zero
        // elsewhere, apart from rounding.
        basis_[u][x] = (u == 0 ? std::sqrt(0.5) : 1.0) * std::cos((2 * x + 1) * u * pi / 16) / 2;
      }
    }
  }
  // Transforms each row first, then each column of that result. The output is in natural order,
  // with the vertical frequency v choosing the row.
  void Transform(const double in[64], double out[64]) const {
    double rows[64];
    for (int y = 0; y < 8; ++y) {
      for (int u = 0; u < 8; ++u) {
        double sum = 0;
        for (int x = 0; x < 8; ++x) sum += basis_[u][x] * in[y * 8 + x];
        rows[y * 8 + u] = sum;
      }
    }
    for (int u = 0; u < 8; ++u) {
      for (int v = 0; v < 8; ++v) {
        double sum = 0;
        for (int y = 0; y < 8; ++y) sum += basis_[v][y] * rows[y * 8 + u];
        out[v * 8 + u] = sum;
      }
    }
  }

 private:
  double basis_[8][8];
};

// The number of bits in the magnitude: 0 gives 0, and both 5 and -5 give 3.
int Category(int value) {
  int magnitude = std::abs(value);
  int size = 0;
  while (magnitude != 0) {
    ++size;
    magnitude >>= 1;
  }
  return size;
}

// The value bits that follow a category: the value itself, or for a negative value its ones'
// complement, in `size` bits.
std::uint32_t ValueBits(int value, int size) {
  // For -5 in 3 bits this is -5 + 7 = 2, binary 010, the complement of 101. A leading 0 thus tells
  // a decoder that the value is negative.
  const int bits = value < 0 ? value + (1 << size) - 1 : value;
  return static_cast<std::uint32_t>(bits);
}

// The tables are borrowed and must outlive the scan. The prediction is the last block's quantised
// DC value, starting at 0 for each scan.
struct ComponentState {
  const Codes* dc;
  const Codes* ac;
  const jpeg::QuantTable* quant;
  int prediction = 0;
};

// The built-in tables know DC categories up to 9 and AC categories up to 8.
constexpr int kLargestAc = 255;

void EncodeBlock(const ForwardDct& dct, const std::uint8_t* samples, std::ptrdiff_t stride,
                 ComponentState& component, StuffingBitWriter& writer) {
  double in[64];
  for (int y = 0; y < 8; ++y) {
    // Moves samples from 0..255 to -128..127, the signed range the JPEG transform works on.
    for (int x = 0; x < 8; ++x) in[y * 8 + x] = samples[y * stride + x] - 128.0;
  }
  double coefficients[64];
  dct.Transform(in, coefficients);
  int quantised[64];
  for (int k = 0; k < 64; ++k) {
    // k is a zigzag position: the coefficients are in natural order and need the mapping, but the
    // quantisation table is already in zigzag order.
    const double value = coefficients[jpeg::kZigzagToNatural[k]] / (*component.quant)[k];
    quantised[k] = static_cast<int>(std::lround(value));
  }

  // The DC value is coded as its difference from the previous block of the same component: 50
  // after 47 is sent as 3.
  const int difference = quantised[0] - component.prediction;
  component.prediction = quantised[0];
  const int dcSize = Category(difference);
  const jpeg::HuffmanCode dcCode = (*component.dc)[dcSize];
  assert(dcCode.length != 0);
  writer.Put(dcCode.code, dcCode.length);
  writer.Put(ValueBits(difference, dcSize), dcSize);

  int run = 0;
  for (int k = 1; k < 64; ++k) {
    // Limiting the value keeps its category at 8 or below, for which the AC table has codes;
    // larger coefficients are flattened to 255.
    const int value = std::clamp(quantised[k], -kLargestAc, kLargestAc);
    if (value == 0) {
      ++run;
      continue;
    }
    // A symbol has four bits for the run, so each 16 zeros take a code of their own. A run of 35
    // writes two of them and leaves 3. This happens only ahead of a non-zero value; trailing zeros
    // are covered by the end-of-block code.
    while (run >= 16) {
      const jpeg::HuffmanCode zrl = (*component.ac)[0xF0];
      writer.Put(zrl.code, zrl.length);
      run -= 16;
    }
    const int size = Category(value);
    // The run is in the high four bits and the size in the low four: run 3 with size 2 is symbol
    // 0x32.
    const jpeg::HuffmanCode code = (*component.ac)[run << 4 | size];
    assert(code.length != 0);
    writer.Put(code.code, code.length);
    writer.Put(ValueBits(value, size), size);
    run = 0;
  }
  // A block whose last coefficient is non-zero has no end-of-block code, as all 64 positions are
  // already filled.
  if (run > 0) {
    const jpeg::HuffmanCode endOfBlock = (*component.ac)[0x00];
    writer.Put(endOfBlock.code, endOfBlock.length);
  }
}

}  // namespace

namespace {

void AppendScan(const YuvPicture& picture, const jpeg::QuantTable& luminance, const jpeg::QuantTable& chrominance,
                std::vector<std::uint8_t>& out) {
  // The transform and code tables do not depend on the picture, so they are built on the first
  // call and reused.
  static const ForwardDct dct;
  static const Codes dcLuminance = jpeg::AssignCodes(jpeg::DcLuminanceSpec());
  static const Codes acLuminance = jpeg::AssignCodes(jpeg::AcLuminanceSpec());
  static const Codes dcChrominance = jpeg::AssignCodes(jpeg::DcChrominanceSpec());
  static const Codes acChrominance = jpeg::AssignCodes(jpeg::AcChrominanceSpec());
  assert(picture.width % 16 == 0 && picture.height % 8 == 0);
  // A guess of two bits per pixel, made only to spare reallocations; the scan may grow past it.
  out.reserve(out.size() + static_cast<std::size_t>(picture.width) * picture.height / 4);
  StuffingBitWriter writer(out);
  ComponentState y{&dcLuminance, &acLuminance, &luminance};
  ComponentState u{&dcChrominance, &acChrominance, &chrominance};
  // U and V share their tables but need separate predictions, as their DC values run
  // independently.
  ComponentState v{&dcChrominance, &acChrominance, &chrominance};
  const std::ptrdiff_t lumaStride = picture.width;
  const std::ptrdiff_t chromaStride = picture.width / 2;
  for (int top = 0; top < picture.height; top += 8) {
    for (int left = 0; left < picture.width; left += 16) {
      const std::uint8_t* yBlock = picture.Y() + top * lumaStride + left;
      EncodeBlock(dct, yBlock, lumaStride, y, writer);
      EncodeBlock(dct, yBlock + 8, lumaStride, y, writer);
      EncodeBlock(dct, picture.U() + top * chromaStride + left / 2, chromaStride, u, writer);
      EncodeBlock(dct, picture.V() + top * chromaStride + left / 2, chromaStride, v, writer);
    }
  }
  writer.PadWithOnes();
}

}  // namespace

std::vector<std::uint8_t> EncodeCameraFrame(const YuvPicture& picture, int quantIndex) {
  // The width goes into a single header byte as width / 8: 640 is stored as 80.
  assert(picture.width / 8 < 128);
  const jpeg::QuantSet set = jpeg::ComputeQuantSet(quantIndex & 0x0F);
  std::vector<std::uint8_t> frame = {0xFF, 0xD8, static_cast<std::uint8_t>(picture.width / 8), 0x00,
                                     static_cast<std::uint8_t>(quantIndex & 0x0F)};
  AppendScan(picture, set.luminance, set.chrominance, frame);
  frame.push_back(0xFF);
  frame.push_back(0xD9);
  return frame;
}

std::vector<std::uint8_t> EncodeScan(const YuvPicture& picture, const std::array<std::uint8_t, 64>& luminance,
                                     const std::array<std::uint8_t, 64>& chrominance) {
  std::vector<std::uint8_t> scan;
  AppendScan(picture, luminance, chrominance, scan);
  return scan;
}

}  // namespace sim::zentra3
