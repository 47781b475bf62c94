/*
 * Checks ReadBmpEighth on BMP files that are built byte by byte and written to a temporary folder.
 * The same colour formula fills the files and gives the expected values, so eighth pixel (x, y)
 * must equal the formula at (8x, 8y). A second group of files, altered in a header field or cut
 * short, must make the reader return false.
 */
#include "BmpEighth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "TempFolder.h"

namespace {

// Every pixel differs from its neighbours, so a sample taken one row or column off shows.
std::uint32_t BmpEighthColour(int x, int y) {
  // Red, green and blue lie in bits 16, 8 and 0, each wrapped to a byte. Pixel (8, 8) gives 56, 40
  // and 32, so 0x382820. The top byte stays zero, and the test adds the alpha itself.
  return static_cast<std::uint32_t>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + 3 * y) & 0xFF));
}

// Overwrites nBytes bytes in place, lowest first, so the string must already reach at + nBytes.
// The value 54 in 4 bytes becomes 36 00 00 00 in hex.
void PutLe(std::string& bytes, size_t at, std::uint32_t value, int nBytes) {
  for (int i = 0; i < nBytes; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The bit count must be 24 or 32, because BmpBytes writes three whole colour bytes for each pixel.
struct BmpShape {
  int width, height;
  int bitCount;
  bool bTopDown;
  std::uint32_t infoBytes;  // 40, or a later header's 108 or 124
};

// A BMP file of the colours above, written by hand.
std::string BmpBytes(const BmpShape& shape) {
  // Rows are padded to a multiple of 4 bytes: 37 pixels of 24 bits need 111 bytes and take (888 +
  // 31) / 32 * 4 = 112.
  const size_t rowBytes = (static_cast<size_t>(shape.width) * shape.bitCount + 31) / 32 * 4;
  const size_t offset = 14 + shape.infoBytes;
  // Starting from zeros leaves the compression field at BI_RGB and the rest of a longer header
  // empty.
  std::string bytes(offset + rowBytes * shape.height, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutLe(bytes, 2, static_cast<std::uint32_t>(bytes.size()), 4);
  PutLe(bytes, 10, static_cast<std::uint32_t>(offset), 4);
  PutLe(bytes, 14, shape.infoBytes, 4);
  PutLe(bytes, 18, static_cast<std::uint32_t>(shape.width), 4);
  // A negative height marks a top-down file; the cast keeps its two's complement bits.
  PutLe(bytes, 22, static_cast<std::uint32_t>(shape.bTopDown ? -shape.height : shape.height), 4);
  PutLe(bytes, 26, 1, 2);
  PutLe(bytes, 28, static_cast<std::uint32_t>(shape.bitCount), 2);
  for (int y = 0; y < shape.height; ++y) {
    // Without the top-down mark the picture's last row comes first in the file: of 21 rows, row 0
    // is stored as the 21st.
    const size_t row = offset + rowBytes * (shape.bTopDown ? y : shape.height - 1 - y);
    for (int x = 0; x < shape.width; ++x) {
      const std::uint32_t colour = BmpEighthColour(x, y);
      // The bytes go in the order blue, green, red. At 32 bits the fourth byte stays 0, although
      // an opaque pixel is expected from the reader.
      const size_t at = row + static_cast<size_t>(x) * (shape.bitCount / 8);
      bytes[at] = static_cast<char>(colour);
      bytes[at + 1] = static_cast<char>(colour >> 8);
      bytes[at + 2] = static_cast<char>(colour >> 16);
    }
  }
  return bytes;
}

// Sizes that are no multiple of 8 round up: 37 x 21 gives 5 x 3, with the last samples at column
// 32 and row 16, and 1 x 1 still gives one pixel.
TEST(BmpEighth, EachPixelIsEveryEighthPixelOfEveryEighthRow) {
  const BmpShape shapes[] = {
      {1280, 960, 24, false, 40}, {37, 21, 24, false, 40}, {37, 21, 24, true, 40},
      {9, 17, 32, false, 40},     {64, 48, 24, false, 124}, {1, 1, 24, false, 108},
  };
  TempFolder folder;
  for (const BmpShape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) + ", " +
                 std::to_string(shape.bitCount) + " bits, header " + std::to_string(shape.infoBytes) +
                 (shape.bTopDown ? ", top-down" : ""));
    const std::string bytes = BmpBytes(shape);
    const std::wstring path = folder / L"shape.bmp";
    WriteFileBytes(path, bytes.data(), bytes.size());
    JpegEighth eighth;
    ASSERT_TRUE(ReadBmpEighth(path.c_str(), &eighth));
    EXPECT_EQ(eighth.nWidth, shape.width);
    EXPECT_EQ(eighth.nHeight, shape.height);
    // These sizes are asserted because the loops below use them to index the pixels.
    ASSERT_EQ(eighth.nEighthWidth, (shape.width + 7) / 8);
    ASSERT_EQ(eighth.nEighthHeight, (shape.height + 7) / 8);
    for (int y = 0; y < eighth.nEighthHeight; ++y) {
      for (int x = 0; x < eighth.nEighthWidth; ++x) {
        ASSERT_EQ(eighth.pixels[static_cast<size_t>(y) * eighth.nEighthWidth + x],
                  0xFF000000u | BmpEighthColour(8 * x, 8 * y))
            << "eighth pixel " << x << "," << y;
      }
    }
  }
}

// Each fault is put into a file that is otherwise well formed, so a refusal points to that fault.
TEST(BmpEighth, FilesItCannotSampleAreLeftToTheWholeDecoder) {
  const std::string good = BmpBytes({40, 30, 24, false, 40});
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string palette = good;
  PutLe(palette, 28, 8, 2);
  std::string rle = good;
  PutLe(rle, 30, BI_RLE8, 4);
  // Starts from 32 bits, a depth the other test reads, so that only the compression field stands
  // in the way.
  std::string bitfields = BmpBytes({40, 30, 32, false, 40});
  PutLe(bitfields, 30, BI_BITFIELDS, 4);
  std::string noWidth = good;
  PutLe(noWidth, 18, 0, 4);
  std::string noHeight = good;
  PutLe(noHeight, 22, 0, 4);
  std::string farOffset = good;
  PutLe(farOffset, 10, 0x7FFFFFF0u, 4);
  // At 24 bits such a row takes about 6 GiB, a size that does not fit in 32 bits.
  std::string hugeWidth = good;
  PutLe(hugeWidth, 18, 0x7FFFFFFFu, 4);
  std::string shortHeader = good;
  PutLe(shortHeader, 14, 12, 4);
  std::string notBmp = good;
  notBmp[0] = 'X';
  // The good file has 54 + 30 * 120 = 3654 bytes. Cutting one byte damages the row stored last,
  // which is the picture's top row and one of those sampled.
  const Case cases[] = {
      {"8 bits with a palette", palette},
      {"run-length coded", rle},
      {"bit fields", bitfields},
      {"no width", noWidth},
      {"no height", noHeight},
      {"pixels beyond the file", farOffset},
      {"rows wider than the file", hugeWidth},
      {"the 12-byte core header", shortHeader},
      {"no BMP", notBmp},
      {"the last row cut short", good.substr(0, good.size() - 1)},
      {"headers only", good.substr(0, 54)},
      {"empty", std::string()},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    const std::wstring path = folder / L"fault.bmp";
    WriteFileBytes(path, c.bytes.data(), c.bytes.size());
    JpegEighth eighth;
    EXPECT_FALSE(ReadBmpEighth(path.c_str(), &eighth)) << c.what;
  }
  JpegEighth eighth;
  // A path without a file gives false as well.
  EXPECT_FALSE(ReadBmpEighth((folder / L"none.bmp").c_str(), &eighth));
}

}  // namespace
