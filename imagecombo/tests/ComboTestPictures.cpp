/*
 * Makes small 24-bit pictures in memory and turns them into files for the tests. Pixels are stored
 * as blue, green, red in rows RowStride24 bytes apart, and filling and reading back both index by
 * that stride, so the two have to agree. One writer lays out the .bmp bytes directly, the other
 * goes through the image converter, and both describe the pixels with the same header.
 */
#include "imagecombo/tests/ComboTestPictures.h"

#include <string>

#include "imagecombo/StaticShowImage.h"
#include "testsupport/TestFiles.h"
#include "utils/DibBmpFile.h"
#include "utils/ImageConverter.h"

namespace mosaicor_test {

mosaicor::Picture UniformPicture(int width, int height, std::uint32_t rgb) {
  mosaicor::Picture picture;
  picture.width = width;
  picture.height = height;
  const std::uint64_t stride = mosaicor::RowStride24(width);
  // The zero fill also sets the padding at the row ends, which the loop below never touches, so
  // whole buffers can be compared.
  picture.bits.assign(static_cast<size_t>(stride * height), 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = &picture.bits[y * stride + x * 3];
      pixel[0] = static_cast<std::uint8_t>(rgb);
      pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
      pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
  return picture;
}

std::uint32_t StoredPixel(const mosaicor::Picture& picture, int x, int y) {
  const std::uint8_t* pixel = &picture.bits[y * mosaicor::RowStride24(picture.width) + x * 3];
  // 0x3264C8 lies in memory as C8 64 32, so the third byte becomes the top one.
  return (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
}

BITMAPINFO PictureHeader(const mosaicor::Picture& picture) { return DibHeader(picture.width, picture.height, 24); }

BOOL WriteBmpFile(const CString& strPath, const mosaicor::Picture& picture) {
  const BITMAPINFO info = PictureHeader(picture);
  DibBmpLayout layout{};
  if (!MeasureDibBmpFile(info.bmiHeader, &layout)) return FALSE;
  std::string bytes(static_cast<size_t>(layout.nTotalBytes), '\0');
  WriteDibBmpFile(info, picture.bits.data(), layout, reinterpret_cast<BYTE*>(bytes.data()));
  return testsupport::WriteWholeFile(strPath, bytes);
}

BOOL WriteConvertedFile(const CString& strPath, const mosaicor::Picture& picture) {
  const BITMAPINFO info = PictureHeader(picture);
  CImageConverter converter;
  return converter.LoadFromDIB(&info, picture.bits.data()) && converter.SaveToFile(strPath);
}

}  // namespace mosaicor_test
