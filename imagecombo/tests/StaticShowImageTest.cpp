// The picture control on its own: what it keeps of a bitmap or a file after the trip through a
// bitmap of the screen, what it refuses, and how it paints.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "imagecombo/StaticShowImage.h"
#include "imagecombo/tests/ComboTestPictures.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/TestFiles.h"
#include "utils/ImageConverterModule.h"

namespace {

using mosaicor_test::PictureHeader;
using mosaicor_test::UniformPicture;

// A picture whose every byte differs from its neighbours', 5 pixels wide so that rows are padded.
mosaicor::Picture PatternPicture() {
  mosaicor::Picture picture = UniformPicture(5, 3, 0);
  const std::uint64_t stride = mosaicor::RowStride24(5);
  // The values run from 1 to 17 * 2 + 3 * 14 + 1 = 77, so none wraps and none equals the zero
  // padding byte at the end of each 16-byte row. Swapped channels, shifted columns or exchanged
  // rows would all show.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 15; ++x) picture.bits[y * stride + x] = static_cast<std::uint8_t>(17 * y + 3 * x + 1);
  return picture;
}

// Takes the control's picture out through CopyDIB. The bits come in an array that the caller has
// to delete[]; when the control holds nothing the pointer stays null and the result has no bits.
mosaicor::Picture Copied(const CStaticShowImage& control) {
  mosaicor::Picture picture;
  BYTE* pBits = nullptr;
  control.CopyDIB(&picture.width, &picture.height, &pBits);
  if (pBits != nullptr) {
    picture.bits.assign(pBits, pBits + mosaicor::PictureBytes24(picture.width, picture.height));
    delete[] pBits;
  }
  return picture;
}

class StaticShowImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(ImageConverterModuleStartup()); }
  void TearDown() override { ImageConverterModuleShutdown(); }
};

TEST_F(StaticShowImageTest, KeepsABitmapByteForByte) {
  const mosaicor::Picture pattern = PatternPicture();
  CStaticShowImage control;
  EXPECT_EQ(0, Copied(control).width);
  EXPECT_TRUE(Copied(control).bits.empty());

  BITMAPINFO header = PictureHeader(pattern);
  ASSERT_TRUE(control.ShowDIB(pattern.bits.data(), &header));
  const mosaicor::Picture kept = Copied(control);
  EXPECT_EQ(5, kept.width);
  EXPECT_EQ(3, kept.height);
  // Whole buffers are compared, so the padding bytes have to come back as zero as well.
  EXPECT_EQ(pattern.bits, kept.bits);
  EXPECT_EQ(5, control.m_pInfo->bmiHeader.biWidth);
  EXPECT_EQ(3, control.m_pInfo->bmiHeader.biHeight);
  EXPECT_EQ(24, control.m_pInfo->bmiHeader.biBitCount);

  // A top-down bitmap is kept bottom row first, at its absolute size.
  header.bmiHeader.biHeight = -3;
  ASSERT_TRUE(control.ShowDIB(pattern.bits.data(), &header));
  const mosaicor::Picture flipped = Copied(control);
  ASSERT_EQ(3, flipped.height);
  const std::uint64_t stride = mosaicor::RowStride24(5);
  // With a negative height the first row in memory is the top one, so row y of the input must turn
  // up as row 2 - y. The 15 pixel bytes are compared, the padding byte is not.
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(0, std::memcmp(&pattern.bits[y * stride], &flipped.bits[(2 - y) * stride], 15)) << "row " << y;
}

