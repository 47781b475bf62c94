#pragma once
// The rules both camera families follow for the picture controls a frame takes: the digital
// zoom's margins with the pan offsets inside them, and the height a snapshot request is taken
// at. The state is the family's control state, with its picture lock and the fields
//   zoomMarginH, zoomMarginV, panX, panY (under pictureLock), snapshotHeight and
//   snapshotRequested (atomic).
#include <algorithm>
#include <cstdint>
#include <optional>

#include "kernel/sync.h"

namespace usbcamera {

// A zoom factor's margins (3 x factor + 6 columns, 3 x factor rows), with the pan offsets kept
// within half of them. The caller holds the picture lock.
template <typename State>
void SetZoomMargins(State& s, std::int32_t factor) {
  s.zoomMarginH = 3 * factor + 6;
  s.zoomMarginV = 3 * factor;
  const std::int32_t h = s.zoomMarginH / 2, v = s.zoomMarginV / 2;
  s.panX = std::clamp(s.panX, -h, h);
  s.panY = std::clamp(s.panY, -v, v);
}

// An effect or photo-frame index past the family's last one, or below 0, stands for none (0):
// sub-commands 40 and 41 and the stored indices all take it so.
inline std::int32_t IndexOrNone(std::int64_t index, std::int32_t last) {
  return index < 0 || index > last ? 0 : static_cast<std::int32_t>(index);
}

// A pan offset moved by `step`, kept within half the zoom's margin. Computed in 64 bits: the
// step comes from the caller and may be any 32-bit value.
inline std::int32_t PannedOffset(std::int32_t offset, std::int32_t step, std::int32_t margin) {
  const std::int32_t half = margin / 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{offset} + step, -half, half));
}

// The command channel's pan (sub-commands 45 and 46): answers the new offset.
template <typename State>
std::int32_t PanPicture(State& s, std::int32_t step, bool horizontal) {
  kernel::SpinLockGuard hold(s.pictureLock);
  std::int32_t& pan = horizontal ? s.panX : s.panY;
  pan = PannedOffset(pan, step, horizontal ? s.zoomMarginH : s.zoomMarginV);
  return pan;
}

// The height a snapshot is taken at: none while no stream runs (Resolution neither 240 nor
// 480). A requested height the output width serves (120..600 below 640 columns, else
// 480..3000) is taken, else the kept one when it serves, else 240 or 480.
std::optional<std::int32_t> SnapshotHeight(std::uint32_t resolution, std::int32_t requested, std::int32_t kept,
                                           std::int32_t outputWidth);

// The command channel's snapshot (sub-command 32): answers whether a snapshot was requested.
template <typename State>
bool RequestSnapshot(State& s, std::uint32_t resolution, std::int32_t requested, std::int32_t outputWidth) {
  const std::optional<std::int32_t> height = SnapshotHeight(resolution, requested, s.snapshotHeight, outputWidth);
  if (!height) return false;
  s.snapshotHeight = *height;
  s.snapshotRequested = true;
  return true;
}

}  // namespace usbcamera
