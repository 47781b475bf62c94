/*
 * Tests how CImageConverter loads pictures from DIBs, files and memory, and what it holds
 * afterwards. Results are seen through its public fields and by saving to a lossless format and
 * decoding that file again. Two kinds of failure are kept apart: data that cannot be loaded
 * empties the converter, while refused arguments leave the earlier picture in place. Looking up
 * encoder class ids is covered at the end.
 */
#include "ImageConverter.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "PictureCheck.h"
#include "TempFolder.h"
#include "TestDibs.h"

namespace {

// Emptiness is shown by the flag, by a save that leaves no file, and by a draw that changes
// nothing. The flag alone would not reveal a picture still held inside.
void ExpectEmpty(CImageConverter& converter, const TempFolder& folder) {
  EXPECT_FALSE(converter.m_bValid);
  EXPECT_FALSE(converter.SaveToFile((folder / L"after_failure.bmp").c_str()));
  EXPECT_FALSE(PathExists(folder / L"after_failure.bmp"));
  testsupport::DibCanvas canvas(8, 8, RGB(0x12, 0x34, 0x56));
  // The destination covers the whole canvas, so anything drawn would change the pixel read below.
  EXPECT_FALSE(converter.Draw(canvas.Dc(), CRect(0, 0, 4, 4), CRect(0, 0, 8, 8)));
  EXPECT_EQ(canvas.Pixel(4, 4), 0x123456u) << "a failed load left something drawable";
}

TEST(ImageConverter, NewConverterHoldsNothing) {
  CImageConverter converter;
  EXPECT_EQ(converter.m_nSize, 0);
  EXPECT_FALSE(converter.m_bValid);
  TempFolder folder;
  ExpectEmpty(converter, folder);
}

// The expected size is that of the matching BMP file: 14 + 40 bytes of headers, 4 bytes per
// palette entry, and rows padded to 4 bytes. For 8 bit 5 x 3 that is 54 + 1024 = 1078, plus three
// rows of 8. For 1 bit 33 x 3, 33 bits need 5 bytes, padded to 8.
TEST(ImageConverter, DibsOfEveryDepthLoadWithTheBmpFileLength) {
  struct Case {
    const char* name;
    int width, height;
    WORD bitCount;
    DWORD palette;
    int fileLength;  // 54 + 4 x palette + padded rows x height
  } const cases[] = {
      {"24 bit 3 x 2", 3, 2, 24, 0, 54 + 12 * 2},
      {"8 bit 5 x 3", 5, 3, 8, 256, 1078 + 8 * 3},
      {"8 bit 1 x 1", 1, 1, 8, 256, 1078 + 4},
      {"4 bit 7 x 2", 7, 2, 4, 16, 118 + 4 * 2},
      {"1 bit 33 x 3", 33, 3, 1, 2, 62 + 8 * 3},
      {"32 bit 3 x 3", 3, 3, 32, 0, 54 + 12 * 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDib dib = MakePatternDib(c.width, c.height, c.bitCount, c.palette);
    CImageConverter converter;
    ASSERT_TRUE(converter.LoadFromDIB(dib.Info(), dib.bits.data()));
    EXPECT_TRUE(converter.m_bValid);
    EXPECT_EQ(converter.m_nWidth, c.width);
    EXPECT_EQ(converter.m_nHeight, c.height);
    EXPECT_EQ(converter.m_nSize, c.fileLength);
  }
}

TEST(ImageConverter, PaletteDibKeepsItsColours) {
  // 8-bit, 3 pixels wide (rows padded to 4 bytes); palette entry i is (i, 255 - i, i / 2).
  TestDib dib = MakePatternDib(3, 2, 8, 256);
  // The fourth byte of each row is padding; if it were taken for a pixel, the colours would be
  // shifted.
  const BYTE indices[2][4] = {{10, 200, 77, 0xEE}, {0, 255, 128, 0xEE}};  // bottom row first
  // The array has the same layout as the padded rows, so one copy fills both.
  std::memcpy(dib.bits.data(), indices, sizeof indices);
  CImageConverter converter;
  ASSERT_TRUE(converter.LoadFromDIB(dib.Info(), dib.bits.data()));
  TempFolder folder;
  ASSERT_TRUE(converter.SaveToFile((folder / L"palette.png").c_str()));
  DecodedFile png = DecodeFile(folder / L"palette.png");
  ASSERT_TRUE(png.ok);
  // Gives the colour as Pixel returns it, with red in the high byte; the palette stores blue
  // first. Index 10 gives blue 10, green 245 and red 5, which is 0x05F50A.
  auto paletteColour = [](BYTE i) -> DWORD {
    return static_cast<DWORD>(i / 2) << 16 | static_cast<DWORD>(255 - i) << 8 | i;
  };
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 3; ++x) {
      const int y = 1 - row;  // the DIB is bottom-up
      EXPECT_EQ(png.Pixel(x, y), paletteColour(indices[row][x])) << x << "," << y;
    }
  }
}

