#pragma once
// The composed picture of a video document as the files of Save As BMP and Save As JPG.

#include <framework/framework.h>

#include <vector>

// The 40-byte header of a bottom-up 24-bit picture: width, height, 1 plane, 24 bits, every
// other field 0.
BITMAPINFOHEADER PictureHeader(int nWidth, int nHeight);

// The BMP file of a bottom-up 24-bit picture whose rows are padded to 4 bytes: the file
// header ("BM", size field 0, reserved 0, pixel offset 54), the 40-byte header, then every
// row, bottom row first. FALSE when the sizes are not positive or the bits are too few.
BOOL BuildSavedBitmap(int nWidth, int nHeight, const std::vector<BYTE>& bits, std::vector<BYTE>& file);
