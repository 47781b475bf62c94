#pragma once
// The operations of the camera layer that the device, stream and power handling set off and
// that the sensor set-up, gamma and overlay code carry out.
#include <cstdint>

namespace zentrax {

class CameraOperations {
 public:
  virtual ~CameraOperations() = default;
  // Probes the sensor bus and answers the sensor code (1 when nothing answers).
  virtual int DetectSensor() = 0;
  // Loads the sensor's gamma file into the gamma tables.
  virtual void LoadGammaFile() = 0;
  virtual void ResetSensor() = 0;
  // Programs the sensor's device parameters: mode 1 at capture start, 0 at initialisation.
  virtual void ProgramDeviceParameters(int mode) = 0;
  // Reloads the photo frame and the zoom indicator that are in use.
  virtual void ReloadOverlays() = 0;
};

}  // namespace zentrax
