/*
 * Fits a picture into a thumbnail and builds the thumbnail from a picture already reduced to an
 * eighth. PlaceInThumbnail gives the rectangle; ThumbnailFromEighth fills it, each pixel the
 * average of the block of eighth pixels under it, while the margins keep the white the buffer
 * starts with.
 */
#include "utils/listimage/ThumbnailPlacement.h"

#include <algorithm>

#include "utils/JpegEighth.h"

CRect PlaceInThumbnail(int nWidth, int nHeight, int nThumbWidth, int nThumbHeight) {
  if (nWidth <= 0 || nHeight <= 0 || nThumbWidth <= 0 || nThumbHeight <= 0) return CRect(0, 0, 0, 0);
  const double w = nWidth, h = nHeight, W = nThumbWidth, H = nThumbHeight;
  int x = 0, y = 0;
  // 400 x 100 in 64 x 48: 4 is not below 1.33, so y = (48 - 64 * 100 / 400) / 2 = 16 and the
  // picture takes rows 16 to 31.
  if (w / h < W / H) {
    x = static_cast<int>((W - H * w / h) * 0.5);  // taller than the thumbnail: margins left and right
  } else {
    y = static_cast<int>((H - W * h / w) * 0.5);  // wider: margins above and below
  }
  return CRect(x, y, nThumbWidth - x, nThumbHeight - y);
}

bool ThumbnailFromEighth(const JpegEighth& eighth, int nThumbWidth, int nThumbHeight, std::vector<std::uint32_t>* pPixels) {
  const CRect dest = PlaceInThumbnail(eighth.nWidth, eighth.nHeight, nThumbWidth, nThumbHeight);
  if (dest.IsRectEmpty() || dest.Width() * 8 > eighth.nWidth || dest.Height() * 8 > eighth.nHeight ||
      eighth.pixels.size() != static_cast<size_t>(eighth.nEighthWidth) * static_cast<size_t>(eighth.nEighthHeight)) {
    return false;
  }
  pPixels->assign(static_cast<size_t>(nThumbWidth) * static_cast<size_t>(nThumbHeight), 0x00FFFFFFu);
  // The eighth's columns (rows) from first to last that one thumbnail column (row) covers.
  const auto span = [](int d, int nDest, int nPicture, int nEighth, int* pFirst, int* pLast) {
    // For 1280 columns in 64 the scale is 2.5: column 0 covers 0 to 2, column 1 covers 2 to 4. The
    // 1e-9 keeps an end at exactly 5.0 from taking column 5 as well.
    const double dScale = static_cast<double>(nPicture) / nDest / 8.0;
    *pFirst = std::min(nEighth - 1, static_cast<int>(d * dScale));
    *pLast = std::max(*pFirst, std::min(nEighth - 1, static_cast<int>((d + 1) * dScale - 1e-9)));
  };
  for (int y = 0; y < dest.Height(); ++y) {
    int nTop = 0, nBottom = 0;
    span(y, dest.Height(), eighth.nHeight, eighth.nEighthHeight, &nTop, &nBottom);
    std::uint32_t* out = pPixels->data() + static_cast<size_t>(dest.top + y) * nThumbWidth + dest.left;
    for (int x = 0; x < dest.Width(); ++x) {
      int nLeft = 0, nRight = 0;
      span(x, dest.Width(), eighth.nWidth, eighth.nEighthWidth, &nLeft, &nRight);
      std::uint32_t sum[3] = {};
      std::uint32_t nCount = 0;
      for (int ey = nTop; ey <= nBottom; ++ey) {
        const std::uint32_t* row = eighth.pixels.data() + static_cast<size_t>(ey) * eighth.nEighthWidth;
        for (int ex = nLeft; ex <= nRight; ++ex) {
          sum[0] += row[ex] & 0xFF;
          sum[1] += (row[ex] >> 8) & 0xFF;
          sum[2] += (row[ex] >> 16) & 0xFF;
          ++nCount;
        }
      }
      // The last index is at least the first in both directions, so nCount is at least 1.
      out[x] = (sum[2] / nCount) << 16 | (sum[1] / nCount) << 8 | sum[0] / nCount;
    }
  }
  return true;
}
