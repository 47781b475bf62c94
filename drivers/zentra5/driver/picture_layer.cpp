#include "drivers/zentra5/driver/picture_layer.h"

#include <optional>

#include "drivers/zentra5/picture/picture_road.h"
#include "kernel/sync.h"

namespace zentra5 {
namespace {

// The camera's picture road. It reaches the camera's controls and settings, so it is made at
// its first use, once the camera runs.
class RoadPictures final : public CameraPictures {
 public:
  explicit RoadPictures(Zentra5Camera& camera) : camera_(camera) {}

  void StreamStarted(int windowWidth, usbcamera::FrameSize output) override {
    Road().StreamStarted(windowWidth, {output.width, output.height});
  }
  void StreamStopped() override { Road().StreamStopped(); }
  bool Decode(std::span<const std::uint8_t> frame) override { return Road().Decode(frame); }
  std::size_t Render(std::span<std::uint8_t> output) override { return Road().Render(output); }
  void LoadPhotoFrame(int index) override { Road().LoadPhotoFrame(index); }
  void SetZoomIndicator(int step) override { Road().SetZoomIndicator(step); }

 private:
  picture::PictureRoad& Road() {
    kernel::WaitGuard hold(lock_);
    if (!road_) road_.emplace(camera_.Controls().State(), camera_.Store());
    return *road_;
  }

  Zentra5Camera& camera_;
  kernel::Mutex lock_;
  std::optional<picture::PictureRoad> road_;  // lock_ while it is made
};

}  // namespace

std::unique_ptr<CameraPictures> MakePictureLayer(Zentra5Camera& camera) { return std::make_unique<RoadPictures>(camera); }

}  // namespace zentra5
