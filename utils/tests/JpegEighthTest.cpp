#include "JpegEighth.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ImageConverter.h"
#include "PictureCheck.h"
#include "TempFolder.h"
#include "TestDibs.h"

namespace {

// Smooth enough that a block's average stands for it, with edges that a shifted block shows.
DWORD EighthSceneColour(int x, int y) {
  const int r = x * 255 / 1279, g = y * 255 / 959, b = (x / 64 + y / 64) % 2 == 0 ? 40 : 210;
  return static_cast<DWORD>((r << 16) | (g << 8) | b);
}

// A JPEG file of the scene, written by GDI+'s encoder through the converter.
std::string SceneJpeg(const TempFolder& folder, int width, int height) {
  const TestDib dib = MakeColourDib(width, height, EighthSceneColour);
  CImageConverter converter;
  const std::wstring path = folder / (std::to_wstring(width) + L"x" + std::to_wstring(height) + L".jpg");
  if (!converter.LoadFromDIB(dib.Info(), dib.bits.data()) || !converter.SaveToFile(path.c_str())) return {};
  return ReadFileBytes(path);
}

bool DecodeBytes(const std::string& bytes, JpegEighth* pOut) {
  return DecodeJpegEighth(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), pOut);
}

// The average of the whole decode over the block that an eighth pixel stands for.
DWORD BlockAverage(const DecodedFile& whole, int blockX, int blockY) {
  int sum[3] = {}, count = 0;
  for (int y = blockY * 8; y < std::min<int>(blockY * 8 + 8, static_cast<int>(whole.height)); ++y) {
    for (int x = blockX * 8; x < std::min<int>(blockX * 8 + 8, static_cast<int>(whole.width)); ++x) {
      const DWORD pixel = whole.Pixel(x, y);
      sum[0] += (pixel >> 16) & 0xFF;
      sum[1] += (pixel >> 8) & 0xFF;
      sum[2] += pixel & 0xFF;
      ++count;
    }
  }
  return static_cast<DWORD>(((sum[0] / count) << 16) | ((sum[1] / count) << 8) | (sum[2] / count));
}

TEST(JpegEighth, EachPixelIsTheAverageOfItsBlockInTheWholeDecode) {
  // Sizes of whole MCUs and of partial ones at the right and bottom edges.
  struct Case {
    int width, height;
  } const cases[] = {{1280, 960}, {37, 21}, {400, 100}, {8, 8}, {129, 257}};
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string bytes = SceneJpeg(folder, c.width, c.height);
    ASSERT_FALSE(bytes.empty());
    JpegEighth eighth;
    ASSERT_TRUE(DecodeBytes(bytes, &eighth));
    EXPECT_EQ(eighth.nWidth, c.width);
    EXPECT_EQ(eighth.nHeight, c.height);
    ASSERT_EQ(eighth.nEighthWidth, (c.width + 7) / 8);
    ASSERT_EQ(eighth.nEighthHeight, (c.height + 7) / 8);
    const DecodedFile whole = DecodeFile(folder / (std::to_wstring(c.width) + L"x" + std::to_wstring(c.height) + L".jpg"));
    ASSERT_TRUE(whole.ok);
    int nFar = 0;
    for (int y = 0; y < eighth.nEighthHeight; ++y) {
      for (int x = 0; x < eighth.nEighthWidth; ++x) {
        const DWORD pixel = eighth.pixels[static_cast<size_t>(y) * eighth.nEighthWidth + x];
        EXPECT_EQ(pixel >> 24, 0xFFu);
        // Chroma is averaged over 16 x 16 where the encoder subsamples it: a colour edge inside
        // such a square moves the average a little more.
        if (!ColourNear(pixel & 0xFFFFFF, BlockAverage(whole, x, y), 24)) {
          ADD_FAILURE() << "eighth pixel " << x << "," << y << ": " << ColourText(pixel & 0xFFFFFF) << " for "
                        << ColourText(BlockAverage(whole, x, y));
          if (++nFar > 5) return;
        }
      }
    }
  }
}

TEST(JpegEighth, FilesItCannotDecodeWhollyAreLeftToTheWholeDecoder) {
  TempFolder folder;
  const std::string good = SceneJpeg(folder, 64, 48);
  ASSERT_FALSE(good.empty());
  const size_t frameAt = good.find("\xFF\xC0", 0, 2);
  const size_t scanAt = good.find("\xFF\xDA", 0, 2);
  ASSERT_NE(frameAt, std::string::npos);
  ASSERT_NE(scanAt, std::string::npos);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string progressive = good;
  progressive[frameAt + 1] = '\xC2';
  std::string arithmetic = good;
  arithmetic[frameAt + 1] = '\xC9';
  std::string twelveBit = good;
  twelveBit[frameAt + 4] = 12;
  std::string noHuffmanTable = good;
  noHuffmanTable[scanAt + 6] = '\x33';  // the first component's tables 3, never defined
  // Sixteen ones in a row, stuffed as the data carry them: a code that no table holds.
  std::string codesOutOfTable = good;
  for (size_t i = scanAt + 14; i + 3 < codesOutOfTable.size(); i += 2) {
    codesOutOfTable[i] = '\xFF';
    codesOutOfTable[i + 1] = '\x00';
  }
  const std::vector<BYTE> bmp = BmpFileOf(MakeQuadDib());
  const Case cases[] = {
      {"a BMP file", std::string(bmp.begin(), bmp.end())},
      {"progressive", progressive},
      {"arithmetic coding", arithmetic},
      {"12-bit samples", twelveBit},
      {"a scan naming a table never defined", noHuffmanTable},
      {"data ending half-way", good.substr(0, scanAt + (good.size() - scanAt) / 2)},
      {"codes in no table", codesOutOfTable},
      {"no scan", good.substr(0, scanAt)},
  };
  for (const Case& c : cases) {
    JpegEighth eighth;
    EXPECT_FALSE(DecodeBytes(c.bytes, &eighth)) << c.what;
  }
  JpegEighth eighth;
  EXPECT_TRUE(DecodeBytes(good, &eighth)) << "the file the faults were made in";
}

