// Still files: the grabber's and the renderer's headers, masks and refusals, and the write.
#include "video/dshow/StillFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>

#include "video/dshow/tests/DShowTest.h"

using dshowtest::BitmapHeader;
using dshowtest::BytePattern;
using dshowtest::DwordAt;
using dshowtest::ReadWholeFile;

// The pixels start at 54, which is 14 bytes of file header and 40 of info header, or at 66 when
// three 4-byte masks follow. For 320 by 240 at 16 bits with masks the file is 66 + 153600 = 153666
// bytes. Only 16-bit stills with a known layout get masks.
TEST(StillFileTest, GrabberStillHeadersMasksAndPixels) {
  struct Case {
    const char* name;
    WORD bitCount;
    int layout;
    DWORD headerArea;     // where the pixels start
    DWORD masks[3];       // zero when none are written
    DWORD compression;    // as written
  } cases[] = {
      {"16-bit 5-6-5", 16, STILL_LAYOUT_565, 66, {0xF800, 0x07E0, 0x001F}, BI_BITFIELDS},
      {"16-bit 5-5-5", 16, 0, 66, {0x7C00, 0x03E0, 0x001F}, BI_BITFIELDS},
      {"16-bit, no layout told", 16, STILL_LAYOUT_NONE, 54, {}, BI_RGB},
      {"24-bit", 24, STILL_LAYOUT_NONE, 54, {}, BI_RGB},
      {"32-bit, a layout told for it is not one", 32, STILL_LAYOUT_565, 54, {}, BI_RGB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BITMAPINFOHEADER header = BitmapHeader(320, 240, c.bitCount);
    const std::vector<BYTE> bits = BytePattern(header.biSizeImage, 3);
    std::vector<BYTE> file;
    ASSERT_TRUE(MakeGrabberStill(header, c.layout, bits.data(), bits.size(), file));
    ASSERT_EQ(file.size(), c.headerArea + bits.size());
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // In a bitmap file header, offset 2 holds the file size, offset 6 the two reserved words and
    // offset 10 the start of the pixels.
    EXPECT_EQ(DwordAt(file, 2), file.size());
    EXPECT_EQ(DwordAt(file, 6), 0u);
    EXPECT_EQ(DwordAt(file, 10), c.headerArea);
    BITMAPINFOHEADER written;
    // Copied out because offset 14 is not aligned for the DWORDs of the header.
    std::memcpy(&written, file.data() + 14, sizeof(written));
    EXPECT_EQ(written.biWidth, 320);
    EXPECT_EQ(written.biHeight, 240);
    EXPECT_EQ(written.biBitCount, c.bitCount);
    EXPECT_EQ(written.biSizeImage, header.biSizeImage);
    EXPECT_EQ(written.biCompression, c.compression);
    if (c.headerArea == 66) {
      EXPECT_EQ(DwordAt(file, 54), c.masks[0]);
      EXPECT_EQ(DwordAt(file, 58), c.masks[1]);
      EXPECT_EQ(DwordAt(file, 62), c.masks[2]);
    }
    EXPECT_EQ(std::memcmp(file.data() + c.headerArea, bits.data(), bits.size()), 0);
  }
}

TEST(StillFileTest, GrabberStillRefusesPalettesOddHeadersAndNoPixels) {
  const std::vector<BYTE> bits = BytePattern(64, 3);
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    // Passed apart from the buffer, which always has 64 bytes. That is just what 8 by 8 at 8 bits
    // or 4 by 4 at 32 bits needs, so those cases are not refused for a wrong size. The last case
    // claims far more than the buffer holds and must be refused before any pixel is read.
    ULONGLONG size;
  } cases[] = {
      {"8 bits with a palette the grabber does not give", BitmapHeader(8, 8, 8), 64},
      {"1 bit", BitmapHeader(8, 8, 1), 64},
      {"a longer info header", [] { BITMAPINFOHEADER h = BitmapHeader(4, 4, 32); h.biSize = 108; return h; }(), 64},
      {"no pixels", BitmapHeader(4, 4, 32), 0},
      {"more than a still may be", BitmapHeader(4, 4, 32), kMaxStillBytes + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled beforehand, so the check below shows that a refusal empties the output.
    std::vector<BYTE> file = {1, 2, 3};
    EXPECT_FALSE(MakeGrabberStill(c.header, STILL_LAYOUT_NONE, bits.data(), c.size, file));
    EXPECT_TRUE(file.empty());
  }
}

// The table is 12 bytes for three bit-field masks, 256 * 4 = 1024 for a full 8-bit palette, and 16
// * 4 = 64 when biClrUsed is 16. In the 24-bit case a row of 318 * 3 = 954 bytes is padded to 956,
// since DIB rows end on four bytes.
TEST(StillFileTest, RendererStillPixelsStartAfterTheColourTable) {
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    DWORD colourTable;  // bytes between the info header and the pixels
  } cases[] = {
      {"32-bit", BitmapHeader(320, 240, 32), 0},
      {"24-bit", BitmapHeader(318, 2, 24), 0},
      {"16-bit bit fields", BitmapHeader(320, 240, 16, BI_BITFIELDS), 12},
      {"16-bit plain", BitmapHeader(320, 240, 16), 0},
      {"8-bit, full palette", BitmapHeader(16, 16, 8), 1024},
      {"8-bit, 16 colours used", [] { BITMAPINFOHEADER h = BitmapHeader(16, 16, 8); h.biClrUsed = 16; return h; }(), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + c.colourTable + c.header.biSizeImage);
    std::memcpy(dib.data(), &c.header, sizeof(c.header));
    // The pattern runs through colour table and pixels alike, so the final comparison covers both.
    const std::vector<BYTE> rest = BytePattern(dib.size() - sizeof(c.header), 3);
    std::memcpy(dib.data() + sizeof(c.header), rest.data(), rest.size());
    std::vector<BYTE> file;
    ASSERT_TRUE(MakeRendererStill(dib.data(), dib.size(), file));
    // The still is the unchanged DIB behind a 14-byte file header; with a full palette its pixels
    // start at 54 + 1024 = 1078.
    ASSERT_EQ(file.size(), dib.size() + 14);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(DwordAt(file, 2), dib.size() + 14);
    EXPECT_EQ(DwordAt(file, 6), 0u);
    EXPECT_EQ(DwordAt(file, 10), 54 + c.colourTable);
    EXPECT_EQ(std::memcmp(file.data() + 14, dib.data(), dib.size()), 0);
  }
}

