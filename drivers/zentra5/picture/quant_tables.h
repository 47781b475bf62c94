#pragma once
// The quantisation tables that a camera's frames carry, kept per camera.
#include <array>
#include <cstdint>
#include <span>

#include "drivers/usbcamera/jpeg/quant_sets.h"

namespace zentra5::picture {

using usbcamera::jpeg::QuantTable;

class CameraQuantTables {
 public:
  // Forgets the tables held, so that the next frame's are taken whatever they are (stream start).
  void Clear() { held_ = false; }

  // Takes the frame's two tables, converted from zigzag to natural order, when any of their 128
  // bytes differs from the tables held. False, with the tables held kept, when the frame has no
  // quantisation segment in place: FF DB at byte 354, the ids of tables 0 and 1 at bytes 358 and
  // 423, and no entry 0 (a table that would wipe out its coefficients, as no valid table does).
  bool Take(std::span<const std::uint8_t> frame);

  bool Held() const { return held_; }
  // Table 0 (Y) and table 1 (Cb, Cr) in natural order, row by row of the 8 x 8 block.
  const QuantTable& Luminance() const { return luminance_; }
  const QuantTable& Chrominance() const { return chrominance_; }

 private:
  bool held_ = false;
  std::array<std::uint8_t, 128> frameBytes_{};  // both tables as the frame held them
  QuantTable luminance_{};
  QuantTable chrominance_{};
};

}  // namespace zentra5::picture