// A grey 16 x 8 picture of two blocks, coded by hand: quantisation steps of 1, DC codes 00 (no
// difference) and 01 (a 4-bit difference), one AC code 0 (end of block). The scan is given.
std::string TwoBlockJpeg(bool bRestartInterval, const std::string& scan) {
  std::string bytes("\xFF\xD8", 2);
  bytes += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
  bytes += std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x10\x01\x01\x11\x00", 13);
  bytes += std::string("\xFF\xC4\x00\x15\x00\x00\x02", 7) + std::string(14, '\x00') + std::string("\x00\x04", 2);
  bytes += std::string("\xFF\xC4\x00\x14\x10\x01", 6) + std::string(15, '\x00') + std::string(1, '\x00');
  if (bRestartInterval) bytes += std::string("\xFF\xDD\x00\x04\x00\x01", 6);
  bytes += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
  return bytes + scan + std::string("\xFF\xD9", 2);
}

TEST(JpegEighth, RestartMarkersResetThePredictionAndMustComeInTurn) {
  // Block 1: difference +10 (01 1010, end 0); block 2: difference -10 (01 0101, end 0); each
  // padded with ones to its byte. The second block's average is -10 / 8 after a restart (127),
  // and 10 - 10 = 0 (128) when its difference adds to the first block's.
  struct Case {
    const char* what;
    bool bRestartInterval;
    std::string scan;
    bool bDecodes;
    int second;  // the second pixel's grey
  } const cases[] = {
      {"a restart after each block", true, std::string("\x69\xFF\xD0\x55", 4), true, 127},
      {"no restart interval", false, std::string("\x68\xAB", 2), true, 128},
      {"a restart missing", true, std::string("\x69\x55", 2), false, 0},
      {"RST1 where RST0 belongs", true, std::string("\x69\xFF\xD1\x55", 4), false, 0},
  };
  for (const Case& c : cases) {
    JpegEighth eighth;
    ASSERT_EQ(DecodeBytes(TwoBlockJpeg(c.bRestartInterval, c.scan), &eighth), c.bDecodes) << c.what;
    if (!c.bDecodes) continue;
    ASSERT_EQ(eighth.nEighthWidth, 2);
    ASSERT_EQ(eighth.nEighthHeight, 1);
    EXPECT_EQ(eighth.pixels[0], 0xFF818181u) << c.what;  // 128 + 10 / 8
    const std::uint32_t grey = static_cast<std::uint32_t>(c.second);
    EXPECT_EQ(eighth.pixels[1], 0xFF000000u | grey << 16 | grey << 8 | grey) << c.what;
  }
}

TEST(JpegEighth, ConverterDrawsThumbnailsFromTheEighthAndLargerFromTheWholeFile) {
  // Quarters of 128 x 128 in solid colours: both ways give each quarter's colour.
  const TestDib dib = MakeColourDib(256, 256, [](int x, int y) { return QuarterColour(x / 8, y / 8); });
  TempFolder folder;
  const std::wstring path = folder / L"quarters.jpg";
  {
    CImageConverter writer;
    ASSERT_TRUE(writer.LoadFromDIB(dib.Info(), dib.bits.data()));
    ASSERT_TRUE(writer.SaveToFile(path.c_str()));
  }
  CImageConverter converter;
  ASSERT_TRUE(converter.LoadFromFile(path.c_str()));
  EXPECT_EQ(converter.m_nWidth, 256);
  EXPECT_EQ(converter.m_nHeight, 256);
  struct Case {
    int size;  // of the destination, a square
  } const cases[] = {{32}, {20}, {256}, {100}, {32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    testsupport::DibCanvas canvas(c.size + 4, c.size + 4, RGB(255, 255, 255));
    ASSERT_TRUE(converter.Draw(canvas.Dc(), CRect(0, 0, 256, 256), CRect(2, 2, 2 + c.size, 2 + c.size)));
    for (int qy = 0; qy < 2; ++qy) {
      for (int qx = 0; qx < 2; ++qx) {
        const int x = 2 + c.size / 4 + qx * c.size / 2, y = 2 + c.size / 4 + qy * c.size / 2;
        EXPECT_TRUE(ColourNear(canvas.Pixel(x, y), QuarterColour(qx * 16, qy * 16), 12))
            << x << "," << y << ": " << ColourText(canvas.Pixel(x, y));
      }
    }
    EXPECT_EQ(canvas.Pixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(c.size + 3, c.size + 3), 0xFFFFFFu);
  }
  // A file that is no sequential JPEG still loads through GDI+.
  const std::vector<BYTE> bmp = BmpFileOf(dib);
  ASSERT_TRUE(converter.LoadFromMemory(bmp.data(), static_cast<int>(bmp.size())));
  EXPECT_EQ(converter.m_nWidth, 256);
}

}  // namespace
