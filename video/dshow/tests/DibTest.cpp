// CDib: BMP files read and written, and every header value that points outside the file refused
// with "Read error".
#include "video/dshow/Dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The bytes of a BMP file, built field by field so that a case can spoil one of them.
struct BmpBytes {
  // Both headers start zeroed. Fields that Make leaves alone, such as biSizeImage and biClrUsed,
  // are therefore 0 in an unspoiled file.
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  std::vector<RGBQUAD> palette;
  std::vector<BYTE> bits;
  std::vector<BYTE> trailer;

  static BmpBytes Make(LONG width, LONG height, WORD bitCount) {
    BmpBytes bmp;
    bmp.info.biSize = sizeof(BITMAPINFOHEADER);
    bmp.info.biWidth = width;
    bmp.info.biHeight = height;
    bmp.info.biPlanes = 1;
    bmp.info.biBitCount = bitCount;
    bmp.info.biCompression = BI_RGB;
    // Depths up to 8 bits get a full palette, for example 16 entries at 4 bits; deeper images have
    // none.
    if (bitCount <= 8) bmp.palette.resize(size_t{1} << bitCount);
    for (size_t i = 0; i < bmp.palette.size(); ++i) bmp.palette[i] = {BYTE(i), BYTE(i * 2), BYTE(i * 3), 0};
    // Rows are padded to whole 4-byte units. A row of 33 one-bit pixels gives (33 + 31) / 32 = 2
    // units, or 8 bytes; 318 pixels of 24 bits need 954 bytes and take 956.
    const size_t row = ((size_t(bitCount) * width + 31) / 32) * 4;
    bmp.bits.resize(row * height);
    // A running pattern instead of one value, so that bits read from a shifted position do not
    // compare equal.
    for (size_t i = 0; i < bmp.bits.size(); ++i) bmp.bits[i] = BYTE(i * 7 + 1);
    bmp.file.bfType = 0x4D42;
    // File header, info header and palette come before the bits: 14 + 40 = 54 bytes without a
    // palette, and 1078 with 256 colours.
    bmp.file.bfOffBits = DWORD(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 4 * bmp.palette.size());
    bmp.file.bfSize = DWORD(bmp.file.bfOffBits + bmp.bits.size());
    return bmp;
  }

  // Lays the parts out in file order and takes the headers as they stand. Nothing is recomputed,
  // so a field spoiled after Make reaches the reader unchanged.
  std::vector<BYTE> Bytes() const {
    std::vector<BYTE> out;
    auto put = [&out](const void* p, size_t n) {
      const BYTE* b = static_cast<const BYTE*>(p);
      out.insert(out.end(), b, b + n);
    };
    put(&file, sizeof file);
    put(&info, sizeof info);
    put(palette.data(), palette.size() * sizeof(RGBQUAD));
    put(bits.data(), bits.size());
    put(trailer.data(), trailer.size());
    return out;
  }
};

// Reads the bytes through a memory file, noting the message boxes shown.
struct ReadResult {
  BOOL ok;
  std::vector<CString> prompts;
};

// Takes its own copy of the bytes because CMemFile wants a writable buffer. The recorder has to
// exist before Read so that message boxes are noted, and Detach parts the file from storage that
// the vector frees itself.
ReadResult ReadBytes(CDib& dib, std::vector<BYTE> bytes) {
  CPersonRecorder person;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  ReadResult result{dib.Read(&file), {}};
  for (const auto& prompt : person.GetPrompts()) result.prompts.push_back(prompt.strText);
  file.Detach();
  return result;
}

