#pragma once
// Where a picture goes in a thumbnail: scaled to fit and centred, the margins left as they are.

#include <framework/framework.h>

// The rectangle of a nWidth x nHeight picture in a nThumbWidth x nThumbHeight thumbnail, from
// (x, y) to (nThumbWidth - x, nThumbHeight - y), computed in floating point and truncated. A
// picture or thumbnail without area gives an empty rectangle.
CRect PlaceInThumbnail(int nWidth, int nHeight, int nThumbWidth, int nThumbHeight);
