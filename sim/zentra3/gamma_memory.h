#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace sim::zentra3 {

// The chip's gamma memory, filled over the bulk-out pipe: each packet starts with the channel
// (0 red, 1 green, 2 blue) and carries the next entries of that channel's 512-entry curve.
// A packet for another channel than the last one, or after a full curve, starts at entry 0.
class GammaMemory {
 public:
  static constexpr std::size_t kEntries = 512;

  // One bulk-out packet. A channel above 2 or an empty packet is refused (false).
  bool Write(std::span<const std::uint8_t> packet);
  const std::array<std::uint8_t, kEntries>& Curve(int channel) const { return curves_.at(channel); }
  // Entries written since the last completed or restarted curve of a channel.
  std::size_t Filled(int channel) const { return cursor_.at(channel); }
  // A whole curve has reached the channel since power-on.
  bool Loaded(int channel) const { return loaded_.at(channel); }
  const std::vector<std::vector<std::uint8_t>>& Packets() const { return packets_; }

 private:
  std::array<std::array<std::uint8_t, kEntries>, 3> curves_{};
  std::array<std::size_t, 3> cursor_{};
  std::array<bool, 3> loaded_{};
  int lastChannel_ = -1;
  std::vector<std::vector<std::uint8_t>> packets_;
};

}  // namespace sim::zentra3
