/*
 * Applies the picture controls to each frame in two steps that share one copy of the settings.
 * OnYuv takes that copy and the overlays under the picture lock, then does the YUV effects and
 * flips. OnRgb works from the same copy, so OnYuv must have run for the frame before it; it does
 * the zoom, RGB effects, overlays and snapshot. The work buffers live from StreamStarted to
 * StreamStopped and are sized for the stream's window.
 */
#include "drivers/zentra3/picture_effects.h"

#include "drivers/usbcamera/picture/digital_zoom.h"
#include "drivers/usbcamera/picture/rgb_effects.h"
#include "drivers/usbcamera/picture/yuv_effects.h"
#include "drivers/usbcamera/snapshot/snapshot_file.h"
#include "drivers/usbcamera/snapshot/snapshot_step.h"

namespace zentrax {

using namespace usbcamera::picture;
using usbcamera::ServedSnapshotHeight;
using usbcamera::WriteWindowSnapshot;

namespace {

constexpr std::uint32_t kEffectsTag = kernel::PoolTag("ZEff");
// Effects up to this number are applied to the YUV planes, higher ones to the RGB picture, so a
// frame passes through just one of the two effect calls.
constexpr int kLastYuvEffect = 4;

}  // namespace

// The overlays share the controls' picture lock, which is why OnYuv can take them while holding
// it. The lambda keeps a reference to the settings, which must outlive this object.
PictureEffects::PictureEffects(ControlState& state, SettingsStore& settings, const CameraFacts& facts)
    : state_(state),
      settings_(settings),
      facts_(facts),
      overlays_(state.pictureLock, [&settings](std::u16string_view file) { return settings.ResourceFilePath(file); }) {}

void PictureEffects::LoadPhotoFrame(int index) { overlays_.LoadPhotoFrame(index, state_.photoFrame); }

void PictureEffects::SetZoomIndicatorStep(int step) { overlays_.LoadIndicator(step); }

void PictureEffects::ReloadOverlays() {
  const int frame = state_.PictureCopy().photoFrame;
  if (frame != 0) LoadPhotoFrame(frame);
  const int step = ZoomIndicatorStep();
  if (step != 0) overlays_.LoadIndicator(step);
}

void PictureEffects::StreamStarted(int width, int height) {
  const auto allocate = [](std::size_t bytes, std::size_t& size) {
    kernel::PoolBuffer buffer = kernel::AllocatePoolBuffer(kernel::PoolType::NonPaged, bytes, kEffectsTag);
    // A failed allocation records size 0, so the stage gets an empty span and not a null pointer
    // with a length. For 640x480 the luma buffer takes 307,200 bytes and the RGB buffer 921,600.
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
  drawn_ = {};
}

void PictureEffects::OnYuv(std::uint8_t* planes, int width, int height) {
  {
    // The lock covers only the copying; the pixel work runs after its release, so a control change
    // does not wait for a whole frame.
    kernel::SpinLockGuard hold(state_.pictureLock);
    frame_ = {state_.effect, state_.flipH,       state_.flipV, state_.autoZoom, state_.zoomMarginH,
              state_.zoomMarginV, state_.panX, state_.panY, state_.faceTracking, state_.photoFrame};
    drawn_ = overlays_.TakeLocked(frame_.photoFrame);
    // Only face tracking reads the band; the exposure engine writes it under this lock.
    frameExposureBand_ = state_.faceTracking != 0 ? state_.exposureBand : 1;
  }
  // Corrected in the frame's copy because OnRgb tests the same number later.
  if (frame_.effect < 0 || frame_.effect > kLastEffect) frame_.effect = 0;
  if (frame_.effect <= kLastYuvEffect) ApplyYuvEffect(planes, width, height, frame_.effect, {luma_.get(), lumaBytes_});
  ApplyFlips(planes, width, height, FlipsInForce(facts_.sensorCode, frame_.flipH, frame_.flipV));
}

void PictureEffects::OnRgb(std::uint8_t* rgb, int width, int height) {
  const std::span<std::uint8_t> zoomWork{zoomWork_.get(), zoomBytes_};
  // Face tracking overrides the zoom margins and pan of the controls. With tracking off and
  // autoZoom on, no digital zoom is applied here.
  if (frame_.faceTracking != 0) {
    ApplyDigitalZoom(rgb, width, height, tracker_.Step(rgb, width, height, PaceForExposureBand(frameExposureBand_, width)), zoomWork);
  } else if (!frame_.autoZoom) {
    ApplyDigitalZoom(rgb, width, height, {frame_.zoomMarginH, frame_.zoomMarginV, frame_.panX, frame_.panY}, zoomWork);
  }
  if (frame_.effect > kLastYuvEffect) ApplyRgbEffect(rgb, width, height, frame_.effect, {rgbWork_.get(), rgbBytes_});
  if (drawn_.photoFrame) ApplyPhotoFrame(rgb, width, height, drawn_.photoFrame.get(), drawn_.photoFrameIndex);
  if (drawn_.indicator) ApplyZoomIndicator(rgb, width, height, drawn_.indicator.get());
  TakeSnapshot(rgb, width, height);
}

void PictureEffects::TakeSnapshot(const std::uint8_t* rgb, int width, int height) {
  // The request is used up whether or not a file comes of it.
  if (!state_.snapshotRequested.exchange(false)) return;
  const std::int32_t snapshotHeight = ServedSnapshotHeight(width, state_.snapshotHeight.load());
  state_.snapshotHeight = snapshotHeight;
  if (kernel::NT_SUCCESS(WriteWindowSnapshot(usbcamera::CameraFamily::Zentra3, rgb, width, height, snapshotHeight,
                                             settings_.ResourceFilePath(kSnapshotFile)))) {
    ++state_.snapshotFiles;
  }
}

}  // namespace zentrax
