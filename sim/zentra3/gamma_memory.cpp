/*
 * Keeps a write cursor per channel and lets the last channel seen decide whether a packet
 * continues its curve or restarts it.
 */
#include "sim/zentra3/gamma_memory.h"

namespace sim::zentra3 {

bool GammaMemory::Write(std::span<const std::uint8_t> packet) {
  if (packet.empty() || packet[0] > 2) return false;
  packets_.emplace_back(packet.begin(), packet.end());
  const int channel = packet[0];
  std::size_t& cursor = cursor_[channel];
  if (channel != lastChannel_ || cursor >= kEntries) cursor = 0;
  lastChannel_ = channel;
  // Bytes beyond entry 511 are dropped, not carried into a new curve.
  for (std::size_t i = 1; i < packet.size() && cursor < kEntries; ++i) curves_[channel][cursor++] = packet[i];
  if (cursor == kEntries) loaded_[channel] = true;
  return true;
}

}  // namespace sim::zentra3
