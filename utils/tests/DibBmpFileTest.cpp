/*
 * Checks the two stages of turning a DIB in memory into a BMP file: MeasureDibBmpFile works out
 * the layout from the header alone, and WriteDibBmpFile fills a buffer of that size. The layout
 * has to be measured first, since the caller allocates the buffer from its total. Accepted headers
 * are compared with sizes worked out by hand, and others are spoiled one way at a time and must be
 * refused.
 */
#include "DibBmpFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestDibs.h"

namespace {

// Reads four bytes, lowest first; at + 3 must lie inside the file. The highest byte is widened to
// DWORD before its shift, because as an int a value of 0x80 or more would run into the sign bit.
DWORD ReadDword(const std::vector<BYTE>& file, size_t at) {
  return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<DWORD>(file[at + 3]) << 24;
}

// The expected offset and pixel size are written out as numbers, not computed, so that they do not
// share a mistake with the measuring code. For 8 bits the offset is 54 + 4 * 256 = 1078.
struct LayoutCase {
  const char* name;
  int width;
  int height;
  WORD bitCount;
  DWORD paletteEntries;  // what the caller hands over
  UINT64 bitsOffset;     // 54 + 4 x entries the bit count needs
  UINT64 pixelBytes;     // rows padded to 4 bytes
};

// Padded rows worked out by hand: 5 pixels of 8 bits take 8 bytes, 3 of 24 bits take 12,
// 9 of 1 bit take 4, 3 of 4 bits take 4, 3 of 16 bits take 8.
const LayoutCase kLayouts[] = {
    {"8 bit, odd width", 5, 3, 8, 256, 1078, 8 * 3},
    {"24 bit, 3 x 2", 3, 2, 24, 0, 54, 12 * 2},
    {"24 bit, 4 x 1", 4, 1, 24, 0, 54, 12},
    {"24 bit, 1 x 1", 1, 1, 24, 0, 54, 4},
    {"1 bit, 9 x 2", 9, 2, 1, 2, 62, 4 * 2},
    {"4 bit, 3 x 1", 3, 1, 4, 16, 118, 4},
    {"16 bit, 3 x 2", 3, 2, 16, 0, 54, 8 * 2},
    {"32 bit, 2 x 2", 2, 2, 32, 0, 54, 8 * 2},
};

// The written file must be the 14-byte file header, then the info header and palette unchanged,
// then the pixel rows unchanged.
TEST(DibBmpFile, LayoutAndBytesFollowTheBmpFileForm) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    TestDib dib = MakePatternDib(c.width, c.height, c.bitCount, c.paletteEntries);
    DibBmpLayout layout{};
    ASSERT_TRUE(MeasureDibBmpFile(dib.Header(), &layout));
    EXPECT_EQ(layout.nBitsOffset, c.bitsOffset);
    EXPECT_EQ(layout.nPixelBytes, c.pixelBytes);
    EXPECT_EQ(layout.nTotalBytes, c.bitsOffset + c.pixelBytes);
    // The writer is given no length for the bits, only the layout, so the DIB must hold as many
    // bytes as were measured before it is copied.
    ASSERT_EQ(dib.bits.size(), c.pixelBytes);

    // The fill is not zero, so a field that the writer skipped, such as the reserved words, would
    // show.
    std::vector<BYTE> file(layout.nTotalBytes + 8, 0xEE);  // guard bytes after the end
    WriteDibBmpFile(*dib.Info(), dib.bits.data(), layout, file.data());
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(ReadDword(file, 2), c.bitsOffset + c.pixelBytes);
    EXPECT_EQ(ReadDword(file, 6), 0u);  // both reserved words
    EXPECT_EQ(ReadDword(file, 10), c.bitsOffset);
    // With 256 palette entries this is 1064 bytes, which from offset 14 end at 1078, where the
    // pixels begin.
    const size_t headerAndPalette = 40 + 4 * static_cast<size_t>(c.paletteEntries);
    EXPECT_EQ(std::memcmp(file.data() + 14, dib.info.data(), headerAndPalette), 0);
    EXPECT_EQ(std::memcmp(file.data() + c.bitsOffset, dib.bits.data(), dib.bits.size()), 0);
    EXPECT_EQ(file[layout.nTotalBytes], 0xEE) << "wrote past the end";
  }
}

// A header may state its colour count outright: 256 is what 8 bits need, and the pixels start at
// 1078.
TEST(DibBmpFile, ColourCountMatchingTheBitCountIsAccepted) {
  TestDib dib = MakePatternDib(4, 4, 8, 256);
  dib.Header().biClrUsed = 256;
  DibBmpLayout layout{};
  EXPECT_TRUE(MeasureDibBmpFile(dib.Header(), &layout));
  EXPECT_EQ(layout.nBitsOffset, 1078u);
}

// The change is a plain function pointer, which works because the lambdas in the table capture
// nothing.
struct RefusedCase {
  const char* name;
  void (*spoil)(BITMAPINFOHEADER&);
};

// Most entries change one field. In the last one, 46344 * 46344 = 2147766336 bytes of pixels
// already exceed 2^31 = 2147483648, and 46344 is a multiple of 4, so no padding is involved.
const RefusedCase kRefused[] = {
    {"height zero", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
    {"top-down height", [](BITMAPINFOHEADER& h) { h.biHeight = -4; }},
    {"width zero", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
    {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }},
    {"bit count 0", [](BITMAPINFOHEADER& h) { h.biBitCount = 0; }},
    {"bit count 7", [](BITMAPINFOHEADER& h) { h.biBitCount = 7; }},
    {"core header size", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
    {"version 5 header size", [](BITMAPINFOHEADER& h) { h.biSize = 124; }},
    {"run-length compressed", [](BITMAPINFOHEADER& h) { h.biCompression = BI_RLE8; }},
    {"palette shorter than 8 bits need", [](BITMAPINFOHEADER& h) { h.biClrUsed = 10; }},
    {"row of 6 GiB", [](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; h.biHeight = 1; }},
    {"rows adding up past 2^64",
     [](BITMAPINFOHEADER& h) { h.biBitCount = 32; h.biWidth = 0x7FFFFFFF; h.biHeight = 0x7FFFFFFF; }},
    {"just over 2 GiB", [](BITMAPINFOHEADER& h) { h.biWidth = 46344; h.biHeight = 46344; }},
};

TEST(DibBmpFile, HeadersTheLayoutDoesNotDescribeAreRefused) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one change does not carry over to the next.
    TestDib dib = MakePatternDib(4, 4, 8, 256);
    c.spoil(dib.Header());
    DibBmpLayout layout{};
    EXPECT_FALSE(MeasureDibBmpFile(dib.Header(), &layout));
  }
}

TEST(DibBmpFile, LargestFileUnder2GiBIsAccepted) {
  // 8-bit rows of 32768 bytes; 65534 rows plus 1078 bytes of headers stay under 2^31.
  TestDib dib = MakePatternDib(4, 4, 8, 256);
  // Only the header grows while the bits stay those of a 4 x 4 picture. Measuring takes nothing
  // but the header, so the test needs no 2 GiB buffer, and this DIB must not be handed to the
  // writer.
  dib.Header().biWidth = 32768;
  dib.Header().biHeight = 65534;
  DibBmpLayout layout{};
  ASSERT_TRUE(MeasureDibBmpFile(dib.Header(), &layout));
  EXPECT_EQ(layout.nTotalBytes, 1078u + 32768u * 65534u);
  dib.Header().biHeight = 65536;  // exactly 2 GiB of pixels
  EXPECT_FALSE(MeasureDibBmpFile(dib.Header(), &layout));
}

}  // namespace
