#pragma once
// What the Zentra5 camera layer asks of its picture layer: the frame road's decoding and
// rendering, the photo frame and zoom indicator the controls load, and the stream's buffers.
#include "drivers/usbcamera/device/video_formats.h"
#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/stream/frame_road.h"

namespace zentra5 {

class CameraPictures : public FramePictures, public PictureRequests {
 public:
  // Stream start: the buffers of the sensor window (320 or 640 columns) and the decoder's
  // resources with the window's geometry, for pictures delivered at `output`'s size. Runs
  // while no frame does.
  virtual void StreamStarted(int windowWidth, usbcamera::FrameSize output) = 0;
  // Stream stop: every buffer and the decoder's resources are freed.
  virtual void StreamStopped() = 0;
};

}  // namespace zentra5
