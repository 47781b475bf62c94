/*
 * Checks that GDI+ can encode a two-coloured picture as JPEG into a memory stream and decode it
 * again. The size must survive exactly, the colours only roughly because JPEG is lossy.
 */
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

bool EncoderClsid(const wchar_t* mime, CLSID* clsid) {
  UINT count = 0, size = 0;
  Gdiplus::GetImageEncodersSize(&count, &size);
  if (size == 0) return false;
  // The size in bytes covers the strings that the codec entries point to, so it is more than
  // `count` entries, and the buffer must outlive their use.
  std::vector<unsigned char> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::GetImageEncoders(count, size, codecs);
  for (UINT i = 0; i < count; ++i) {
    if (wcscmp(codecs[i].MimeType, mime) == 0) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

TEST(GdiPlus, JpegEncodedToMemoryDecodesToSameSizeAndColours) {
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  {
    // The inner block ends the bitmaps' lives before GdiplusShutdown.
    Gdiplus::Bitmap picture(64, 48, PixelFormat24bppRGB);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 64; ++x)
        picture.SetPixel(x, y, x < 32 ? Gdiplus::Color(255, 200, 30, 30) : Gdiplus::Color(255, 30, 30, 200));

    CLSID jpeg{};
    ASSERT_TRUE(EncoderClsid(L"image/jpeg", &jpeg));
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ASSERT_EQ(picture.Save(stream, &jpeg, nullptr), Gdiplus::Ok);

    LARGE_INTEGER start{};
    // Saving left the position at the end of the data.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    Gdiplus::Bitmap decoded(stream);
    ASSERT_EQ(decoded.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(decoded.GetWidth(), 64u);
    EXPECT_EQ(decoded.GetHeight(), 48u);
    GUID format{};
    decoded.GetRawFormat(&format);
    EXPECT_TRUE(IsEqualGUID(format, Gdiplus::ImageFormatJPEG));

    Gdiplus::Color left, right;
    // Both samples lie 22 pixels from the colour border at x = 32, away from its compression blur.
    decoded.GetPixel(10, 20, &left);
    decoded.GetPixel(54, 20, &right);
    EXPECT_NEAR(left.GetR(), 200, 12);
    EXPECT_NEAR(left.GetB(), 30, 12);
    EXPECT_NEAR(right.GetB(), 200, 12);
    EXPECT_NEAR(right.GetR(), 30, 12);
    stream->Release();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace
