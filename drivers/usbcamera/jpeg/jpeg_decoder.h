#pragma once
#include "entropy_decoder.h"
#include "frame_header.h"
#include "huffman_table.h"
#include "quant_sets.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace usbcamera::jpeg {

enum class DecodeResult {
  kOk,
  kNotConfigured,   // no frame information set yet
  kOutputTooSmall,  // the output cannot hold the three planes
  kDataEnded,       // the data ran out (or met a marker) before the picture was complete
  kBadCode,         // a Huffman code that is in neither table
  kNoEndMarker,     // the last block is not followed by exactly FF D9 and the end of the data
  kNoTables,        // the frame carries no quantisation tables that can be used
};

// What a scan that ends before the picture is complete, or meets a code in neither table, gives.
enum class ShortScan {
  Fails,  // the frame fails (kDataEnded, kBadCode)
  // The blocks from there on stay empty (every sample 128; a block that the data ran out in the
  // middle of keeps what it decoded), and the frame succeeds when the reading stopped at the end
  // marker that ends the data.
  EmptyRemainingBlocks,
};

const char* DecodeResultName(DecodeResult result);

// The camera's JPEG decoder: baseline Huffman scans without marker segments, decoded with the
// built-in Huffman tables into planar YUV 4:2:2 (Y plane, then U, then V; rows top to bottom).
// The quantisation tables are a built-in set (Zentra3) or the frame's own (Zentra5).
class JpegDecoder {
 public:
  explicit JpegDecoder(ShortScan shortScan = ShortScan::Fails);

  // Builds the Huffman decoding tables, computes and loads the default quantisation set and
  // sets the frame and scan parameters for the sensor window. False for a size the camera's
  // form cannot code; the decoder is then not configured.
  bool SetFrameInformation(int width, int height);

  // Replaces the dequantisation tables with set index (0..15); false for another index.
  bool LoadQuantisationSet(int index);
  // Replaces the dequantisation tables: table 0 (Y) and table 1 (U, V), in natural order.
  void LoadQuantisationTables(const QuantTable& luminance, const QuantTable& chrominance);

  // Bytes of the three planes for the frame size set.
  std::size_t OutputSize() const;

  // Decodes the entropy-coded data that follow the camera's 5-byte frame header, up to and
  // including the end marker. The span must cover only the bytes collected for the frame.
  DecodeResult DecodeFrame(std::span<const std::uint8_t> data, std::span<std::uint8_t> output);

 private:
  ShortScan shortScan_;
  FrameHeader header_;
  bool configured_ = false;
  HuffmanTable dcLuminance_;
  HuffmanTable acLuminance_;
  HuffmanTable dcChrominance_;
  HuffmanTable acChrominance_;
  Dequantiser luminanceQuant_{};
  Dequantiser chrominanceQuant_{};
};

}  // namespace usbcamera::jpeg
