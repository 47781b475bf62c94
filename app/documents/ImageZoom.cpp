/*
 * Works out the image view's zoom factors and scaled sizes, keeping no state.
 */
#include "documents/ImageZoom.h"

#include <algorithm>

namespace {

constexpr double kZoomStep = 0.2;

}  // namespace

double ZoomedOut(double dZoom, int nImageWidth) {
  if (nImageWidth <= kImageShowWidth) return 1.0;
  // For a 1000-pixel picture the floor is 0.64, so 1.0 steps to 0.8, then 0.64.
  return std::max(dZoom - kZoomStep, static_cast<double>(kImageShowWidth) / nImageWidth);
}

double ZoomedIn(double dZoom) { return std::min(dZoom + kZoomStep, 1.0); }

SIZE ZoomedPictureSize(double dZoom, int nImageWidth, int nImageHeight) {
  return SIZE{static_cast<LONG>(dZoom * std::max(0, nImageWidth) + 0.5),
              static_cast<LONG>(dZoom * std::max(0, nImageHeight) + 0.5)};
}
