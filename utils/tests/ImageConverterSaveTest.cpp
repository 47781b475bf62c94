#include "ImageConverter.h"

#include <gdiplus.h>
#include <gtest/gtest.h>

#include <string>

#include "PictureCheck.h"
#include "TempFolder.h"
#include "TestDibs.h"

namespace {

struct SavedFormat {
  const wchar_t* name;
  GUID format;
  int tolerance;  // per channel, at the quarters' centres
};

// Every spelling the converter accepts. GIF is left out here: see the test of its own below.
const SavedFormat kAccepted[] = {
    {L"picture.bmp", Gdiplus::ImageFormatBMP, 0},   {L"picture.BMP", Gdiplus::ImageFormatBMP, 0},
    {L"picture.jpg", Gdiplus::ImageFormatJPEG, 12}, {L"picture.JPG", Gdiplus::ImageFormatJPEG, 12},
    {L"picture.png", Gdiplus::ImageFormatPNG, 0},   {L"picture.PNG", Gdiplus::ImageFormatPNG, 0},
    {L"picture.tiff", Gdiplus::ImageFormatTIFF, 0}, {L"picture.TIFF", Gdiplus::ImageFormatTIFF, 0},
    {L"name.with.dots.png", Gdiplus::ImageFormatPNG, 0},
};

class ImageConverterSave : public ::testing::Test {
 protected:
  void SetUp() override {
    const TestDib dib = MakeQuarterDib();
    ASSERT_TRUE(converter.LoadFromDIB(dib.Info(), dib.bits.data()));
  }
  CImageConverter converter;
  TempFolder folder;
};

TEST_F(ImageConverterSave, AcceptedExtensionsWriteTheirFormat) {
  for (const SavedFormat& c : kAccepted) {
    SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
    const std::wstring path = folder / c.name;
    ASSERT_TRUE(converter.SaveToFile(path.c_str()));
    DecodedFile saved = DecodeFile(path);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(IsEqualGUID(saved.format, c.format));
    EXPECT_EQ(saved.width, 32u);
    EXPECT_EQ(saved.height, 32u);
    for (int y : {8, 24})
      for (int x : {8, 24})
        EXPECT_TRUE(ColourNear(saved.Pixel(x, y), QuarterColour(x, y), c.tolerance))
            << x << "," << y << ": " << ColourText(saved.Pixel(x, y));
  }
}

TEST_F(ImageConverterSave, OtherSpellingsWriteNothing) {
  for (const wchar_t* name : {L"picture.Jpg", L"picture.jpeg", L"picture.JPEG", L"picture.tif",
                              L"picture.Png", L"picture.", L"picture", L"x.png\\picture"}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    const std::wstring path = folder / name;
    EXPECT_FALSE(converter.SaveToFile(path.c_str()));
    EXPECT_FALSE(PathExists(path));
  }
}

TEST_F(ImageConverterSave, ExistingFileIsReplaced) {
  const std::wstring path = folder / L"old.png";
  const char old[] = "an older file of some other kind, longer than nothing";
  WriteFileBytes(path, old, sizeof old);
  ASSERT_TRUE(converter.SaveToFile(path.c_str()));
  DecodedFile saved = DecodeFile(path);
  ASSERT_TRUE(saved.ok);
  EXPECT_TRUE(IsEqualGUID(saved.format, Gdiplus::ImageFormatPNG));
}

TEST_F(ImageConverterSave, MissingFolderGivesFalse) {
  EXPECT_FALSE(converter.SaveToFile((folder / L"no such folder\\picture.png").c_str()));
}

// The converter hands GDI+ the module's quality (ImageEncodersTest pins the parameter block).
// Wine's GDI+ ignores the quality parameter, so here both qualities give the same file; only
// that both write a JPEG of the picture can be seen.
TEST_F(ImageConverterSave, BothQualitiesWriteJpeg) {
  const TestDib dib = MakeQuarterDib();
  for (LONG quality : {kFullJpegQuality, 80L}) {
    CImageConverter saver(quality);
    ASSERT_TRUE(saver.LoadFromDIB(dib.Info(), dib.bits.data()));
    const std::wstring path = folder / (L"q" + std::to_wstring(quality) + L".jpg");
    ASSERT_TRUE(saver.SaveToFile(path.c_str()));
    DecodedFile saved = DecodeFile(path);
    ASSERT_TRUE(saved.ok);
    EXPECT_TRUE(IsEqualGUID(saved.format, Gdiplus::ImageFormatJPEG));
    EXPECT_TRUE(ColourNear(saved.Pixel(24, 24), QuarterColour(24, 24), 12));
  }
}

// Wine 8's GDI+ writes a GIF that holds only the header with the screen size and no picture
// data, which neither it nor any other reader decodes, and reports success. A save counts only
// when the written file reads back as the picture: where the encoder writes it whole, it is
// checked as a GIF of the picture; where it does not, the save fails and leaves no file.
TEST_F(ImageConverterSave, AGifCountsOnlyWhenItReadsBackAndABrokenOneIsRemoved) {
  for (const wchar_t* name : {L"picture.gif", L"picture.GIF"}) {
    SCOPED_TRACE(std::wstring(name));
    const std::wstring path = folder / name;
    if (converter.SaveToFile(path.c_str())) {
      DecodedFile saved = DecodeFile(path);
      ASSERT_TRUE(saved.ok);
      EXPECT_TRUE(IsEqualGUID(saved.format, Gdiplus::ImageFormatGIF));
      EXPECT_EQ(saved.width, 32u);
      EXPECT_TRUE(ColourNear(saved.Pixel(24, 8), QuarterColour(24, 8), 24));
    } else {
      EXPECT_FALSE(PathExists(path));
    }
  }
}

}  // namespace
