/*
 * Builds the one frame layout the camera uses and tests headers against it. The test checks
 * general limits first, then compares sampling and table choices with a freshly built header, so a
 * change to the builder also changes what is accepted.
 */
#include "frame_header.h"

namespace usbcamera::jpeg {

FrameHeader CameraFrameHeader(int width, int height) {
  FrameHeader header;
  header.width = width;
  header.height = height;
  header.componentCount = 3;
  header.components[0] = {1, 2, 1, 0, 0, 0};
  header.components[1] = {2, 1, 1, 1, 1, 1};
  header.components[2] = {3, 1, 1, 1, 1, 1};
  return header;
}

namespace {

bool WithinStandardLimits(const FrameHeader& header) {
  if (header.width < 0 || header.width > 65535 || header.height < 0 || header.height > 65535) {
    return false;
  }
  // Bounding the count first keeps the loop below inside the four-element array.
  if (header.componentCount < 1 || header.componentCount > 4) return false;
  for (int i = 0; i < header.componentCount; ++i) {
    const ComponentParameters& c = header.components[i];
    if (c.horizontalSampling < 1 || c.horizontalSampling > 15) return false;
    if (c.verticalSampling < 1 || c.verticalSampling > 15) return false;
  }
  return header.approximationLow >= 0 && header.approximationLow <= 14;
}

bool IsCameraForm(const FrameHeader& header) {
  const FrameHeader expected = CameraFrameHeader(header.width, header.height);
  if (header.precision != 8 || header.componentCount != 3) return false;
  for (int i = 0; i < 3; ++i) {
    // Component ids are not compared, so a header that differs only in them still passes.
    const ComponentParameters& a = header.components[i];
    const ComponentParameters& b = expected.components[i];
    if (a.horizontalSampling != b.horizontalSampling || a.verticalSampling != b.verticalSampling ||
        a.quantTable != b.quantTable || a.dcTable != b.dcTable || a.acTable != b.acTable) {
      return false;
    }
  }
  if (header.spectralStart != 0 || header.spectralEnd != 63 || header.approximationHigh != 0 ||
      header.approximationLow != 0 || header.restartInterval != 0) {
    return false;
  }
  // The limits above let zero through, so it is refused here. 640 x 480 gives 40 x 60 whole
  // blocks; a height of 484 leaves 4 rows over and fails.
  return header.width > 0 && header.height > 0 && header.width % kMcuWidth == 0 &&
         header.height % kMcuHeight == 0;
}

}  // namespace

bool IsDecodableHeader(const FrameHeader& header) {
  return WithinStandardLimits(header) && IsCameraForm(header);
}

}  // namespace usbcamera::jpeg
