#pragma once
// A BMP file read at one eighth of its size: every eighth pixel of every eighth row, and only
// those rows are read from the file. A thumbnail of a camera still needs no more, and it costs
// a small part of reading and decoding the whole file. Also a picture file's eighth of either
// kind, BMP or JPEG.

#include <windows.h>

#include "utils/JpegEighth.h"

// Reads an uncompressed 24- or 32-bit BMP file (the 40-byte header or a later, longer one;
// rows bottom-up or top-down) into the form of a JPEG's eighth (JpegEighth.h): pixel (x, y) of
// the eighth is pixel (8x, 8y) of the picture. Anything else (other depths, compression,
// palettes, a file shorter than its headers say) gives false: the caller decodes the file as a
// whole instead.
bool ReadBmpEighth(LPCWSTR lpszPath, JpegEighth* pOut);

// A picture file's eighth, as a thumbnail needs it: an uncompressed BMP file's as above, or a
// sequential JPEG file's (JpegEighth.h). False for other files. It uses no GDI+ and may run on
// any thread.
bool ReadPictureEighth(LPCWSTR lpszPath, JpegEighth* pOut);
