#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "drivers/zentra3/road/colour_conversion.h"

namespace zentra3::road {

// The places where the picture controls, effects, overlays, snapshot and scalers join the
// frame road, in the order the road calls them for every delivered frame. The defaults do
// nothing, so the road alone delivers the sensor window's picture.
class PictureStages {
 public:
  virtual ~PictureStages() = default;

  // On the decoded planar YUV 4:2:2 window picture: the YUV effects, then the flips.
  virtual void OnYuv(std::uint8_t* planes, int width, int height) {}
  // The conversion tables and brightness offset of the picture controls.
  virtual const ColourTables& Colour() { return NeutralColourTables(); }
  // On the RGB24 window picture (bottom row first): face tracking or the digital zoom, the RGB
  // effects, the photo frame, the zoom indicator, then the snapshot.
  virtual void OnRgb(std::uint8_t* rgb, int width, int height) {}
  // Output scaling: the RGB24 window picture into `output` at the output size. `window` may be
  // the start of `output` itself (enlarged in place). Answers the bytes delivered, 0 when the
  // size is not served.
  virtual std::size_t Scale(const std::uint8_t* window, int windowWidth, int windowHeight,
                            std::span<std::uint8_t> output, int outputWidth, int outputHeight) {
    return 0;
  }
};

}  // namespace zentra3::road
