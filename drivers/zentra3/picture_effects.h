#pragma once
// The picture stages of a camera's frame road besides the colour conversion: effects, flips,
// digital zoom, face tracking, photo frame and zoom indicator under the camera's controls, with
// the loading of the overlays.
#include <cstdint>

#include "drivers/usbcamera/picture/face_tracking.h"
#include "drivers/usbcamera/picture/overlay_slots.h"
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/road/picture_stages.h"
#include "drivers/zentra3/settings_store.h"
#include "kernel/pool.h"

namespace zentrax {

class PictureEffects final : public zentra3::road::PictureStages {
 public:
  PictureEffects(ControlState& state, SettingsStore& settings, const CameraFacts& facts);

  // Loads photo frame `index` (the control's value, already stored), or drops it for 0. A file
  // that cannot be read switches the frame off. Runs with the controls' lock held.
  void LoadPhotoFrame(int index);
  // The zoom button's indicator step 0..3 with its file; a file that cannot be read turns the
  // indicator off.
  void SetZoomIndicatorStep(int step);
  int ZoomIndicatorStep() { return overlays_.IndicatorStep(); }
  // Loads again the photo frame and the indicator in use (stream start, power-up).
  void ReloadOverlays();

  // Picture stages, on the completion thread.
  void StreamStarted(int width, int height) override;
  void StreamStopped() override;
  void OnYuv(std::uint8_t* planes, int width, int height) override;
  void OnRgb(std::uint8_t* rgb, int width, int height) override;

  const usbcamera::picture::FaceTracker& Tracker() const { return tracker_; }

 private:
  // The snapshot step: a requested snapshot of the finished window picture, scaled to the
  // snapshot size and written as Image.DAT.
  void TakeSnapshot(const std::uint8_t* rgb, int width, int height);

  ControlState& state_;
  SettingsStore& settings_;
  const CameraFacts& facts_;

  usbcamera::picture::OverlaySlots overlays_;

  // The completion thread's: this frame's copy of the controls and overlays, the buffers of the
  // stream's window (a missing one skips the stage that needs it) and the face tracker.
  PictureControls frame_;
  int frameExposureBand_ = 1;
  usbcamera::picture::OverlaySlots::Drawn drawn_;
  kernel::PoolBuffer luma_;
  kernel::PoolBuffer rgbWork_;
  kernel::PoolBuffer zoomWork_;
  std::size_t lumaBytes_ = 0, rgbBytes_ = 0, zoomBytes_ = 0;
  usbcamera::picture::FaceTracker tracker_;
};

}  // namespace zentrax