TEST(DibTest, ReadsTheHeaderPaletteAndBitsOfEachDepth) {
  const struct {
    LONG width, height;
    WORD bitCount;
    int colors;
  } cases[] = {{638, 3, 32, 0}, {318, 5, 24, 0}, {7, 2, 16, 0}, {9, 4, 8, 256}, {5, 3, 4, 16}, {33, 2, 1, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bitCount);
    const BmpBytes bmp = BmpBytes::Make(c.width, c.height, c.bitCount);
    CDib dib;
    const ReadResult result = ReadBytes(dib, bmp.Bytes());
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.prompts.empty());
    EXPECT_EQ(dib.Width(), c.width);
    EXPECT_EQ(dib.Height(), c.height);
    EXPECT_EQ(dib.BitCount(), c.bitCount);
    EXPECT_EQ(dib.GetColorCount(), c.colors);
    EXPECT_EQ(dib.GetPalette() != nullptr, c.colors != 0);
    // The size must match before the bytes are compared, or memcmp could run past the end.
    // biSizeImage is 0 here, so the size has to come from the row length and height.
    ASSERT_EQ(dib.GetBitsSize(), bmp.bits.size());
    EXPECT_EQ(0, std::memcmp(dib.GetBits(), bmp.bits.data(), bmp.bits.size()));
    if (c.colors != 0) {
      EXPECT_EQ(0, std::memcmp(dib.GetColors(), bmp.palette.data(), bmp.palette.size() * sizeof(RGBQUAD)));
    }
  }
}

TEST(DibTest, BitSizeComesFromTheHeaderWhenItGivesOne) {
  BmpBytes bmp = BmpBytes::Make(4, 2, 24);  // rows of 12 bytes
  // Two rows of 12 make 24 bytes; with 8 more the header says 32. Byte 31 is the last of the extra
  // ones and shows that they were read too.
  bmp.bits.resize(bmp.bits.size() + 8, 0xEE);
  bmp.info.biSizeImage = static_cast<DWORD>(bmp.bits.size());
  CDib dib;
  ASSERT_TRUE(ReadBytes(dib, bmp.Bytes()).ok);
  EXPECT_EQ(dib.GetBitsSize(), 32u);
  EXPECT_EQ(dib.GetBits()[31], 0xEE);
}

