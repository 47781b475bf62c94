/*
 * Chooses a snapshot's height by trying the requested one, the kept one and then a fallback inside
 * the same limits.
 */
#include "drivers/usbcamera/device/picture_controls.h"

namespace usbcamera {

std::optional<std::int32_t> SnapshotHeight(std::uint32_t resolution, std::int32_t requested, std::int32_t kept,
                                           std::int32_t outputWidth) {
  if (resolution != 240 && resolution != 480) return std::nullopt;
  const bool small = outputWidth < 640;
  const std::int32_t low = small ? 120 : 480, high = small ? 600 : 3000;
  auto fits = [&](std::int32_t h) { return h >= low && h <= high; };
  // At width 320 a request of 700 exceeds 600, so a kept 480 is taken.
  return fits(requested) ? requested : fits(kept) ? kept : (small ? 240 : 480);
}

}  // namespace usbcamera
