// Image.DAT read as the driver writes it, and files that are not whole (sizes out of range,
// a length that does not match the sizes, no end marker) taken as still being written, without
// allocating for sizes the file does not hold; the picture's rows padded as a DIB wants them;
// the .bmp file written from it, byte for byte and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SnapshotFixture.h"
#include "stillcapture/snapview/SnapshotBmp.h"
#include "stillcapture/snapview/SnapshotFile.h"
#include "testsupport/DibCanvas.h"

namespace {

using snapwick_test::PatternColour;
using snapwick_test::SnapshotBytes;
using snapwick_test::SnapshotFolder;

// The colour of the picture's pixel (x, y from the top), 0x00RRGGBB.
DWORD PictureColour(const CSnapshotPicture& picture, int x, int y) {
  // Rows are stored bottom first, so y counted from the top becomes stored row Height - 1 - y. In
  // a 5 x 3 picture a row takes 16 bytes, so the top row begins at byte 32. The caller keeps x and
  // y inside the picture, as nothing is checked here.
  const BYTE* p = picture.Bits() + picture.RowBytes() * (picture.Height() - 1 - y) + x * 3;
  // The bytes lie as B, G, R, so the third one goes to the top of the colour.
  return (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[1]) << 8) | p[0];
}

// Makes a file whose announced sizes and pixel byte count are chosen separately, so that a case
// can break one rule and keep the others. Each size must fit 16 bits. The marker is appended as a
// C string and so cannot hold a zero byte.
std::string WithSizes(int nWidth, int nHeight, size_t nPixelBytes, const char* pszMarker = "\xFF\xD9") {
  // The braced list keeps zero bytes, where a C string would end at the first one. The low byte
  // comes first: 4001 is 0x0FA1 and is written as A1 0F.
  std::string bytes = {static_cast<char>(nWidth & 0xFF), static_cast<char>(nWidth >> 8),
                       static_cast<char>(nHeight & 0xFF), static_cast<char>(nHeight >> 8)};
  bytes.append(nPixelBytes, '\x5A');
  bytes += pszMarker;
  return bytes;
}

// The bytes come from a function, so the 36,000,000-byte case is built only when its turn comes.
// The sizes are those the picture must report afterwards: 0 x 0 unless the file is whole.
struct ParseCase {
  const char* pszName;
  std::function<std::string()> makeBytes;
  SnapshotRead expected;
  int nWidth, nHeight;
};

