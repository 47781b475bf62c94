#pragma once
// What a control change sets off in the parts of the camera layer that own it: the colour
// processing, the exposure engine, the gamma upload, the zoom and overlays, the sensor set-up,
// and settings persistence. The control handlers decide when; these decide how.
#include <cstdint>

#include "drivers/usbcamera/device/power_requests.h"
#include "drivers/usbcamera/device/stored_settings.h"

namespace zentrax {

using usbcamera::PowerRequests;
using usbcamera::PowerState;
using usbcamera::SaveTarget;

class ControlEffects {
 public:
  virtual ~ControlEffects() = default;
  virtual void ProgramColorMatrix() = 0;
  // The edge level of the sharpness, then the main edge registers.
  virtual void ProgramSharpness() = 0;
  // Every edge-enhancement register from the sensor's set-up values.
  virtual void ProgramEdgeEnhancement() = 0;
  virtual void ProgramWhiteBalanceGains() = 0;
  virtual void ForceGammaUpload() = 0;
  // Re-runs the exposure engine at the given exposure step.
  virtual void RerunExposure(int step) = 0;
  // Forgets the sensor timing last programmed, so that the next engine run programs it again.
  virtual void ForgetSensorTiming() = 0;
  // The LED rule for LED state 0 (left to the exposure engine), 1 (on) or 2 (off).
  virtual void SetLedLight(int state) = 0;
  virtual void LoadPhotoFrame(int index) = 0;
  // The zoom indicator of step 0 (none) to 3 with its file.
  virtual void SetZoomIndicator(int step) = 0;
  virtual void ProgramSensorFlip() = 0;
  virtual void SaveSettings(SaveTarget target) = 0;
};

}  // namespace zentrax
