#pragma once
// Where a picture goes in a thumbnail: scaled to fit and centred, the margins left as they are.

#include <framework/framework.h>

#include <cstdint>
#include <vector>

struct JpegEighth;

// The rectangle of a nWidth x nHeight picture in a nThumbWidth x nThumbHeight thumbnail, from
// (x, y) to (nThumbWidth - x, nThumbHeight - y), computed in floating point and truncated. A
// picture or thumbnail without area gives an empty rectangle.
CRect PlaceInThumbnail(int nWidth, int nHeight, int nThumbWidth, int nThumbHeight);

// The pixels of a thumbnail (top row first, 32 bits, blue in the low byte, the high byte 0) of a
// picture from its eighth (JpegEighth.h): white, with the picture placed as above, each pixel
// the average of the eighth's pixels it covers. False, with nothing made, when the placed
// picture is larger than the eighth (a small picture is drawn from the whole file instead).
bool ThumbnailFromEighth(const JpegEighth& eighth, int nThumbWidth, int nThumbHeight, std::vector<std::uint32_t>* pPixels);