TEST(SnapshotFile, WholeFilesAreReadAndOthersAreStillBeingWritten) {
  // The sizes just out of range come with a matching length (4001 x 1 x 3 = 12003, 1 x 3001 x 3 =
  // 9003, and no pixel bytes for a size of 0) and a good marker, so only the range check can turn
  // them down.
  const ParseCase cases[] = {
      {"4 x 2", [] { return SnapshotBytes(4, 2); }, SnapshotRead::kComplete, 4, 2},
      {"5 x 3, rows not a multiple of four bytes", [] { return SnapshotBytes(5, 3); }, SnapshotRead::kComplete, 5, 3},
      {"the largest, 4000 x 3000", [] { return WithSizes(4000, 3000, 36000000); }, SnapshotRead::kComplete, 4000, 3000},
      {"no end marker", [] { return WithSizes(4, 2, 24, "\xFF\xD8"); }, SnapshotRead::kIncomplete, 0, 0},
      {"one pixel byte short", [] { return WithSizes(4, 2, 23); }, SnapshotRead::kIncomplete, 0, 0},
      {"one byte too many", [] { return SnapshotBytes(4, 2) + "x"; }, SnapshotRead::kIncomplete, 0, 0},
      {"width 0", [] { return WithSizes(0, 2, 0); }, SnapshotRead::kIncomplete, 0, 0},
      {"height 0", [] { return WithSizes(4, 0, 0); }, SnapshotRead::kIncomplete, 0, 0},
      {"width 4001", [] { return WithSizes(4001, 1, 12003); }, SnapshotRead::kIncomplete, 0, 0},
      {"height 3001", [] { return WithSizes(1, 3001, 9003); }, SnapshotRead::kIncomplete, 0, 0},
      {"4000 x 3000 announced, 100 bytes there", [] { return WithSizes(4000, 3000, 100); }, SnapshotRead::kIncomplete, 0, 0},
      {"65535 x 65535 announced, nothing there", [] { return WithSizes(65535, 65535, 0); }, SnapshotRead::kIncomplete, 0, 0},
      {"the sizes alone", [] { return SnapshotBytes(4, 2).substr(0, 4); }, SnapshotRead::kIncomplete, 0, 0},
      {"empty", [] { return std::string(); }, SnapshotRead::kIncomplete, 0, 0},
  };
  SnapshotFolder folder(L"snapfile");
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.pszName);
    const std::string bytes = c.makeBytes();
    // Each case starts with new pictures, so nothing left by an earlier case can meet the
    // expectations.
    CSnapshotPicture parsed;
    EXPECT_EQ(ParseSnapshot(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &parsed), c.expected);
    ASSERT_TRUE(folder.WriteSnapshot(bytes));
    CSnapshotPicture read;
    EXPECT_EQ(ReadSnapshotFile(folder.SnapshotPath(), &read), c.expected);
    // Parsing from memory and reading from disk must leave the same state.
    for (const CSnapshotPicture* pPicture : {&parsed, &read}) {
      EXPECT_EQ(pPicture->IsEmpty(), c.expected != SnapshotRead::kComplete);
      EXPECT_EQ(pPicture->Width(), c.nWidth);
      EXPECT_EQ(pPicture->Height(), c.nHeight);
    }
  }
}

// The folder gets no snapshot. The result must differ from kIncomplete, since the viewer reads an
// incomplete file again but reports a missing one at once.
TEST(SnapshotFile, AMissingFileIsNotOpened) {
  SnapshotFolder folder(L"snapnone");
  CSnapshotPicture picture;
  EXPECT_EQ(ReadSnapshotFile(folder.SnapshotPath(), &picture), SnapshotRead::kNotOpened);
  EXPECT_TRUE(picture.IsEmpty());
}

// The header is the one of a bottom-up 24-bit picture; each row holds the file's row, then
// zeros up to a multiple of four bytes.
TEST(SnapshotFile, ThePictureIsABottomUpDibWithPaddedRows) {
  // 640 pixels make 1920 bytes, which need no padding; 5 make 15 and 1 makes 3, each padded by one
  // byte.
  for (const auto& [nWidth, nHeight] : {std::pair{640, 480}, std::pair{5, 3}, std::pair{1, 1}}) {
    SCOPED_TRACE(testing::Message() << nWidth << "x" << nHeight);
    const std::string bytes = SnapshotBytes(nWidth, nHeight);
    CSnapshotPicture picture;
    ASSERT_EQ(ParseSnapshot(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &picture),
              SnapshotRead::kComplete);
    // Worked out apart from RowBytes() so that it can check it. The integer division drops the
    // remainder: (15 + 3) / 4 * 4 = 16.
    const ULONGLONG nRow = (static_cast<ULONGLONG>(nWidth) * 3 + 3) / 4 * 4;
    const BITMAPINFOHEADER& header = picture.Header();
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, nWidth);
    EXPECT_EQ(header.biHeight, nHeight);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, nRow * nHeight);
    // The fields joined by OR give zero only if each of them is zero.
    EXPECT_EQ(header.biXPelsPerMeter | header.biYPelsPerMeter | header.biClrUsed | header.biClrImportant, 0u);
    EXPECT_EQ(picture.RowBytes(), nRow);
    for (int y = 0; y < nHeight; ++y) {
      for (int x = 0; x < nWidth; ++x) {
        if (PictureColour(picture, x, y) != PatternColour(x, y)) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          // Leaves the whole test at the first wrong pixel, so a misplaced row does not report
          // thousands of failures.
          return;
        }
      }
      // Here y counts stored rows from the bottom, unlike in the loop above; the padding check
      // needs no picture order.
      const BYTE* pPadding = picture.Bits() + nRow * y + nWidth * 3;
      for (ULONGLONG i = nWidth * 3; i < nRow; ++i) EXPECT_EQ(*pPadding++, 0);
    }
  }
}

