#pragma once
#include "entropy_decoder.h"
#include "frame_header.h"
#include "huffman_table.h"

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
};

const char* DecodeResultName(DecodeResult result);

// The camera's JPEG decoder: baseline Huffman scans without marker segments, decoded with the
// built-in tables into planar YUV 4:2:2 (Y plane, then U, then V; rows top to bottom).
class JpegDecoder {
 public:
  JpegDecoder();

  // Builds the Huffman decoding tables, computes and loads the default quantisation set and
  // sets the frame and scan parameters for the sensor window. False for a size the camera's
  // form cannot code; the decoder is then not configured.
  bool SetFrameInformation(int width, int height);

  // Replaces the dequantisation tables with set index (0..15); false for another index.
  bool LoadQuantisationSet(int index);

  // Bytes of the three planes for the frame size set.
  std::size_t OutputSize() const;

  // Decodes the entropy-coded data that follow the camera's 5-byte frame header, up to and
  // including the end marker. The span must cover only the bytes collected for the frame.
  DecodeResult DecodeFrame(std::span<const std::uint8_t> data, std::span<std::uint8_t> output);

 private:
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