TEST(ImageConverter, OddWidthRowsKeepTheirPixels) {
  // 3 pixels of 24 bits make 9 bytes, padded to 12 per row; 5 pixels make 15, padded to 16.
  for (int width : {3, 5}) {
    // Gives each pixel its own colour without a carry between channels: the largest, at x = 4 and
    // y = 1, is 0x90A0F0. A sixth column would overflow blue, as 6 x 0x30 is 0x120.
    auto colour = [](int x, int y) -> DWORD { return 0x102030u * (x + 1) + 0x400000u * y; };
    const TestDib dib = MakeColourDib(width, 2, colour);
    CImageConverter converter;
    ASSERT_TRUE(converter.LoadFromDIB(dib.Info(), dib.bits.data()));
    // The padding is part of the length: 54 + 24 = 78 for width 3 and 54 + 32 = 86 for width 5.
    EXPECT_EQ(converter.m_nSize, 54 + dib.RowBytes() * 2);
    TempFolder folder;
    ASSERT_TRUE(converter.SaveToFile((folder / L"odd.png").c_str()));
    DecodedFile png = DecodeFile(folder / L"odd.png");
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, static_cast<UINT>(width));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < width; ++x)
        EXPECT_EQ(png.Pixel(x, y), colour(x, y)) << "width " << width << " at " << x << "," << y;
  }
}

