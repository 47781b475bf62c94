/*
 * Checks, one step at a time, how a picture's path decides the way it is saved: the path gives an
 * extension, the extension a MIME type, and the MIME type the encoder parameters. Each step gets
 * literal inputs of its own, so no picture is encoded and no file need exist.
 */
#include "ImageEncoders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The last dot of the whole path counts, folders included, so C:\x.y\name gives y\name. A path
// with no dot comes back whole, and one ending in a dot gives the empty string.
TEST(ImageEncoders, ExtensionIsTheTextAfterTheLastDot) {
  struct Case {
    const wchar_t* path;
    const wchar_t* extension;
  } const cases[] = {
      {L"C:\\pictures\\a.jpg", L"jpg"},
      {L"C:\\pictures\\a.b.PNG", L"PNG"},
      {L"C:\\x.y\\name", L"y\\name"},
      {L"noextension", L"noextension"},
      {L"trailing.", L""},
  };
  for (const Case& c : cases) {
    // Building a std::wstring makes this compare the text; two bare pointers would be compared as
    // addresses.
    EXPECT_EQ(std::wstring(ExtensionFromPath(c.path)), c.extension) << c.path;
  }
}

// All-lower and all-upper spellings match, but a lookup that folded case would fail on Jpg and
// Bmp.
TEST(ImageEncoders, OnlyTheExactSpellingsSelectAnEncoder) {
  struct Case {
    const wchar_t* extension;
    const wchar_t* mime;  // nullptr: no encoder
  } const cases[] = {
      {L"bmp", L"image/bmp"},   {L"BMP", L"image/bmp"},   {L"jpg", L"image/jpeg"},
      {L"JPG", L"image/jpeg"},  {L"gif", L"image/gif"},   {L"GIF", L"image/gif"},
      {L"png", L"image/png"},   {L"PNG", L"image/png"},   {L"tiff", L"image/tiff"},
      {L"TIFF", L"image/tiff"}, {L"Jpg", nullptr},        {L"jpeg", nullptr},
      {L"JPEG", nullptr},       {L"tif", nullptr},        {L"Bmp", nullptr},
      {L"", nullptr},           {L"bmp ", nullptr},
  };
  for (const Case& c : cases) {
    LPCWSTR mime = MimeTypeFromExtension(c.extension);
    if (c.mime) {
      // Stops the test here on null, since building a std::wstring from a null pointer is
      // undefined.
      ASSERT_NE(mime, nullptr) << c.extension;
      EXPECT_EQ(std::wstring(mime), c.mime) << c.extension;
    } else {
      EXPECT_EQ(mime, nullptr) << c.extension;
    }
  }
}

TEST(ImageEncoders, JpegGetsOneLongQualityParameter) {
  // Two values, so that a fixed quality cannot pass.
  for (LONG quality : {100L, 80L}) {
    const CImageSaveParameters parameters(L"image/jpeg", quality);
    const Gdiplus::EncoderParameters* block = parameters.Get();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->Count, 1u);
    const Gdiplus::EncoderParameter& p = block->Parameter[0];
    EXPECT_TRUE(IsEqualGUID(p.Guid, Gdiplus::EncoderQuality));
    EXPECT_EQ(p.NumberOfValues, 1u);
    EXPECT_EQ(p.Type, static_cast<ULONG>(Gdiplus::EncoderParameterValueTypeLong));
    ASSERT_NE(p.Value, nullptr);
    EXPECT_EQ(*static_cast<const LONG*>(p.Value), quality);
  }
}

TEST(ImageEncoders, OtherTypesAreSavedWithoutParameters) {
  for (const wchar_t* mime : {L"image/bmp", L"image/gif", L"image/png", L"image/tiff"}) {
    const CImageSaveParameters parameters(mime, 100);
    EXPECT_EQ(parameters.Get(), nullptr) << mime;
  }
}

}  // namespace
