#pragma once
// What the stored settings of both camera families have alike: the key a save goes to, the pan
// offsets kept as decimal text, and the picture controls a settings load reads, taken into the
// control state at once.
#include <cstdint>
#include <string_view>

#include "kernel/sync.h"

namespace usbcamera {

enum class SaveTarget { CurrentSetting, DefaultSetting };

// A pan offset as the key keeps it, in decimal: only the first four characters count, a leading
// '-' makes it negative and any other character that is not a digit is passed over.
std::int32_t ParseStoredOffset(std::u16string_view text);

// The picture controls a settings load reads from CurrentSetting, already within their ranges.
struct StoredPictureControls {
  bool autoZoom = false;
  bool flipH = false, flipV = false;
  std::int32_t effect = 0;
  std::int32_t photoFrame = 0;
  std::int32_t faceTracking = 0;
  std::int32_t panX = 0, panY = 0;
};

// Puts them into the family's control state under its picture lock, so that a frame takes all
// of them or none.
template <typename State>
void TakeStoredPictureControls(State& s, const StoredPictureControls& stored) {
  kernel::SpinLockGuard picture(s.pictureLock);
  s.autoZoom = stored.autoZoom;
  s.flipH = stored.flipH;
  s.flipV = stored.flipV;
  s.effect = stored.effect;
  s.photoFrame = stored.photoFrame;
  s.faceTracking = stored.faceTracking;
  s.panX = stored.panX;
  s.panY = stored.panY;
}

}  // namespace usbcamera
