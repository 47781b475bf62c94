#pragma once
// The picture operations of a Zentra5 camera's frame road under its controls, in the family's
// forms: the YUV effects and the flips (the settings as they are) on the decoded planes; face
// tracking at its steady pace or the digital zoom, the RGB effects, the photo frame and the zoom
// indicator on the RGB picture; and the loading of the two overlays.
#include <cstddef>
#include <cstdint>

#include "drivers/usbcamera/picture/face_tracking.h"
#include "drivers/usbcamera/picture/overlay_slots.h"
#include "drivers/zentra5/control/camera_controls.h"
#include "kernel/pool.h"

namespace zentra5::picture {

class PictureOperations final : public PictureRequests {
 public:
  PictureOperations(ControlState& state, Settings& settings);

  // From request threads and the button thread. A file that cannot be read switches its overlay
  // off: the photo-frame index or the indicator step becomes 0.
  void LoadPhotoFrame(int index) override;
  void SetZoomIndicator(int step) override;
  int ZoomIndicatorStep() { return overlays_.IndicatorStep(); }

  // Stream start with the sensor window (640 x 480 or 320 x 240): the work buffers of the zoom,
  // the RGB effects and the reliefs (a buffer that cannot be had skips the operation that needs
  // it) and a tracker that has seen nothing. Stream stop frees them.
  void StreamStarted(int width, int height);
  void StreamStopped();

  // On the completion thread, for each picture delivered. OnPlanes takes this frame's copy of
  // the controls and overlays, then applies the YUV effect (1..4) and the flips to the planar
  // YUV 4:2:2 picture. OnRgb, on the RGB24 picture of the same frame (bottom row first): face
  // tracking when it is on, else the digital zoom when automatic zoom is off; the RGB effect
  // (5..9; 10..17 change nothing); the photo frame; the zoom indicator.
  void OnPlanes(std::uint8_t* planes, int width, int height);
  void OnRgb(std::uint8_t* rgb, int width, int height);

  const usbcamera::picture::FaceTracker& Tracker() const { return tracker_; }

 private:
  ControlState& state_;
  usbcamera::picture::OverlaySlots overlays_;

  // The completion thread's.
  PictureControls frame_;
  usbcamera::picture::OverlaySlots::Drawn drawn_;
  kernel::PoolBuffer luma_, rgbWork_, zoomWork_;
  std::size_t lumaBytes_ = 0, rgbBytes_ = 0, zoomBytes_ = 0;
  usbcamera::picture::FaceTracker tracker_;
};

}  // namespace zentra5::picture
