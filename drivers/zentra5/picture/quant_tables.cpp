/*
 * Checks a frame's quantisation segment and keeps its two tables twice: raw for comparison, and in
 * natural order for use. Take validates before it changes a member, so a rejected frame leaves the
 * state alone. An unchanged pair returns early; otherwise the raw bytes, both converted tables and
 * held_ are updated together.
 */
#include "drivers/zentra5/picture/quant_tables.h"

#include <algorithm>

#include "drivers/usbcamera/jpeg/zigzag.h"
#include "drivers/zentra5/picture/camera_frame.h"

namespace zentra5::picture {
namespace {

bool SegmentInPlace(std::span<const std::uint8_t> frame) {
  // The chrominance table ends last, at byte 488, so this one check keeps the reads below in
  // range.
  if (frame.size() < kChrominanceTableAt + kTableEntries) return false;
  if (frame[kQuantSegmentAt] != 0xFF || frame[kQuantSegmentAt + 1] != 0xDB) return false;
  if (frame[kLuminanceIdAt] != 0x00 || frame[kChrominanceIdAt] != 0x01) return false;
  const auto luminance = frame.subspan(kLuminanceTableAt, kTableEntries);
  const auto chrominance = frame.subspan(kChrominanceTableAt, kTableEntries);
  return std::ranges::find(luminance, 0) == luminance.end() && std::ranges::find(chrominance, 0) == chrominance.end();
}

void ToNatural(std::span<const std::uint8_t> zigzag, QuantTable& natural) {
  // Entry 2 of the zigzag, for example, goes to index 8, the start of the second row.
  for (std::size_t k = 0; k < kTableEntries; ++k) natural[usbcamera::jpeg::kZigzagToNatural[k]] = zigzag[k];
}

}  // namespace

bool CameraQuantTables::Take(std::span<const std::uint8_t> frame) {
  if (!SegmentInPlace(frame)) return false;
  const auto luminance = frame.subspan(kLuminanceTableAt, kTableEntries);
  const auto chrominance = frame.subspan(kChrominanceTableAt, kTableEntries);
  // Clear leaves the old bytes in place, so held_ must be tested too, or a match would return true
  // with Held() still false.
  if (held_ && std::ranges::equal(luminance, std::span(frameBytes_).first(kTableEntries)) &&
      std::ranges::equal(chrominance, std::span(frameBytes_).last(kTableEntries))) {
    return true;
  }
  std::ranges::copy(luminance, frameBytes_.begin());
  std::ranges::copy(chrominance, frameBytes_.begin() + kTableEntries);
  ToNatural(luminance, luminance_);
  ToNatural(chrominance, chrominance_);
  held_ = true;
  return true;
}

}  // namespace zentra5::picture
