// A PNG writer without compression.
#include "PngEncoder.h"

#include <algorithm>
#include <array>

namespace wordserver {

namespace {

// Builds a PNG file in memory from RGB pixels. EncodePng puts a filter byte before each row, wraps
// the rows in stored deflate blocks and closes them with an Adler-32 sum; PutChunk then frames the
// pieces with length and CRC. The CRC table is computed on first use and kept for later pictures.
const std::array<std::uint32_t, 256>& CrcTable() {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  return table;
}

// PNG lengths and sums, and the Adler-32 sum, are stored high byte first: 258 becomes 00 00 01 02.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so it starts after the four length
  // bytes.
  const std::size_t crcFrom = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = crcFrom; i < out.size(); ++i) crc = CrcTable()[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
  PutBig32(out, crc ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Picture& picture) {
  if (picture.width <= 0 || picture.height <= 0) return {};
  const std::uint64_t rowBytes = static_cast<std::uint64_t>(picture.width) * 3;
  const std::uint64_t pixelBytes = rowBytes * static_cast<std::uint64_t>(picture.height);
  // The product cannot wrap in 64 bits, as both sides are positive ints. The size match keeps the
  // row copies below inside rgb.
  if (pixelBytes > kMaxPictureBytes || picture.rgb.size() != pixelBytes) return {};

  // The raw stream: a filter byte (none) before each row.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(pixelBytes + static_cast<std::uint64_t>(picture.height)));
  for (int y = 0; y < picture.height; ++y) {
    raw.push_back(0);
    const auto row = picture.rgb.begin() + static_cast<std::ptrdiff_t>(rowBytes * static_cast<std::uint64_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
  }

  std::vector<std::uint8_t> z = {0x78, 0x01};
  z.reserve(raw.size() + raw.size() / 65535 * 5 + 16);
  std::size_t at = 0;
  do {
    // A stored block holds at most 65535 bytes. A 200 x 200 picture has 200 * 601 = 120200 raw
    // bytes, so it takes two blocks, of 65535 and 54665.
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length is repeated with its bits inverted, as deflate requires, low byte first.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  // The sum is taken over the raw bytes, without the block headers, because a reader checks it
  // after unpacking.
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(z, (b << 16) | a);

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(picture.width));
  PutBig32(header, static_cast<std::uint32_t>(picture.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace wordserver
