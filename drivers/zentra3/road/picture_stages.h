#pragma once
// The picture stages the frame road runs on every delivered frame between decoding and scaling.
#include <cstddef>
#include <cstdint>
#include <span>

#include "drivers/zentra3/road/colour_conversion.h"

namespace zentra3::road {

// The places where the picture controls, effects, overlays and snapshot join the frame road,
// in the order the road calls them for every delivered frame. The defaults do nothing, so the
// road alone delivers the sensor window's picture, scaled to the output size.
class PictureStages {
 public:
  virtual ~PictureStages() = default;

  // Stream start with the sensor window's size, and stream stop; frames come only in between.
  virtual void StreamStarted(int width, int height) {}
  virtual void StreamStopped() {}

  // On the decoded planar YUV 4:2:2 window picture: the YUV effects, then the flips.
  virtual void OnYuv(std::uint8_t* planes, int width, int height) {}
  // The conversion tables and brightness offset of the picture controls.
  virtual const ColourTables& Colour() { return NeutralColourTables(); }
  // On the RGB24 window picture (bottom row first): face tracking or the digital zoom, the RGB
  // effects, the photo frame, the zoom indicator, then the snapshot.
  virtual void OnRgb(std::uint8_t* rgb, int width, int height) {}
};

}  // namespace zentra3::road
