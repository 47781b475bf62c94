#pragma once
#include <array>
#include <cstdint>

namespace usbcamera::jpeg {

// The camera codes every frame with one of sixteen built-in quantisation sets and names only
// the set's index in the frame. Tables are 64 entries in zigzag order, as in a DQT segment.
using QuantTable = std::array<std::uint8_t, 64>;

struct QuantSet {
  QuantTable luminance;    // table 0, used by Y
  QuantTable chrominance;  // table 1, used by U and V
};

constexpr int kQuantSetCount = 16;
// The set loaded when a stream starts; it equals the base tables.
constexpr int kDefaultQuantSet = 3;

const QuantTable& LuminanceBase();
const QuantTable& ChrominanceBase();

// Set k (0..15) scaled from the base tables; callers pass an index already masked to 0..15.
QuantSet ComputeQuantSet(int index);

}  // namespace usbcamera::jpeg
