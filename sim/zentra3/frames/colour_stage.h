#pragma once
// The chip's colour stage applied to the sensor's picture: white-balance gains and gamma curves.
#include "sim/zentra3/chip.h"
#include "sim/zentra3/frames/scene.h"

namespace sim::zentra3 {

// Each pixel pair goes to RGB (full-range BT.601, as the chip's coder takes it back), red and
// blue are multiplied by their gains / 64, every channel's sample is stretched to the sensor's
// ten-bit level and looked up in its curve (at the even level below), and the pair comes back
// to YUV 4:2:2 with the mean chroma. A neutral stage leaves the picture as it is.
void ApplyColourStage(const ColourStage& stage, YuvPicture& picture);

}  // namespace sim::zentra3