TEST(ImageConverter, FilesOfEveryFormGdiplusReadsLoadWithTheirLength) {
  TempFolder folder;
  const std::vector<BYTE> bmp = BmpFileOf(MakeQuadDib());
  WriteFileBytes(folder / L"quad.bmp", bmp.data(), bmp.size());
  {  // a PNG written by GDI+ directly, not by the converter
    DecodedFile source = DecodeFile(folder / L"quad.bmp");
    ASSERT_TRUE(source.ok);
    CLSID png{};
    ASSERT_TRUE(CImageConverter::GetEncoderClsid(L"image/png", &png));
    ASSERT_EQ(source.bitmap->Save((folder / L"quad.png").c_str(), &png, nullptr), Gdiplus::Ok);
  }
  for (const wchar_t* name : {L"quad.bmp", L"quad.png"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    CImageConverter converter;
    ASSERT_TRUE(converter.LoadFromFile((folder / name).c_str()));
    EXPECT_EQ(converter.m_nWidth, 4);
    EXPECT_EQ(converter.m_nHeight, 4);
    // For a loaded file the size is its length on disk, so the PNG reports its compressed length
    // and not that of its pixels.
    EXPECT_EQ(converter.m_nSize, static_cast<int>(ReadFileBytes(folder / name).size()));
  }
}

TEST(ImageConverter, LoadFromMemoryTakesACopyOfTheBlock) {
  std::vector<BYTE> bmp = BmpFileOf(MakeQuadDib());
  CImageConverter converter;
  ASSERT_TRUE(converter.LoadFromMemory(bmp.data(), static_cast<int>(bmp.size())));
  EXPECT_EQ(converter.m_nSize, static_cast<int>(bmp.size()));
  // Wiping the block before saving means that a converter which only kept the pointer would have
  // no picture left to save.
  std::fill(bmp.begin(), bmp.end(), BYTE{0});  // the caller's block is its own again
  TempFolder folder;
  ASSERT_TRUE(converter.SaveToFile((folder / L"copy.bmp").c_str()));
  DecodedFile saved = DecodeFile(folder / L"copy.bmp");
  ASSERT_TRUE(saved.ok);
  EXPECT_EQ(saved.Pixel(3, 1), QuadColour(3, 1));
}

TEST(ImageConverter, FailedLoadsLeaveTheConverterEmpty) {
  TempFolder folder;
  WriteFileBytes(folder / L"empty.bmp", "", 0);
  const char text[] = "this is no picture at all";
  WriteFileBytes(folder / L"text.jpg", text, sizeof text - 1);
  CreateDirectoryW((folder / L"folder.bmp").c_str(), nullptr);
  const std::vector<BYTE> bmp = BmpFileOf(MakeQuadDib());
  // 30 bytes end inside the 54 bytes of headers, after the 14-byte file header and 16 bytes of the
  // next one.
  std::vector<BYTE> truncated(bmp.begin(), bmp.begin() + 30);
  WriteFileBytes(folder / L"truncated.bmp", truncated.data(), truncated.size());

  struct Case {
    const char* name;
    std::wstring path;
  } const cases[] = {
      {"missing file", folder / L"missing.bmp"},
      {"zero-length file", folder / L"empty.bmp"},
      {"text named jpg", folder / L"text.jpg"},
      {"folder", folder / L"folder.bmp"},
      {"truncated header", folder / L"truncated.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImageConverter converter;
    // A good picture is loaded first, so the checks show that a failed load drops it and does not
    // merely leave a new converter empty.
    ASSERT_TRUE(converter.LoadFromMemory(bmp.data(), static_cast<int>(bmp.size())));
    EXPECT_FALSE(converter.LoadFromFile(c.path.c_str()));
    ExpectEmpty(converter, folder);
  }
  CImageConverter converter;
  ASSERT_TRUE(converter.LoadFromMemory(bmp.data(), static_cast<int>(bmp.size())));
  // The pointer and length are acceptable here, so the failure comes from the content; this is why
  // the old picture is lost, unlike with refused arguments.
  EXPECT_FALSE(converter.LoadFromMemory(reinterpret_cast<const BYTE*>(text), sizeof text - 1));
  ExpectEmpty(converter, folder);
}

TEST(ImageConverter, FilesOf2GiBOrMoreAreRefusedUnread) {
  TempFolder folder;
  const std::wstring path = folder / L"huge.bmp";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER length{};
  // This is one more than the largest signed 32-bit value, the first length that an int cannot
  // hold.
  length.QuadPart = 0x80000000LL;  // sparse: only the length is set
  ASSERT_TRUE(SetFilePointerEx(file, length, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  // The handle was opened without sharing, so it must be closed first; otherwise the load could
  // fail because the file is locked, whatever its length.
  CloseHandle(file);
  CImageConverter converter;
  EXPECT_FALSE(converter.LoadFromFile(path.c_str()));
  EXPECT_FALSE(converter.m_bValid);
}

// These arguments are turned down before the held picture is given up, so each case must leave the
// quad picture usable.
TEST(ImageConverter, RefusedArgumentsKeepThePictureHeld) {
  const TestDib quad = MakeQuadDib();
  // Pixels of 8 bits can index 256 colours, but this DIB supplies and declares only 16.
  TestDib tooShortPalette = MakePatternDib(2, 2, 8, 16);
  tooShortPalette.Header().biClrUsed = 16;
  TestDib topDown = MakePatternDib(2, 2, 24, 0);
  topDown.Header().biHeight = -2;
  TestDib zeroHeight = MakePatternDib(2, 2, 24, 0);
  zeroHeight.Header().biHeight = 0;
  TestDib wideRows = MakePatternDib(2, 2, 32, 0);
  // At 4 bytes per pixel a row would take almost 8 GiB, while the buffer holds a 2 x 2 picture;
  // the refusal has to come from the header, before any pixel is read.
  wideRows.Header().biWidth = 0x7FFFFFFF;
  // Gives the two bad-length cases a valid pointer, so that only the length can be the reason for
  // refusal.
  const BYTE byte = 0;

  struct Case {
    const char* name;
    // The lambdas refer to the DIBs above by reference, which works because those outlive the
    // loop.
    std::function<BOOL(CImageConverter&)> load;
  } const cases[] = {
      {"null block", [&](CImageConverter& c) { return c.LoadFromMemory(nullptr, 10); }},
      {"length 0", [&](CImageConverter& c) { return c.LoadFromMemory(&byte, 0); }},
      {"negative length", [&](CImageConverter& c) { return c.LoadFromMemory(&byte, -5); }},
      {"null DIB header", [&](CImageConverter& c) { return c.LoadFromDIB(nullptr, quad.bits.data()); }},
      {"null DIB bits", [&](CImageConverter& c) { return c.LoadFromDIB(quad.Info(), nullptr); }},
      {"short palette", [&](CImageConverter& c) {
         return c.LoadFromDIB(tooShortPalette.Info(), tooShortPalette.bits.data()); }},
      {"top-down DIB", [&](CImageConverter& c) { return c.LoadFromDIB(topDown.Info(), topDown.bits.data()); }},
      {"height 0", [&](CImageConverter& c) { return c.LoadFromDIB(zeroHeight.Info(), zeroHeight.bits.data()); }},
      {"rows past 2 GiB", [&](CImageConverter& c) { return c.LoadFromDIB(wideRows.Info(), wideRows.bits.data()); }},
  };
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CImageConverter converter;
    ASSERT_TRUE(converter.LoadFromDIB(quad.Info(), quad.bits.data()));
    const int size = converter.m_nSize;
    EXPECT_FALSE(c.load(converter));
    EXPECT_TRUE(converter.m_bValid);
    EXPECT_EQ(converter.m_nWidth, 4);
    EXPECT_EQ(converter.m_nSize, size);
    ASSERT_TRUE(converter.SaveToFile((folder / L"kept.bmp").c_str()));
    // Unchanged fields would not prove that the picture survived, so a pixel is read back from a
    // fresh save.
    EXPECT_EQ(DecodeFile(folder / L"kept.bmp").Pixel(2, 3), QuadColour(2, 3));
  }
}

TEST(ImageConverter, ReleaseEmptiesAndKeepsTheLastSize) {
  const TestDib quad = MakeQuadDib();
  CImageConverter converter;
  ASSERT_TRUE(converter.LoadFromDIB(quad.Info(), quad.bits.data()));
  converter.Release();
  EXPECT_FALSE(converter.m_bValid);
  // Width and size still describe the released picture, so m_bValid is the field that tells
  // whether one is held. The 4 x 4 quad has rows of 12 bytes, giving 54 + 48 = 102.
  EXPECT_EQ(converter.m_nWidth, 4);
  EXPECT_EQ(converter.m_nSize, 54 + 12 * 4);
  TempFolder folder;
  ExpectEmpty(converter, folder);
  converter.Release();  // twice is harmless
}

// The standard class ids of GDI+'s built-in encoders.
TEST(ImageConverter, EncoderClassIdsByExactMimeType) {
  struct Case {
    const wchar_t* mime;
    GUID clsid;
  } const cases[] = {
      {L"image/bmp", {0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}},
      {L"image/jpeg", {0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}},
      {L"image/gif", {0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}},
      {L"image/tiff", {0x557cf405, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}},
      {L"image/png", {0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}},
  };
  for (const Case& c : cases) {
    CLSID clsid{};
    ASSERT_TRUE(CImageConverter::GetEncoderClsid(c.mime, &clsid));
    EXPECT_TRUE(IsEqualGUID(clsid, c.clsid));
  }
  // The match is exact: a different case, the short form jpg, a type without an encoder and an
  // empty string all fail.
  for (const wchar_t* mime : {L"image/PNG", L"image/jpg", L"image/x-icon", L""}) {
    // A recognisable value, not zeros, shows that a failed lookup writes nothing to the output.
    CLSID untouched = {0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    const CLSID before = untouched;
    EXPECT_FALSE(CImageConverter::GetEncoderClsid(mime, &untouched));
    EXPECT_TRUE(IsEqualGUID(untouched, before));
  }
}

}  // namespace