// A 640 x 480 snapshot saves as a 921,654-byte file whose bfSize says so,
// also the first time; the pixels read back are the snapshot's.
TEST(SnapshotBmp, TheFileIsTheHeadersAndThePictureAndReadsBack) {
  // Both sizes are saved to the same path, the larger first, so the length check on the second, 54
  // + 48 = 102 bytes, also shows that nothing of the first file remains.
  SnapshotFolder folder(L"snapbmp");
  for (const auto& [nWidth, nHeight] : {std::pair{640, 480}, std::pair{5, 3}}) {
    SCOPED_TRACE(testing::Message() << nWidth << "x" << nHeight);
    const std::string bytes = SnapshotBytes(nWidth, nHeight);
    CSnapshotPicture picture;
    ASSERT_EQ(ParseSnapshot(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &picture),
              SnapshotRead::kComplete);
    const CString strPath = folder / L"saved.bmp";
    ASSERT_TRUE(SaveSnapshotBmp(strPath, picture));
    const std::string file = snapwick_test::ReadWholeFile(strPath);
    // 14 bytes of file header and 40 of picture header come before the rows.
    const ULONGLONG nExpected = 54 + picture.RowBytes() * nHeight;
    if (nWidth == 640) {
      EXPECT_EQ(nExpected, 921654u);
    }
    // Must stop the test on a mismatch, because the comparisons below read at fixed offsets up to
    // this length.
    ASSERT_EQ(file.size(), nExpected);
    // The header is copied out of the string's bytes, which need not be aligned for the structure.
    BITMAPFILEHEADER fileHeader{};
    ::memcpy(&fileHeader, file.data(), sizeof(fileHeader));
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(fileHeader.bfSize, nExpected);
    EXPECT_EQ(fileHeader.bfReserved1, 0);
    EXPECT_EQ(fileHeader.bfReserved2, 0);
    EXPECT_EQ(fileHeader.bfOffBits, 54u);
    EXPECT_EQ(::memcmp(file.data() + 14, &picture.Header(), 40), 0);
    EXPECT_EQ(::memcmp(file.data() + 54, picture.Bits(), picture.ImageBytes()), 0);

    int nReadWidth = 0, nReadHeight = 0;
    const std::vector<uint32_t> pixels = testsupport::BitmapFilePixels(strPath, nReadWidth, nReadHeight);
    // The sizes must match before the loop below uses them to index the pixels.
    ASSERT_EQ(nReadWidth, nWidth);
    ASSERT_EQ(nReadHeight, nHeight);
    for (int y = 0; y < nHeight; ++y) {
      for (int x = 0; x < nWidth; ++x) {
        // The pixels read back are indexed from the top row, and the mask drops the byte above the
        // colour.
        if ((pixels[static_cast<size_t>(y) * nWidth + x] & 0xFFFFFF) != PatternColour(x, y)) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          return;
        }
      }
    }
  }
}

TEST(SnapshotBmp, AFileThatCannotBeCreatedIsAFailureAndLeavesNothing) {
  SnapshotFolder folder(L"snapbmpfail");
  // The picture itself is whole, so the failure can come only from the path.
  const std::string bytes = SnapshotBytes(4, 2);
  CSnapshotPicture picture;
  ASSERT_EQ(ParseSnapshot(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &picture), SnapshotRead::kComplete);
  // The folder in the middle of the path does not exist, and creating a file does not create its
  // folders.
  const CString strPath = folder / L"no such folder\\saved.bmp";
  EXPECT_FALSE(SaveSnapshotBmp(strPath, picture));
  EXPECT_EQ(snapwick_test::ReadWholeFile(strPath), "<missing>");
}

}  // namespace
