/*
 * Each load takes the lock twice: first to empty the slot, then, after the file has been read
 * unlocked, to store the new buffer or record the failure. The file access therefore stays outside
 * the spin lock. TakeLocked copies the shared pointers, so a buffer that a later load drops lives
 * on until its last user lets go.
 */
#include "drivers/usbcamera/picture/overlay_slots.h"

#include <string>

namespace usbcamera::picture {

namespace {
constexpr int kLastPhotoFrameIndex = 12;
// The indicator files of zoom steps 1, 2 and 3.
constexpr int kIndicatorFiles[4] = {0, 7, 8, 13};
}  // namespace

std::u16string OverlayFileName(int number) {
  const std::string name = "frame" + std::to_string(number) + ".DAT";
  return std::u16string(name.begin(), name.end());
}

void OverlaySlots::LoadPhotoFrame(int index, std::int32_t& control) {
  {
    // While loading, no frame is drawn.
    kernel::SpinLockGuard hold(lock_);
    photoFrame_.reset();
    photoFrameIndex_ = 0;
  }
  if (index <= 0 || index > kLastPhotoFrameIndex) return;
  OverlayBuffer loaded = ReadOverlayFile(path_(OverlayFileName(index)), OverlayKind::PhotoFrame);
  kernel::SpinLockGuard hold(lock_);
  if (loaded) {
    photoFrame_ = std::move(loaded);
    photoFrameIndex_ = index;
  } else if (control == index) {
    // The control can change during the unlocked read; a newer choice is left alone.
    control = 0;
  }
}

void OverlaySlots::LoadIndicator(int step) {
  if (step < 0 || step > 3) step = 0;
  {
    kernel::SpinLockGuard hold(lock_);
    indicator_.reset();
    // Recorded before the read so that the check after it can spot a newer request: if step 2
    // arrives while step 1 is being read, the step 1 load finds 2 here and discards its buffer.
    indicatorStep_ = step;
  }
  if (step == 0) return;
  OverlayBuffer loaded = ReadOverlayFile(path_(OverlayFileName(kIndicatorFiles[step])), OverlayKind::ZoomIndicator);
  kernel::SpinLockGuard hold(lock_);
  if (indicatorStep_ != step) return;  // another step came meanwhile
  if (loaded) {
    indicator_ = std::move(loaded);
  } else {
    indicatorStep_ = 0;
  }
}

int OverlaySlots::IndicatorStep() {
  kernel::SpinLockGuard hold(lock_);
  return indicatorStep_;
}

OverlaySlots::Drawn OverlaySlots::TakeLocked(std::int32_t photoFrame) const {
  return {photoFrame != 0 ? photoFrame_ : nullptr, photoFrameIndex_, indicatorStep_ != 0 ? indicator_ : nullptr};
}

}  // namespace usbcamera::picture
