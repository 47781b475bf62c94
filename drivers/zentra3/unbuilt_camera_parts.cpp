#include "drivers/zentra3/unbuilt_camera_parts.h"

namespace zentrax {
namespace {

constexpr int kFallbackSensorCode = 1;

class UnbuiltOperations final : public CameraOperations {
 public:
  int DetectSensor() override { return kFallbackSensorCode; }
  void LoadGammaFile() override {}
  void UploadGamma() override {}
  void ResetSensor() override {}
  void ProgramDeviceParameters(int) override {}
  void ReloadOverlays() override {}
};

class UnbuiltEffects final : public ControlEffects {
 public:
  void ProgramColorMatrix() override {}
  void ProgramEdgeEnhancement() override {}
  void ProgramWhiteBalanceGains() override {}
  void ForceGammaUpload() override {}
  void RerunExposure(int) override {}
  void ForgetSensorTiming() override {}
  void ZoomWindowChanged() override {}
  void LoadPhotoFrame(int) override {}
  void ProgramSensorFlip() override {}
  void SaveSettings(SaveTarget) override {}
};

}  // namespace

CameraParts MakeUnbuiltCameraParts(Zentra3Camera&) {
  return {std::make_unique<UnbuiltOperations>(), std::make_unique<UnbuiltEffects>()};
}

}  // namespace zentrax
