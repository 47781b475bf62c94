#include "drivers/zentra3/unbuilt_camera_parts.h"

#include <optional>

#include "drivers/zentra3/colour/colour_processing.h"
#include "drivers/zentra3/colour/published_colour_tables.h"

namespace zentrax {
namespace {

constexpr int kFallbackSensorCode = 1;

// The components one camera's operations, effects and picture stages share. They reach the
// camera's chip and controls, so they are made at their first use, once the camera runs (under
// the controls' lock, which every caller of the parts holds or may take).
class CameraComponents {
 public:
  explicit CameraComponents(Zentra3Camera& camera) : camera_(camera) {}

  colour::ColourProcessing& Colour() {
    kernel::WaitGuard hold(camera_.Controls().Lock());
    if (!colour_) colour_.emplace(camera_.Chip(), camera_.Controls(), colourTables_);
    return *colour_;
  }
  colour::PublishedColourTables& ColourTables() { return colourTables_; }

 private:
  Zentra3Camera& camera_;
  colour::PublishedColourTables colourTables_;
  std::optional<colour::ColourProcessing> colour_;  // camera_.Controls().Lock()
};

class UnbuiltOperations final : public CameraOperations {
 public:
  explicit UnbuiltOperations(std::shared_ptr<CameraComponents> parts) : parts_(std::move(parts)) {}
  int DetectSensor() override { return kFallbackSensorCode; }
  void LoadGammaFile() override { parts_->Colour().ReadGammaFromFile(); }
  void UploadGamma() override { parts_->Colour().UploadGammaAgain(); }
  void ResetSensor() override {}
  void ProgramDeviceParameters(int) override {}
  void ReloadOverlays() override {}

 private:
  std::shared_ptr<CameraComponents> parts_;
};

class UnbuiltEffects final : public ControlEffects {
 public:
  explicit UnbuiltEffects(std::shared_ptr<CameraComponents> parts) : parts_(std::move(parts)) {}
  void ProgramColorMatrix() override { parts_->Colour().SetColorProcessMtx(); }
  void ProgramEdgeEnhancement() override { parts_->Colour().SetSharpness(); }
  void ProgramWhiteBalanceGains() override { parts_->Colour().SetAWB_Gain(); }
  void ForceGammaUpload() override { parts_->Colour().UploadGammaAgain(); }
  void RerunExposure(int) override {}
  void ForgetSensorTiming() override {}
  void ZoomWindowChanged() override {}
  void LoadPhotoFrame(int) override {}
  void ProgramSensorFlip() override {}
  void SaveSettings(SaveTarget) override {}

 private:
  std::shared_ptr<CameraComponents> parts_;
};

// The frame road's stages: the conversion tables of the picture controls, one consistent copy
// per frame.
class CameraPictureStages final : public zentra3::road::PictureStages {
 public:
  explicit CameraPictureStages(std::shared_ptr<CameraComponents> parts) : parts_(std::move(parts)) {}
  const zentra3::road::ColourTables& Colour() override {
    parts_->ColourTables().CopyTo(frameTables_);
    return frameTables_;
  }

 private:
  std::shared_ptr<CameraComponents> parts_;
  zentra3::road::ColourTables frameTables_;  // the road's completion thread
};

}  // namespace

CameraParts MakeUnbuiltCameraParts(Zentra3Camera& camera) {
  auto parts = std::make_shared<CameraComponents>(camera);
  return {std::make_unique<UnbuiltOperations>(parts), std::make_unique<UnbuiltEffects>(parts),
          std::make_unique<CameraPictureStages>(parts)};
}

}  // namespace zentrax
