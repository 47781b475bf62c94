/*
 * Produces coded scene frames at the pace of the bus clock. NextFrame checks whether one is due,
 * then codes the picture for the current size and noise phase once and serves later requests from
 * that cache.
 */
#include "sim/zentra5/frame_source.h"

#include "sim/zentra5/descriptors.h"

namespace sim::zentra5 {

FrameSource::FrameSource() : tables_(DefaultQuantTables()) {}

void FrameSource::SetTables(const QuantTables& tables) {
  tables_ = tables;
  // Cached frames were coded with the old tables and carry them inside.
  for (auto& coded : coded_) coded.clear();
}

sim::zentra3::YuvPicture FrameSource::Picture(int frameIndex, int n) const {
  const FrameSize size = kFrameSizes[frameIndex == 2 ? 1 : 0];
  return sim::zentra3::StageMicrometerScene(size.width, size.height).Render(n % kNoisePhases);
}

std::optional<std::vector<std::uint8_t>> FrameSource::NextFrame(std::uint32_t busFrame, int frameIndex) {
  // The signed difference survives counter wrap: with 5 due, bus frame 0xFFFFFFF0 gives -21, not
  // yet due.
  if (nextDue_ && static_cast<std::int32_t>(busFrame - *nextDue_) < 0) return std::nullopt;
  nextDue_ = busFrame + kFrameMilliseconds;
  const int phase = framesMade_++ % kNoisePhases;
  std::vector<std::vector<std::uint8_t>>& coded = coded_[frameIndex == 2 ? 1 : 0];
  if (coded.size() <= static_cast<std::size_t>(phase)) {
    coded.resize(static_cast<std::size_t>(phase) + 1);
  }
  // framesMade_ counts both sizes together, so a size can skip phases; an empty slot means not
  // coded yet.
  if (coded[static_cast<std::size_t>(phase)].empty()) {
    coded[static_cast<std::size_t>(phase)] = EncodeFrame(Picture(frameIndex, phase), tables_);
  }
  return coded[static_cast<std::size_t>(phase)];
}

}  // namespace sim::zentra5
