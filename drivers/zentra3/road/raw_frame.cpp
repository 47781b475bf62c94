#include "drivers/zentra3/road/raw_frame.h"

namespace zentra3::road {

bool IsValidRawFrame(std::span<const std::uint8_t> raw, std::size_t collected, int windowWidth) {
  if (raw.empty() || collected > raw.size()) return false;
  // A frame shorter than its header and end marker has nothing to decode (and bytes 2 and 4
  // would lie beyond what was collected).
  if (collected < kRawFrameHeaderBytes + 2) return false;
  if ((raw[2] & 0x7F) * 8 != windowWidth) return false;
  if (raw[0] != 0xFF || raw[1] != 0xD8) return false;
  return raw[collected - 2] == 0xFF && raw[collected - 1] == 0xD9;
}

std::span<const std::uint8_t> RawFrameScan(std::span<const std::uint8_t> raw, std::size_t collected) {
  return raw.subspan(kRawFrameHeaderBytes, collected - kRawFrameHeaderBytes);
}

}  // namespace zentra3::road
