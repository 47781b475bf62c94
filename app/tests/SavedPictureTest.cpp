// Save As BMP's file: the file header with size field 0 and offset 54, the 40-byte header of a
// 24-bit bottom-up picture, then every padded row as composed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "documents/SavedPicture.h"

namespace {

DWORD DwordAt(const std::vector<BYTE>& bytes, size_t at) {
  DWORD value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST(SavedPicture, ABitmap642WideHasRowsOf1928BytesBehindThePartsHeaders) {
  const int nWidth = 642;
  const int nHeight = 3;
  const size_t nRow = 1928;  // 642 x 3 = 1926 bytes, padded to a multiple of 4
  std::vector<BYTE> bits(nRow * nHeight);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<BYTE>(i * 13 + 1);

  std::vector<BYTE> file;
  ASSERT_TRUE(BuildSavedBitmap(nWidth, nHeight, bits, file));
  ASSERT_EQ(file.size(), 54 + nRow * nHeight);
  const BYTE fileHeader[14] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0};
  EXPECT_EQ(std::memcmp(file.data(), fileHeader, 14), 0);
  EXPECT_EQ(DwordAt(file, 14), 40u);
  EXPECT_EQ(DwordAt(file, 18), 642u);
  EXPECT_EQ(DwordAt(file, 22), 3u);
  EXPECT_EQ(DwordAt(file, 26), 1u | (24u << 16));  // planes 1, 24 bits
  for (size_t at = 30; at < 54; at += 4) EXPECT_EQ(DwordAt(file, at), 0u) << "header field at " << at;
  EXPECT_TRUE(std::equal(bits.begin(), bits.end(), file.begin() + 54));
}

TEST(SavedPicture, BitsShorterThanThePaddedRowsAreRefused) {
  std::vector<BYTE> file;
  EXPECT_FALSE(BuildSavedBitmap(642, 2, std::vector<BYTE>(1928 + 1926), file));
  EXPECT_FALSE(BuildSavedBitmap(0, 2, std::vector<BYTE>(16), file));
}

}  // namespace
