#include "drivers/zentra3/camera_parts.h"

#include <optional>

#include "drivers/zentra3/colour/colour_processing.h"
#include "drivers/zentra3/colour/published_colour_tables.h"
#include "drivers/zentra3/exposure/exposure_engine.h"
#include "drivers/zentra3/picture_effects.h"
#include "drivers/zentra3/sensor/sensor_setup.h"
#include "drivers/zentra3/stored_settings.h"

namespace zentrax {
namespace {

// The components one camera's operations, effects and picture stages share. They reach the
// camera's chip and controls, so they are made at their first use, once the camera runs (under
// the controls' lock, which every caller of the parts holds or may take).
class CameraComponents {
 public:
  explicit CameraComponents(Zentra3Camera& camera) : camera_(camera) {}

  // The effects part of the same camera, which the sensor set-up sets off.
  void SetEffects(ControlEffects& effects) { effects_ = &effects; }

  colour::ColourProcessing& Colour() {
    kernel::WaitGuard hold(camera_.Controls().Lock());
    if (!colour_) colour_.emplace(camera_.Chip(), camera_.Controls(), colourTables_);
    return *colour_;
  }
  colour::PublishedColourTables& ColourTables() { return colourTables_; }
  PictureEffects& Picture() {
    kernel::WaitGuard hold(camera_.Controls().Lock());
    if (!picture_) picture_.emplace(camera_.Controls().State(), camera_.Settings(), camera_.Controls().Facts());
    return *picture_;
  }

  void Save(SaveTarget target) {
    kernel::WaitGuard hold(camera_.Controls().Lock());
    SaveControls(camera_.Settings(), camera_.Controls(), target, camera_.SettingsApplied());
  }

  exposure::ExposureEngine& Exposure() {
    kernel::WaitGuard hold(camera_.Controls().Lock());
    if (!exposure_) exposure_.emplace(camera_.Chip(), camera_.Controls(), *effects_);
    return *exposure_;
  }

  sensor::SensorSetup& Sensor() {
    kernel::WaitGuard hold(camera_.Controls().Lock());
    if (!sensor_) sensor_.emplace(camera_.Chip(), camera_.Controls(), *effects_);
    return *sensor_;
  }

 private:
  Zentra3Camera& camera_;
  ControlEffects* effects_ = nullptr;
  colour::PublishedColourTables colourTables_;
  std::optional<colour::ColourProcessing> colour_;  // camera_.Controls().Lock()
  std::optional<sensor::SensorSetup> sensor_;       // camera_.Controls().Lock()
  std::optional<exposure::ExposureEngine> exposure_;  // camera_.Controls().Lock()
  std::optional<PictureEffects> picture_;           // camera_.Controls().Lock()
};

class PartsOperations final : public CameraOperations {
 public:
  explicit PartsOperations(std::shared_ptr<CameraComponents> parts) : parts_(std::move(parts)) {}
  int DetectSensor() override { return parts_->Sensor().GetSensorType(); }
  void LoadGammaFile() override { parts_->Colour().ReadGammaFromFile(); }
  void ResetSensor() override { parts_->Sensor().ResetSensor(); }
  void ProgramDeviceParameters(int mode) override { parts_->Sensor().SetDeviceParameters(mode); }
  void ReloadOverlays() override { parts_->Picture().ReloadOverlays(); }

 private:
  std::shared_ptr<CameraComponents> parts_;
};

class PartsEffects final : public ControlEffects {
 public:
  explicit PartsEffects(std::shared_ptr<CameraComponents> parts) : parts_(std::move(parts)) {}
  void ProgramColorMatrix() override { parts_->Colour().SetColorProcessMtx(); }
  void ProgramSharpness() override { parts_->Colour().SetSharpness(); }
  void ProgramEdgeEnhancement() override { parts_->Colour().SetEdgeEnhance(); }
  void ProgramWhiteBalanceGains() override { parts_->Colour().SetAWB_Gain(); }
  void ForceGammaUpload() override { parts_->Colour().UploadGamma(); }
  void RerunExposure(int step) override { parts_->Exposure().SetExposure(step); }
  void ForgetSensorTiming() override { parts_->Exposure().ForgetSensorTiming(); }
  void SetLedLight(int state) override { parts_->Exposure().SetLedLight(state); }
  void LoadPhotoFrame(int index) override { parts_->Picture().LoadPhotoFrame(index); }
  void SetZoomIndicator(int step) override { parts_->Picture().SetZoomIndicatorStep(step); }
  void ProgramSensorFlip() override { parts_->Sensor().SetSensorFlip(); }
  void SaveSettings(SaveTarget target) override { parts_->Save(target); }

 private:
  std::shared_ptr<CameraComponents> parts_;
};

// The frame road's stages: the conversion tables of the picture controls, one consistent copy
// per frame, and the effects, zoom and overlays.
class CameraPictureStages final : public zentra3::road::PictureStages {
 public:
  explicit CameraPictureStages(std::shared_ptr<CameraComponents> parts) : parts_(std::move(parts)) {}
  // The stream starts with the camera running and the controls' lock held: the picture
  // effects are made here, and the completion thread keeps to the one it was given.
  void StreamStarted(int width, int height) override {
    picture_ = &parts_->Picture();
    picture_->StreamStarted(width, height);
  }
  void StreamStopped() override { picture_->StreamStopped(); }
  void OnYuv(std::uint8_t* planes, int width, int height) override { picture_->OnYuv(planes, width, height); }
  const zentra3::road::ColourTables& Colour() override {
    parts_->ColourTables().CopyTo(frameTables_);
    return frameTables_;
  }
  void OnRgb(std::uint8_t* rgb, int width, int height) override { picture_->OnRgb(rgb, width, height); }

 private:
  std::shared_ptr<CameraComponents> parts_;
  PictureEffects* picture_ = nullptr;
  zentra3::road::ColourTables frameTables_;  // the road's completion thread
};

}  // namespace

CameraParts MakeCameraParts(Zentra3Camera& camera) {
  auto parts = std::make_shared<CameraComponents>(camera);
  auto effects = std::make_unique<PartsEffects>(parts);
  parts->SetEffects(*effects);
  return {std::make_unique<PartsOperations>(parts), std::move(effects), std::make_unique<CameraPictureStages>(parts)};
}

}  // namespace zentrax
