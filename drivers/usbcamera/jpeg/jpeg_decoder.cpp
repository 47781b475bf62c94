/*
 * Turns the camera's entropy-coded 4:2:2 scan into Y, U and V planes in the caller's buffer.
 * SetFrameInformation has to succeed first: it builds the Huffman tables and stores the size from
 * which the plane layout follows. Quantisation tables can be replaced after it, and calling it
 * again puts the default set back. DecodeFrame then walks the picture in units of two Y blocks,
 * one U and one V, passing one shared coefficient block through DecodeAndTransform, which needs it
 * all zero on entry and clears it again after each success.
 */
#include "jpeg_decoder.h"

#include "inverse_dct.h"
#include "zigzag.h"

#include <cstring>

namespace usbcamera::jpeg {
namespace {

// Keeps the zigzag order of the source, so both ways of loading leave the stored tables in the
// same order.
void Widen(const QuantTable& table, Dequantiser& out) {
  for (int i = 0; i < 64; ++i) out[i] = table[i];
}

// Decodes one block and writes its samples; false for a bad code.
bool DecodeAndTransform(BitReader& reader, ComponentDecoding& component, std::int16_t* block,
                        std::uint8_t* output, std::ptrdiff_t stride) {
  // The result is used as the zigzag position after the last coefficient: 1 means DC alone, and up
  // to 10 stays in the top-left 4 x 4 corner.
  const int end = DecodeBlock(reader, component, block);
  if (end == kBadCode) return false;
  if (end == 1) {
    InverseDctDcOnly(block[0], output, stride);
    // With DC alone set, clearing one entry restores the all-zero block that the next call relies
    // on.
    block[0] = 0;
  } else if (end <= kLowFrequencyZigzagEnd) {
    InverseDctLowFrequencies(block, output, stride);
    std::memset(block, 0, 64 * sizeof *block);
  } else {
    InverseDct(block, output, stride);
    std::memset(block, 0, 64 * sizeof *block);
  }
  return true;
}

// The samples of a block with no coefficients.
void WriteEmptyBlock(std::uint8_t* output, std::ptrdiff_t stride) { InverseDctDcOnly(0, output, stride); }

}  // namespace

const char* DecodeResultName(DecodeResult result) {
  switch (result) {
    case DecodeResult::kOk: return "ok";
    case DecodeResult::kNotConfigured: return "not configured";
    case DecodeResult::kOutputTooSmall: return "output too small";
    case DecodeResult::kDataEnded: return "data ended";
    case DecodeResult::kBadCode: return "bad code";
    case DecodeResult::kNoEndMarker: return "no end marker";
    case DecodeResult::kNoTables: return "no tables";
  }
  return "unknown";
}

JpegDecoder::JpegDecoder(ShortScan shortScan) : shortScan_(shortScan) { LoadQuantisationSet(kDefaultQuantSet); }

bool JpegDecoder::SetFrameInformation(int width, int height) {
  // Cleared first, so that a refused size leaves the decoder unconfigured even if an earlier size
  // was accepted.
  configured_ = false;
  const FrameHeader header = CameraFrameHeader(width, height);
  if (!IsDecodableHeader(header)) return false;
  if (!dcLuminance_.Build(DcLuminanceSpec()) || !acLuminance_.Build(AcLuminanceSpec()) ||
      !dcChrominance_.Build(DcChrominanceSpec()) || !acChrominance_.Build(AcChrominanceSpec())) {
    return false;
  }
  LoadQuantisationSet(kDefaultQuantSet);
  header_ = header;
  configured_ = true;
  return true;
}

// A refused index leaves the current tables as they were.
bool JpegDecoder::LoadQuantisationSet(int index) {
  if (index < 0 || index >= kQuantSetCount) return false;
  const QuantSet set = ComputeQuantSet(index);
  Widen(set.luminance, luminanceQuant_);
  Widen(set.chrominance, chrominanceQuant_);
  return true;
}

void JpegDecoder::LoadQuantisationTables(const QuantTable& luminance, const QuantTable& chrominance) {
  for (int k = 0; k < 64; ++k) {
    // The arguments are in natural order and the stored tables in zigzag order: entry 2 comes from
    // natural position 8, the start of the second row.
    luminanceQuant_[k] = luminance[kZigzagToNatural[k]];
    chrominanceQuant_[k] = chrominance[kZigzagToNatural[k]];
  }
}

std::size_t JpegDecoder::OutputSize() const {
  if (!configured_) return 0;
  // U and V together are as large as Y: 640 x 480 needs 614400 bytes.
  return static_cast<std::size_t>(header_.width) * static_cast<std::size_t>(header_.height) * 2;
}

DecodeResult JpegDecoder::DecodeFrame(std::span<const std::uint8_t> data,
                                      std::span<std::uint8_t> output) {
  // Tested before the size, because OutputSize is 0 without a configuration and every buffer would
  // pass.
  if (!configured_) return DecodeResult::kNotConfigured;
  if (output.size() < OutputSize()) return DecodeResult::kOutputTooSmall;

  const int width = header_.width;
  const int height = header_.height;
  const std::ptrdiff_t lumaStride = width;
  // Chroma is halved only horizontally, so all planes have height rows; at 640 x 480, U starts at
  // byte 307200 and V at 460800.
  const std::ptrdiff_t chromaStride = width / 2;
  std::uint8_t* const yPlane = output.data();
  std::uint8_t* const uPlane = yPlane + lumaStride * height;
  std::uint8_t* const vPlane = uPlane + chromaStride * height;

  ComponentDecoding y{&dcLuminance_, &acLuminance_, &luminanceQuant_};
  ComponentDecoding u{&dcChrominance_, &acChrominance_, &chrominanceQuant_};
  ComponentDecoding v{&dcChrominance_, &acChrominance_, &chrominanceQuant_};
  alignas(16) std::int16_t block[64] = {};
  BitReader reader(data.data(), data.size());

  if (shortScan_ == ShortScan::Fails) {
    for (int top = 0; top < height; top += kMcuHeight) {
      std::uint8_t* yRow = yPlane + lumaStride * top;
      std::uint8_t* uRow = uPlane + chromaStride * top;
      std::uint8_t* vRow = vPlane + chromaStride * top;
      for (int left = 0; left < width; left += kMcuWidth) {
        // The chain keeps the scan's order Y, Y, U, V and stops at the first bad code, before
        // later blocks are read or written.
        const bool decoded = DecodeAndTransform(reader, y, block, yRow + left, lumaStride) &&
                             DecodeAndTransform(reader, y, block, yRow + left + 8, lumaStride) &&
                             DecodeAndTransform(reader, u, block, uRow + left / 2, chromaStride) &&
                             DecodeAndTransform(reader, v, block, vRow + left / 2, chromaStride);
        if (!decoded) return DecodeResult::kBadCode;
        // Tested once per unit, so a bad code in the unit where the data run out is reported as
        // kBadCode.
        if (reader.Overran()) return DecodeResult::kDataEnded;
      }
    }
    return reader.EndsWithEndMarkerHere() ? DecodeResult::kOk : DecodeResult::kNoEndMarker;
  }

  // From the block where the data end, or a code in neither table, on, the blocks stay empty.
  bool empty = false;
  const auto decodeBlock = [&](ComponentDecoding& component, std::uint8_t* output, std::ptrdiff_t stride) {
    // Tested before decoding, so that data ending exactly between two blocks give an empty block
    // and not one decoded from absent bits.
    if (!empty && reader.AtDataEnd()) empty = true;
    if (empty) {
      WriteEmptyBlock(output, stride);
      return;
    }
    if (!DecodeAndTransform(reader, component, block, output, stride)) {
      // DecodeAndTransform returns without clearing the block after a bad code, so coefficients
      // already stored are removed here.
      std::memset(block, 0, sizeof block);
      WriteEmptyBlock(output, stride);
      empty = true;
    } else if (reader.Overran()) {
      empty = true;
    }
  };
  for (int top = 0; top < height; top += kMcuHeight) {
    std::uint8_t* yRow = yPlane + lumaStride * top;
    std::uint8_t* uRow = uPlane + chromaStride * top;
    std::uint8_t* vRow = vPlane + chromaStride * top;
    for (int left = 0; left < width; left += kMcuWidth) {
      decodeBlock(y, yRow + left, lumaStride);
      decodeBlock(y, yRow + left + 8, lumaStride);
      decodeBlock(u, uRow + left / 2, chromaStride);
      decodeBlock(v, vRow + left / 2, chromaStride);
    }
  }
  // A scan cut short is judged by where reading stopped, a complete one by what follows its last
  // block. This mode never returns kBadCode or kDataEnded.
  const bool ended = empty ? reader.StoppedAtEndMarker() : reader.EndsWithEndMarkerHere();
  return ended ? DecodeResult::kOk : DecodeResult::kNoEndMarker;
}

}  // namespace usbcamera::jpeg