TEST(DibTest, RefusesHeadersThatDoNotFitTheFile) {
  const struct {
    const char* name;
    // Damages one thing in a good 6 by 4 image of 24 bits. Its rows take 20 bytes and its bits 80,
    // starting at offset 54, so an offset of 40 falls in the info header and an image size of 4 is
    // too short.
    void (*spoil)(BmpBytes&);
  } cases[] = {
      {"not BM", [](BmpBytes& b) { b.file.bfType = 0x4142; }},
      {"info header of 108 bytes", [](BmpBytes& b) { b.info.biSize = 108; }},
      {"bit offset inside the file header", [](BmpBytes& b) { b.file.bfOffBits = 10; }},
      {"bit offset inside the info header", [](BmpBytes& b) { b.file.bfOffBits = 40; }},
      {"bit offset past the end", [](BmpBytes& b) { b.file.bfOffBits = 0xFFFFFFF0; }},
      {"image size past the end", [](BmpBytes& b) { b.info.biSizeImage = 0x7FFFFFFF; }},
      {"image size shorter than the rows", [](BmpBytes& b) { b.info.biSizeImage = 4; }},
      {"rows past the end", [](BmpBytes& b) { b.bits.resize(b.bits.size() - 1); }},
      {"width that overflows 32 bits", [](BmpBytes& b) { b.info.biWidth = 0x7FFFFFFF; }},
      {"height that overflows 32 bits", [](BmpBytes& b) { b.info.biHeight = 0x7FFFFFFF; }},
      {"negative width", [](BmpBytes& b) { b.info.biWidth = -4; }},
      {"negative height", [](BmpBytes& b) { b.info.biHeight = -2; }},
      {"zero height", [](BmpBytes& b) { b.info.biHeight = 0; }},
      {"depth 7", [](BmpBytes& b) { b.info.biBitCount = 7; }},
      {"palette past the header block", [](BmpBytes& b) { b.info.biClrUsed = 1000; }},
      {"no bits at all", [](BmpBytes& b) { b.bits.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBytes bmp = BmpBytes::Make(6, 4, 24);
    c.spoil(bmp);
    CDib dib;
    const ReadResult result = ReadBytes(dib, bmp.Bytes());
    EXPECT_FALSE(result.ok);
    // One message per refused file, whatever the reason for the refusal.
    ASSERT_EQ(result.prompts.size(), 1u);
    EXPECT_EQ(result.prompts[0], L"Read error");
    // A refused file must leave nothing behind, neither header nor bits.
    EXPECT_TRUE(dib.IsEmpty());
    EXPECT_EQ(dib.GetBits(), nullptr);
  }
}

TEST(DibTest, ShortFileHeaderIsAReadError) {
  // The BM mark is right, but 5 bytes are fewer than the 14 of a file header, so the length alone
  // makes the read fail.
  const std::vector<BYTE> bytes = {'B', 'M', 0, 0, 0};
  CDib dib;
  const ReadResult result = ReadBytes(dib, bytes);
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.prompts.size(), 1u);
  EXPECT_EQ(result.prompts[0], L"Read error");
}

TEST(DibTest, AFailedReadDropsTheBitmapHeldBefore) {
  CDib dib;
  // A good read first, so that there is a bitmap to lose.
  ASSERT_TRUE(ReadBytes(dib, BmpBytes::Make(3, 3, 24).Bytes()).ok);
  BmpBytes broken = BmpBytes::Make(3, 3, 24);
  // Too small for a BITMAPINFOHEADER, so the second read is refused.
  broken.info.biSize = 12;
  EXPECT_FALSE(ReadBytes(dib, broken.Bytes()).ok);
  EXPECT_TRUE(dib.IsEmpty());
  EXPECT_EQ(dib.Width(), 0);
}

TEST(DibTest, ReadsFromTheFilesCurrentPosition) {
  // Five filler bytes come before the bitmap. The bit offset of 54 counts from where the bitmap
  // begins, so the bits lie at 59 in the file.
  std::vector<BYTE> bytes(5, 0xAB);
  const BmpBytes bmp = BmpBytes::Make(2, 2, 32);
  const std::vector<BYTE> body = bmp.Bytes();
  bytes.insert(bytes.end(), body.begin(), body.end());
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  file.Seek(5, CFile::begin);
  CDib dib;
  EXPECT_TRUE(dib.Read(&file));
  EXPECT_EQ(0, std::memcmp(dib.GetBits(), bmp.bits.data(), bmp.bits.size()));
  file.Detach();
}

TEST(DibTest, WritesTheHeaderWithTheBitOffsetAndSizeZero) {
  for (WORD bitCount : {WORD(8), WORD(24)}) {
    SCOPED_TRACE(bitCount);
    const BmpBytes bmp = BmpBytes::Make(5, 3, bitCount);
    CDib dib;
    ASSERT_TRUE(ReadBytes(dib, bmp.Bytes()).ok);
    CMemFile out;
    ASSERT_TRUE(dib.Write(&out));
    // Read before Detach, which takes the buffer away from the file and leaves the caller to free
    // it.
    const UINT length = static_cast<UINT>(out.GetLength());
    BYTE* written = out.Detach();
    BmpBytes expected = bmp;
    // The written file equals the one read except for bfSize, which is 0; bfOffBits keeps its real
    // value, 54 or 1078 here.
    expected.file.bfSize = 0;
    const std::vector<BYTE> want = expected.Bytes();
    ASSERT_EQ(length, want.size());
    EXPECT_EQ(0, std::memcmp(written, want.data(), want.size()));
    free(written);
  }
}

TEST(DibTest, WritingNothingIsAWriteError) {
  CPersonRecorder person;
  CDib dib;
  CMemFile out;
  // An empty bitmap cannot be written: Write returns false and shows one message.
  EXPECT_FALSE(dib.Write(&out));
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"write error");
}

TEST(DibTest, ArchiveReadsOrWritesByItsDirection) {
  const BmpBytes bmp = BmpBytes::Make(4, 4, 24);
  CDib source;
  ASSERT_TRUE(ReadBytes(source, bmp.Bytes()).ok);
  CMemFile file;
  {
    // The archive is closed at the end of the block, which writes out whatever it still buffers.
    // That has to happen before the file is rewound for loading.
    CArchive ar(&file, CArchive::store);
    source.Serialize(ar);
  }
  file.SeekToBegin();
  CDib copy;
  {
    CArchive ar(&file, CArchive::load);
    copy.Serialize(ar);
  }
  ASSERT_EQ(copy.GetBitsSize(), bmp.bits.size());
  EXPECT_EQ(0, std::memcmp(copy.GetBits(), bmp.bits.data(), bmp.bits.size()));
}

}  // namespace