// Shows a good picture once and then tries each refusal on the same control. After every one the
// first picture must still be there byte for byte, so a case that cleared or half replaced it
// fails under its own name.
TEST_F(StaticShowImageTest, RefusalsLeaveThePictureAsItWas) {
  const mosaicor::Picture pattern = PatternPicture();
  CStaticShowImage control;
  const BITMAPINFO good = PictureHeader(pattern);
  ASSERT_TRUE(control.ShowDIB(pattern.bits.data(), &good));

  testsupport::TemporaryFolder folder(L"showimage");
  ASSERT_TRUE(testsupport::WriteWholeFile(folder / L"broken.bmp", "BM this is no picture"));

  BITMAPINFO shortHeader = good;
  // Less than the 40 bytes of a BITMAPINFOHEADER.
  shortHeader.bmiHeader.biSize = 12;
  BITMAPINFO huge = good;  // 2.7 GB of pixels: over the cap, never drawn from the small block
  huge.bmiHeader.biWidth = 30000;
  huge.bmiHeader.biHeight = 30000;
  BITMAPINFO noWidth = good;
  noWidth.bmiHeader.biWidth = 0;
  BITMAPINFO lowest = good;
  // This value has no positive counterpart in 32 bits, so taking its absolute value would
  // overflow.
  lowest.bmiHeader.biHeight = INT32_MIN;
  const struct {
    const char* name;
    std::function<BOOL()> show;
  } cases[] = {
      {"null bits", [&] { return control.ShowDIB(nullptr, &good); }},
      {"null header", [&] { return control.ShowDIB(pattern.bits.data(), nullptr); }},
      {"short header", [&] { return control.ShowDIB(pattern.bits.data(), &shortHeader); }},
      {"30000 x 30000", [&] { return control.ShowDIB(pattern.bits.data(), &huge); }},
      {"no width", [&] { return control.ShowDIB(pattern.bits.data(), &noWidth); }},
      {"height of INT32_MIN", [&] { return control.ShowDIB(pattern.bits.data(), &lowest); }},
      {"undecodable file", [&] { return control.ShowFile(folder / L"broken.bmp"); }},
      {"missing file", [&] { return control.ShowFile(folder / L"missing.bmp"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.show());
    const mosaicor::Picture kept = Copied(control);
    EXPECT_EQ(5, kept.width);
    EXPECT_EQ(3, kept.height);
    EXPECT_EQ(pattern.bits, kept.bits);
  }
}

TEST_F(StaticShowImageTest, ShowsFilesOfEitherFormat) {
  testsupport::TemporaryFolder folder(L"showimage");
  const mosaicor::Picture pattern = PatternPicture();
  ASSERT_TRUE(mosaicor_test::WriteBmpFile(folder / L"pattern.bmp", pattern));
  const mosaicor::Picture grey = UniformPicture(40, 30, 0x808080);
  ASSERT_TRUE(mosaicor_test::WriteConvertedFile(folder / L"grey.jpg", grey));

  CStaticShowImage control;
  ASSERT_TRUE(control.ShowFile(folder / L"pattern.bmp"));
  // A .bmp brings back the exact bytes; the JPEG below is lossy and is compared with a tolerance
  // of 3 per channel.
  EXPECT_EQ(pattern.bits, Copied(control).bits);

  ASSERT_TRUE(control.ShowFile(folder / L"grey.jpg"));
  const mosaicor::Picture kept = Copied(control);
  ASSERT_EQ(40, kept.width);
  ASSERT_EQ(30, kept.height);
  // Corners, middles of the edges and centre, so a picture decoded only in part would be noticed.
  for (int y : {0, 15, 29})
    for (int x : {0, 20, 39}) {
      const std::uint32_t rgb = mosaicor_test::StoredPixel(kept, x, y);
      for (int shift : {0, 8, 16}) EXPECT_NEAR(0x80, (rgb >> shift) & 0xFF, 3) << x << "," << y;
    }
}

// The control as a child of a window on the screen, and what it shows there.
class ShownControl {
 public:
  // The control is 200 x 120, so its pixels run from (0, 0) to (199, 119), the corners the test
  // reads.
  ShownControl() {
    parent_.CreateEx(0, nullptr, L"showimage", WS_POPUP | WS_VISIBLE, CRect(40, 40, 260, 200), nullptr, 0);
    control_.Create(L"", WS_VISIBLE | SS_BLACKFRAME, CRect(10, 10, 210, 130), &parent_, 1035);
  }
  // The child goes first, while its parent still exists.
  ~ShownControl() {
    control_.DestroyWindow();
    parent_.DestroyWindow();
  }
  CStaticShowImage& Control() { return control_; }
  COLORREF At(int x, int y) {
    // Painted anew before each reading, so the pixel does not depend on what was drawn earlier.
    control_.RedrawWindow();
    testsupport::PumpMessages(50);
    HDC hDC = ::GetDC(control_.GetSafeHwnd());
    const COLORREF cr = ::GetPixel(hDC, x, y);
    ::ReleaseDC(control_.GetSafeHwnd(), hDC);
    return cr;
  }

 private:
  CWnd parent_;
  CStaticShowImage control_;
};

TEST_F(StaticShowImageTest, PaintsTheFrameWhileEmptyAndStretchesThePictureOverIt) {
  ShownControl shown;
  // An empty control shows just its black frame: black in the corners, another colour in the
  // middle.
  EXPECT_EQ(RGB(0, 0, 0), shown.At(0, 0));
  EXPECT_EQ(RGB(0, 0, 0), shown.At(199, 119));
  EXPECT_NE(RGB(0, 0, 0), shown.At(100, 60));

  // 1000 x 100, its left half red and right half blue: the whole frame is covered, without
  // keeping the proportions.
  mosaicor::Picture wide = UniformPicture(1000, 100, 0xFF0000);
  const std::uint64_t stride = mosaicor::RowStride24(1000);
  for (int y = 0; y < 100; ++y)
    for (int x = 500; x < 1000; ++x) {
      std::uint8_t* pixel = &wide.bits[y * stride + x * 3];
      pixel[0] = 0xFF;  // blue
      pixel[2] = 0;     // red
    }
  const BITMAPINFO header = PictureHeader(wide);
  ASSERT_TRUE(shown.Control().ShowDIB(wide.bits.data(), &header));
  EXPECT_EQ(RGB(255, 0, 0), shown.At(0, 0));
  // Column 500 of the picture falls on column 100 of the control. Reading at 98 and 101 keeps
  // clear of the seam, where stretching might mix the two colours.
  EXPECT_EQ(RGB(255, 0, 0), shown.At(98, 119));
  EXPECT_EQ(RGB(0, 0, 255), shown.At(101, 0));
  EXPECT_EQ(RGB(0, 0, 255), shown.At(199, 119));
}

}  // namespace
