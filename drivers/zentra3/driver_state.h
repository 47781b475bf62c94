#pragma once
// The state the driver shares between every camera it serves.
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/road/frame_road.h"

namespace zentrax {

struct DriverState {
  DriverWideControls controls;
  int cameraInstances = 0;
  // The frame road's semaphore and drop count, shared by every camera.
  zentra3::road::FrameRoadShared frameRoad;
};

}  // namespace zentrax
