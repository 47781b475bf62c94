#pragma once
// A JPEG file decoded at one eighth of its size from the DC coefficients of its blocks alone:
// each 8 x 8 block gives the one pixel that is its average, so no inverse transform runs. A
// thumbnail needs no more, and it costs a small part of a whole decode.

#include <cstddef>
#include <cstdint>
#include <vector>

struct JpegEighth {
  int nWidth = 0;   // the picture's own size, from its frame header
  int nHeight = 0;
  int nEighthWidth = 0;  // the decoded size: (nWidth + 7) / 8 x (nHeight + 7) / 8
  int nEighthHeight = 0;
  // Top-down rows of 32-bit pixels, blue in the low byte, the high byte 0xFF.
  std::vector<std::uint32_t> pixels;
};

// Decodes the DC coefficients of a baseline (or extended sequential, 8-bit, Huffman) JPEG file
// of one scan holding all of its one (grey) or three (YCbCr) components. Anything else
// (progressive, arithmetic coding, 12-bit samples, several scans, CMYK or RGB components), and
// any fault of the data (a table missing, a code in no table, data ending before the last
// block, a restart marker out of place) gives false: the caller decodes the file as a whole
// instead, which may still read it.
bool DecodeJpegEighth(const std::uint8_t* pData, std::size_t nLength, JpegEighth* pOut);