TEST(StillFileTest, RendererStillRefusesADibShorterThanItsHeaderSays) {
  const BITMAPINFOHEADER full = BitmapHeader(16, 16, 8);
  struct Case {
    const char* name;
    BITMAPINFOHEADER header;
    // The size told to MakeRendererStill. In the last two cases 200 bytes would be enough for the
    // header and 64 bytes of pixels, so only biSize is at odds.
    size_t size;
  } cases[] = {
      {"palette cut off", full, sizeof(BITMAPINFOHEADER) + 100},
      {"header cut off", full, 30},
      {"header size beyond the DIB", [] { BITMAPINFOHEADER h = BitmapHeader(4, 4, 32); h.biSize = 4000; return h; }(), 200},
      {"header size below an info header", [] { BITMAPINFOHEADER h = BitmapHeader(4, 4, 32); h.biSize = 12; return h; }(), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer has room for a whole info header even when the case tells only 30 bytes, so the
    // copy below fits; the call still gets the shorter size.
    std::vector<BYTE> dib(std::max(c.size, sizeof(BITMAPINFOHEADER)));
    std::memcpy(dib.data(), &c.header, sizeof(c.header));
    std::vector<BYTE> file;
    EXPECT_FALSE(MakeRendererStill(dib.data(), c.size, file));
    EXPECT_TRUE(file.empty());
  }
}

TEST(StillFileTest, WritesTheWholeFileAndLeavesNoneWhenItCannot) {
  wchar_t folder[MAX_PATH];
  ASSERT_NE(::GetTempPathW(MAX_PATH, folder), 0u);
  // The folder from GetTempPathW already ends in a backslash. The name has two characters outside
  // ASCII, so the path has to stay wide all the way to the file.
  const std::wstring path = std::wstring(folder) + L"graphletcore still \x00e9\x4e2d.bmp";
  const std::vector<BYTE> bytes = BytePattern(1000, 3);
  ASSERT_TRUE(WriteStillFile(path.c_str(), bytes));
  EXPECT_EQ(ReadWholeFile(path), bytes);
  ::DeleteFileW(path.c_str());

  // The write fails because the folder does not exist, and it must not create it; the attributes
  // asked for at the end show that no file came to be.
  const std::wstring missingFolder = std::wstring(folder) + L"graphletcore no such folder\\still.bmp";
  EXPECT_FALSE(WriteStillFile(missingFolder.c_str(), bytes));
  EXPECT_FALSE(WriteStillFile(L"", bytes));
  EXPECT_EQ(::GetFileAttributesW(missingFolder.c_str()), INVALID_FILE_ATTRIBUTES);
}
