#pragma once
// The camera's picture source: the stage micrometer scene (the Zentra3 camera's) at the
// streamed frame's size, coded into the camera's JPEG frames with the current quantisation
// tables, one frame per frame interval of the bus clock.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/zentra3/frames/scene.h"
#include "sim/zentra5/jpeg_frame.h"

namespace sim::zentra5 {

class FrameSource {
 public:
  // 30 frames per second, in whole bus frames of 1 ms.
  static constexpr std::uint32_t kFrameMilliseconds = 33;
  // Frames differ only in their sensor noise; this many different ones are coded and reused.
  static constexpr int kNoisePhases = 4;

  FrameSource();

  void SetTables(const QuantTables& tables);
  const QuantTables& Tables() const { return tables_; }

  // The frame of frame index 1 (640 x 480) or 2 (320 x 240) when one is due at `busFrame`,
  // else nothing. The first is due at once; each later one a frame interval after the one
  // before (a late caller gets one frame, not a burst).
  std::optional<std::vector<std::uint8_t>> NextFrame(std::uint32_t busFrame, int frameIndex);
  // The picture frame `n` of that size shows (before coding).
  sim::zentra3::YuvPicture Picture(int frameIndex, int n) const;
  int FramesMade() const { return framesMade_; }

 private:
  QuantTables tables_;
  std::array<std::vector<std::vector<std::uint8_t>>, 2> coded_;  // per frame index, per noise phase
  std::optional<std::uint32_t> nextDue_;
  int framesMade_ = 0;
};

}  // namespace sim::zentra5
