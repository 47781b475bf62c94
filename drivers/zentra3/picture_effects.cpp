#include "drivers/zentra3/picture_effects.h"

#include <cstring>
#include <string>

#include "drivers/usbcamera/picture/digital_zoom.h"
#include "drivers/usbcamera/picture/rgb_effects.h"
#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/usbcamera/picture/yuv_effects.h"
#include "drivers/usbcamera/snapshot/snapshot_file.h"

namespace zentrax {

using namespace usbcamera::picture;
using usbcamera::ServedSnapshotHeight;
using usbcamera::SnapshotWidth;
using usbcamera::WriteBmpFile;

namespace {

constexpr std::uint32_t kEffectsTag = kernel::PoolTag("ZEff");
constexpr std::uint32_t kSnapshotTag = kernel::PoolTag("ZSnp");
constexpr int kLastYuvEffect = 4;
// The indicator files of zoom steps 1, 2 and 3.
constexpr int kIndicatorFiles[4] = {0, 7, 8, 13};

std::u16string FrameFileName(int number) {
  const std::string name = "frame" + std::to_string(number) + ".DAT";
  return std::u16string(name.begin(), name.end());
}

}  // namespace

void PictureEffects::LoadPhotoFrame(int index) {
  {
    // While loading, no frame is drawn.
    kernel::SpinLockGuard hold(state_.pictureLock);
    photoFrame_.reset();
    photoFrameIndex_ = 0;
  }
  if (index <= 0 || index > kLastPhotoFrame) return;
  OverlayBuffer loaded = ReadOverlayFile(settings_.ResourceFilePath(FrameFileName(index)), OverlayKind::PhotoFrame);
  kernel::SpinLockGuard hold(state_.pictureLock);
  if (loaded) {
    photoFrame_ = std::move(loaded);
    photoFrameIndex_ = index;
  } else if (state_.photoFrame == index) {
    state_.photoFrame = 0;
  }
}

void PictureEffects::LoadIndicator(int step) {
  {
    kernel::SpinLockGuard hold(state_.pictureLock);
    indicator_.reset();
    indicatorStep_ = step;
  }
  if (step == 0) return;
  OverlayBuffer loaded = ReadOverlayFile(settings_.ResourceFilePath(FrameFileName(kIndicatorFiles[step])),
                                         OverlayKind::ZoomIndicator);
  kernel::SpinLockGuard hold(state_.pictureLock);
  if (indicatorStep_ != step) return;  // another step came meanwhile
  if (loaded) {
    indicator_ = std::move(loaded);
  } else {
    indicatorStep_ = 0;
  }
}

void PictureEffects::SetZoomIndicatorStep(int step) { LoadIndicator(step >= 0 && step <= 3 ? step : 0); }

int PictureEffects::ZoomIndicatorStep() {
  kernel::SpinLockGuard hold(state_.pictureLock);
  return indicatorStep_;
}

void PictureEffects::ReloadOverlays() {
  const int frame = state_.PictureCopy().photoFrame;
  if (frame != 0) LoadPhotoFrame(frame);
  const int step = ZoomIndicatorStep();
  if (step != 0) LoadIndicator(step);
}

void PictureEffects::StreamStarted(int width, int height) {
  const auto allocate = [](std::size_t bytes, std::size_t& size) {
    kernel::PoolBuffer buffer = kernel::AllocatePoolBuffer(kernel::PoolType::NonPaged, bytes, kEffectsTag);
    size = buffer ? bytes : 0;
    return buffer;
  };
  luma_ = allocate(static_cast<std::size_t>(width) * height, lumaBytes_);
  rgbWork_ = allocate(static_cast<std::size_t>(width) * height * 3, rgbBytes_);
  zoomWork_ = allocate(ZoomWorkBytes(width, height), zoomBytes_);
  tracker_.Reset();
}

void PictureEffects::StreamStopped() {
  luma_.reset();
  rgbWork_.reset();
  zoomWork_.reset();
  lumaBytes_ = rgbBytes_ = zoomBytes_ = 0;
  framePhoto_.reset();
  frameIndicator_.reset();
}

void PictureEffects::OnYuv(std::uint8_t* planes, int width, int height) {
  {
    kernel::SpinLockGuard hold(state_.pictureLock);
    frame_ = {state_.effect, state_.flipH,       state_.flipV, state_.autoZoom, state_.zoomMarginH,
              state_.zoomMarginV, state_.panX, state_.panY, state_.faceTracking, state_.photoFrame};
    framePhoto_ = frame_.photoFrame != 0 ? photoFrame_ : nullptr;
    framePhotoIndex_ = photoFrameIndex_;
    frameIndicator_ = indicatorStep_ != 0 ? indicator_ : nullptr;
    // Only face tracking reads the band; the exposure engine writes it under this lock.
    frameExposureBand_ = state_.faceTracking != 0 ? state_.exposureBand : 1;
  }
  if (frame_.effect < 0 || frame_.effect > kLastEffect) frame_.effect = 0;
  if (frame_.effect <= kLastYuvEffect) ApplyYuvEffect(planes, width, height, frame_.effect, {luma_.get(), lumaBytes_});
  ApplyFlips(planes, width, height, FlipsInForce(facts_.sensorCode, frame_.flipH, frame_.flipV));
}

void PictureEffects::OnRgb(std::uint8_t* rgb, int width, int height) {
  const std::span<std::uint8_t> zoomWork{zoomWork_.get(), zoomBytes_};
  if (frame_.faceTracking != 0) {
    ApplyDigitalZoom(rgb, width, height, tracker_.Step(rgb, width, height, PaceForExposureBand(frameExposureBand_, width)), zoomWork);
  } else if (!frame_.autoZoom) {
    ApplyDigitalZoom(rgb, width, height, {frame_.zoomMarginH, frame_.zoomMarginV, frame_.panX, frame_.panY}, zoomWork);
  }
  if (frame_.effect > kLastYuvEffect) ApplyRgbEffect(rgb, width, height, frame_.effect, {rgbWork_.get(), rgbBytes_});
  if (framePhoto_) ApplyPhotoFrame(rgb, width, height, framePhoto_.get(), framePhotoIndex_);
  if (frameIndicator_) ApplyZoomIndicator(rgb, width, height, frameIndicator_.get());
  TakeSnapshot(rgb, width, height);
}

void PictureEffects::TakeSnapshot(const std::uint8_t* rgb, int width, int height) {
  // The request is used up whether or not a file comes of it.
  if (!state_.snapshotRequested.exchange(false)) return;
  const std::int32_t snapshotHeight = ServedSnapshotHeight(width, state_.snapshotHeight.load());
  state_.snapshotHeight = snapshotHeight;
  const std::int32_t snapshotWidth = SnapshotWidth(snapshotHeight, width);
  const std::size_t bytes = static_cast<std::size_t>(snapshotWidth) * static_cast<std::size_t>(snapshotHeight) * 3;
  kernel::PoolBuffer copy = kernel::AllocatePoolBuffer(kernel::PoolType::Paged, bytes, kSnapshotTag);
  if (!copy) return;
  const std::span<std::uint8_t> picture{copy.get(), bytes};
  if (snapshotWidth == width) {
    std::memcpy(picture.data(), rgb, bytes);
  } else if (ScaleWindow(usbcamera::CameraFamily::Zentra3, rgb, width, height, picture, snapshotWidth, snapshotHeight) != bytes) {
    return;
  }
  if (kernel::NT_SUCCESS(WriteBmpFile(settings_.ResourceFilePath(kSnapshotFile), picture, snapshotHeight, snapshotWidth))) ++state_.snapshotFiles;
}

}  // namespace zentrax
