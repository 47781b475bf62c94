/*
 * Applies a camera's picture controls to a frame in two steps, one on the decoded planes and one
 * on the RGB picture. OnPlanes must come first, because it takes the copy of the controls and
 * overlays that OnRgb also works from; a control changed between the two waits for the next frame.
 * The work buffers last from stream start to stream stop.
 */
#include "drivers/zentra5/picture/picture_operations.h"

#include "drivers/usbcamera/picture/digital_zoom.h"
#include "drivers/usbcamera/picture/rgb_effects.h"
#include "drivers/usbcamera/picture/yuv_effects.h"

namespace zentra5::picture {

using namespace usbcamera::picture;

namespace {

constexpr std::uint32_t kOperationsTag = kernel::PoolTag("Z5op");
constexpr int kLastYuvEffect = 4;

// Reports a size of 0 when the allocation fails, so a span built from the pair is empty, never a
// null pointer with a length.
kernel::PoolBuffer WorkBuffer(std::size_t bytes, std::size_t& size) {
  kernel::PoolBuffer buffer = kernel::AllocatePoolBuffer(kernel::PoolType::NonPaged, bytes, kOperationsTag);
  size = buffer ? bytes : 0;
  return buffer;
}

}  // namespace

PictureOperations::PictureOperations(ControlState& state, Settings& settings)
    : state_(state),
      overlays_(state.pictureLock,
                [&settings](std::u16string_view file) { return settings.WorkingFilePath(kResourceFolder, file); }) {}

void PictureOperations::LoadPhotoFrame(int index) { overlays_.LoadPhotoFrame(index, state_.photoFrame); }

void PictureOperations::SetZoomIndicator(int step) { overlays_.LoadIndicator(step); }

void PictureOperations::StreamStarted(int width, int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  luma_ = WorkBuffer(pixels, lumaBytes_);
  rgbWork_ = WorkBuffer(pixels * 3, rgbBytes_);
  // Enough for the zoom at factor 100, larger than the picture's own size.
  zoomWork_ = WorkBuffer(ZoomWorkBytes(width, height), zoomBytes_);
  tracker_.Reset();
}

void PictureOperations::StreamStopped() {
  luma_.reset();
  rgbWork_.reset();
  zoomWork_.reset();
  lumaBytes_ = rgbBytes_ = zoomBytes_ = 0;
  // Lets go of the overlays taken for the last frame.
  drawn_ = {};
}

void PictureOperations::OnPlanes(std::uint8_t* planes, int width, int height) {
  {
    // The lock covers only the copying, so no pixel work runs under it. The overlays were built on
    // this same lock, hence TakeLocked inside the guard.
    kernel::SpinLockGuard hold(state_.pictureLock);
    frame_ = {state_.effect,      state_.flipH, state_.flipV, state_.zoom,         state_.autoZoom, state_.zoomMarginH,
              state_.zoomMarginV, state_.panX,  state_.panY,  state_.faceTracking, state_.photoFrame};
    drawn_ = overlays_.TakeLocked(frame_.photoFrame);
  }
  // Only the frame's copy is corrected; the control keeps its value.
  if (frame_.effect < 0 || frame_.effect > kLastEffect) frame_.effect = 0;
  // Effect 3 is applied here, while effect 7 waits for OnRgb.
  if (frame_.effect <= kLastYuvEffect) ApplyYuvEffect(planes, width, height, frame_.effect, {luma_.get(), lumaBytes_});
  ApplyFlips(planes, width, height, {frame_.flipH, frame_.flipV});
}

void PictureOperations::OnRgb(std::uint8_t* rgb, int width, int height) {
  const std::span<std::uint8_t> zoomWork{zoomWork_.get(), zoomBytes_};
  // Tracking goes before the manual zoom: the tracker supplies the zoom window in place of the
  // margins and pan, even with automatic zoom on.
  if (frame_.faceTracking != 0) {
    ApplyDigitalZoom(rgb, width, height, tracker_.Step(rgb, width, height, SteadyPace(width)), zoomWork);
  } else if (!frame_.autoZoom) {
    ApplyDigitalZoom(rgb, width, height, {frame_.zoomMarginH, frame_.zoomMarginV, frame_.panX, frame_.panY}, zoomWork);
  }
  if (frame_.effect > kLastYuvEffect) ApplyRgbEffect(rgb, width, height, frame_.effect, {rgbWork_.get(), rgbBytes_});
  // The overlays are drawn last, so neither the zoom nor the effects alter them.
  if (drawn_.photoFrame) ApplyPhotoFrame(rgb, width, height, drawn_.photoFrame.get(), drawn_.photoFrameIndex);
  if (drawn_.indicator) ApplyZoomIndicator(rgb, width, height, drawn_.indicator.get());
}

}  // namespace zentra5::picture
