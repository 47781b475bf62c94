#pragma once
// Pictures the image-combination tests make and write as files.

#include <windows.h>

#include <framework/framework.h>

#include <cstdint>

#include "imagecombo/combine/ImageCombination.h"

namespace mosaicor_test {

// A picture of one colour (0xRRGGBB).
mosaicor::Picture UniformPicture(int width, int height, std::uint32_t rgb);
// The colour of a stored pixel (x from the left, y from the bottom) as 0xRRGGBB.
std::uint32_t StoredPixel(const mosaicor::Picture& picture, int x, int y);
// The 40-byte header of a bottom-up 24-bit picture.
BITMAPINFO PictureHeader(const mosaicor::Picture& picture);
// Writes the picture as a .bmp file of its own bytes; FALSE on failure.
BOOL WriteBmpFile(const CString& strPath, const mosaicor::Picture& picture);
// Writes the picture through the image converter (the extension chooses the format).
BOOL WriteConvertedFile(const CString& strPath, const mosaicor::Picture& picture);

}  // namespace mosaicor_test
