/*
 * Carries a frame from JPEG bytes to the stream's output. Decode fills the plane buffer, and
 * Render runs the operations, converts to RGB, serves a pending snapshot and scales. StreamStarted
 * must come first, since it fixes the window and allocates the buffers. The 640 window is built
 * directly in the caller's output, the 320 window in a buffer of its own. pictureReady_ links the
 * two calls, so a failed decode makes Render deliver 0 bytes.
 */
#include "drivers/zentra5/picture/picture_road.h"

#include <cstring>

#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/usbcamera/snapshot/snapshot_file.h"
#include "drivers/usbcamera/snapshot/snapshot_step.h"
#include "drivers/zentra5/picture/frame_decoder.h"
#include "drivers/zentra5/picture/jfif_conversion.h"

namespace zentra5::picture {

using usbcamera::CameraFamily;
using usbcamera::picture::ScaleWindow;

namespace {

constexpr std::uint32_t kRoadTag = kernel::PoolTag("Z5pr");

struct Scaled {
  std::int32_t key;  // the output height (640 window) or width (320 window)
  PictureSize size;
};
constexpr Scaled kWideScaled[] = {{600, {800, 600}},    {960, {1280, 960}},   {1024, {1280, 1024}}, {1200, {1600, 1200}},
                                  {1920, {2560, 1920}}, {2400, {3200, 2400}}, {2880, {3840, 2880}}};
constexpr Scaled kSmallScaled[] = {{160, {160, 120}}, {176, {176, 144}}, {352, {352, 288}}};

// The first factor is widened to size_t so that the whole product is; 640 x 480 gives 921600
// bytes.
std::size_t RgbBytes(PictureSize size) {
  return static_cast<std::size_t>(static_cast<std::uint32_t>(size.width)) * static_cast<std::uint32_t>(size.height) * 3;
}

}  // namespace

// Only one dimension is compared: for the 640 window an output of 1280 x 1024 matches key 1024,
// while 640 x 480 matches none.
std::optional<PictureSize> ScaledOutputSize(int windowWidth, PictureSize output) {
  const bool wide = windowWidth >= 640;
  const std::span<const Scaled> table = wide ? std::span<const Scaled>(kWideScaled) : std::span<const Scaled>(kSmallScaled);
  for (const Scaled& s : table) {
    if (s.key == (wide ? output.height : output.width)) return s.size;
  }
  return std::nullopt;
}

PictureRoad::PictureRoad(ControlState& state, Settings& settings)
    : state_(state), settings_(settings), operations_(state, settings), decoder_(MakeFrameDecoder()) {}

void PictureRoad::StreamStarted(int windowWidth, PictureSize output) {
  // Clears what an earlier start left, so each early or failed exit below leaves decoded_ empty.
  StreamStopped();
  // An output 176 wide gets the 320 x 240 window, one 1280 wide gets 640 x 480.
  windowWidth_ = windowWidth < 640 ? 320 : 640;
  windowHeight_ = windowWidth_ * 3 / 4;
  output_ = output;
  tables_.Clear();
  if (!decoder_.SetFrameInformation(windowWidth_, windowHeight_)) return;
  decodedBytes_ = decoder_.OutputSize();
  decoded_ = kernel::AllocatePoolBuffer(kernel::PoolType::NonPaged, decodedBytes_, kRoadTag);
  if (windowWidth_ == 320) {
    window_ = kernel::AllocatePoolBuffer(kernel::PoolType::NonPaged, RgbBytes({windowWidth_, windowHeight_}), kRoadTag);
  }
  // Both buffers or neither: RenderSmall writes to window_ without a test, and Decode tests
  // decoded_ alone, so a missing window must drop decoded_ too.
  if (!decoded_ || (windowWidth_ == 320 && !window_)) {
    decoded_.reset();
    window_.reset();
    decodedBytes_ = 0;
  }
  operations_.StreamStarted(windowWidth_, windowHeight_);
}

void PictureRoad::StreamStopped() {
  decoded_.reset();
  window_.reset();
  decodedBytes_ = 0;
  pictureReady_ = false;
  operations_.StreamStopped();
}

bool PictureRoad::Decode(std::span<const std::uint8_t> frame) {
  // Cleared before anything can fail, so that the previous picture is not rendered again in place
  // of a bad frame.
  pictureReady_ = false;
  if (!decoded_) return false;
  pictureReady_ =
      DecodeCameraFrame(decoder_, tables_, frame, {decoded_.get(), decodedBytes_}) == usbcamera::jpeg::DecodeResult::kOk;
  return pictureReady_;
}

std::size_t PictureRoad::Render(std::span<std::uint8_t> output) {
  if (!pictureReady_) return 0;
  // The effects and flips change the decoded planes in place, so call Render once for each Decode;
  // a second call would flip the picture back.
  operations_.OnPlanes(decoded_.get(), windowWidth_, windowHeight_);
  return windowWidth_ == 640 ? RenderWide(output) : RenderSmall(output);
}

std::size_t PictureRoad::RenderWide(std::span<std::uint8_t> output) {
  const std::size_t windowBytes = RgbBytes({windowWidth_, windowHeight_});
  // The conversion writes straight into the output, so the window must fit before it starts, even
  // when no scaling follows.
  if (output.size() < windowBytes) return 0;
  ConvertToRgb24(decoded_.get(), windowWidth_, windowHeight_, output.data());
  operations_.OnRgb(output.data(), windowWidth_, windowHeight_);
  // The snapshot must come before the scaling, which overwrites the window's picture in this same
  // buffer.
  TakeSnapshot(output.data());
  const std::optional<PictureSize> scaled = ScaledOutputSize(windowWidth_, output_);
  if (!scaled) return output.size();
  const std::size_t bytes = RgbBytes(*scaled);
  // An 800 x 600 output needs 1440000 bytes; a shorter one delivers 0, though its snapshot has
  // been taken by then.
  if (output.size() < bytes) return 0;
  // An enlarger without its scratch leaves the picture as it is; the target size still goes out.
  ScaleWindow(CameraFamily::Zentra5, output.data(), windowWidth_, windowHeight_, output, scaled->width, scaled->height);
  return bytes;
}

std::size_t PictureRoad::RenderSmall(std::span<std::uint8_t> output) {
  // Not null here: pictureReady_ needs decoded_, which StreamStarted keeps for the 320 window only
  // along with window_.
  std::uint8_t* const window = window_.get();
  ConvertToRgb24(decoded_.get(), windowWidth_, windowHeight_, window);
  operations_.OnRgb(window, windowWidth_, windowHeight_);
  TakeSnapshot(window);
  const std::size_t windowBytes = RgbBytes({windowWidth_, windowHeight_});
  const std::optional<PictureSize> scaled = ScaledOutputSize(windowWidth_, output_);
  const std::size_t bytes = scaled ? RgbBytes(*scaled) : windowBytes;
  // Tested this late because the steps above touch only the window buffer; a snapshot is served
  // even when the output is too short.
  if (output.size() < bytes) return 0;
  if (!scaled) {
    std::memcpy(output.data(), window, windowBytes);
    return output.size();
  }
  // The reductions write into the output; the enlargement works there in place on a copy.
  ScaleWindow(CameraFamily::Zentra5, window, windowWidth_, windowHeight_, output, scaled->width, scaled->height);
  return bytes;
}

// The exchange reads and clears the request in one step, so a request made while the file is being
// written stays set for a later frame.
void PictureRoad::TakeSnapshot(const std::uint8_t* rgb) {
  // The request is used up whether or not a file comes of it.
  if (!state_.snapshotRequested.exchange(false)) return;
  const std::int32_t height = usbcamera::ServedSnapshotHeight(windowWidth_, state_.snapshotHeight.load());
  // Stored back so that the state shows the height served, not the one asked for.
  state_.snapshotHeight = height;
  // The counter moves only when the file was written.
  if (kernel::NT_SUCCESS(usbcamera::WriteWindowSnapshot(CameraFamily::Zentra5, rgb, windowWidth_, windowHeight_, height,
                                                        settings_.WorkingFilePath(kResourceFolder, kSnapshotFile)))) {
    ++state_.fileCounter;
  }
}

}  // namespace zentra5::picture
