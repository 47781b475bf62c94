#include "utils/listimage/ThumbnailPlacement.h"

CRect PlaceInThumbnail(int nWidth, int nHeight, int nThumbWidth, int nThumbHeight) {
  if (nWidth <= 0 || nHeight <= 0 || nThumbWidth <= 0 || nThumbHeight <= 0) return CRect(0, 0, 0, 0);
  const double w = nWidth, h = nHeight, W = nThumbWidth, H = nThumbHeight;
  int x = 0, y = 0;
  if (w / h < W / H) {
    x = static_cast<int>((W - H * w / h) * 0.5);  // taller than the thumbnail: margins left and right
  } else {
    y = static_cast<int>((H - W * h / w) * 0.5);  // wider: margins above and below
  }
  return CRect(x, y, nThumbWidth - x, nThumbHeight - y);
}
