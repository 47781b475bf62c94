/*
 * Produces coded camera frames at a fixed pace and hands them to the video endpoint. A frame that
 * is due is rendered, coloured and coded once per noise phase, then served from a cache until the
 * window, the quantisation index or the colour stage changes. Attach installs a callback through
 * which the endpoint pulls frames; the due time and frame count live here and carry on across such
 * changes.
 */
#include "sim/zentra3/frames/frame_source.h"

#include "sim/zentra3/frames/colour_stage.h"
#include "sim/zentra3/frames/jpeg_encoder.h"

namespace sim::zentra3 {

FrameSource::FrameSource(int width, int height) : scene_(width, height) {}

void FrameSource::SetWindow(int width, int height) {
  if (width == scene_.Width() && height == scene_.Height()) return;
  scene_ = StageMicrometerScene(width, height);
  coded_.clear();
}

void FrameSource::SetQuantIndex(int index) {
  // Only the low four bits count: 22 is the same set as 6 and leaves the cache alone.
  if ((index & 0x0F) == quantIndex_) return;
  quantIndex_ = index & 0x0F;
  coded_.clear();
}

// The reference points into the cache and holds only until the cache is next cleared, so NextFrame
// returns a copy.
const std::vector<std::uint8_t>& FrameSource::CodedFrame(int phase, const ColourStage& colour) {
  if (!(colour == codedColour_)) {
    coded_.clear();
    codedColour_ = colour;
  }
  // An empty entry marks a phase not coded yet; clearing the cache therefore makes each phase be
  // coded again on its next turn.
  if (coded_.empty()) coded_.resize(kNoisePhases);
  std::vector<std::uint8_t>& frame = coded_[static_cast<std::size_t>(phase)];
  if (frame.empty()) {
    YuvPicture picture = scene_.Render(phase);
    ApplyColourStage(colour, picture);
    frame = EncodeCameraFrame(picture, quantIndex_);
  }
  return frame;
}

std::optional<std::vector<std::uint8_t>> FrameSource::NextFrame(kernel::TimePoint now, const ColourStage& colour) {
  if (nextDue_ && now < *nextDue_) return std::nullopt;
  if (!nextDue_) nextDue_ = now;
  *nextDue_ += kFrameInterval;
  // A slightly late call keeps the rhythm: due at 50 ms and called at 60, the next is due at 100.
  // Called at 180, 100 has passed too, so the schedule restarts at 230 and the missed frames are
  // skipped.
  if (*nextDue_ <= now) nextDue_ = now + kFrameInterval;
  const int phase = framesMade_ % kNoisePhases;
  ++framesMade_;
  return CodedFrame(phase, colour);
}

void FrameSource::Attach(IsoVideo& video, std::function<kernel::TimePoint()> now,
                         std::function<ColourStage()> colour) {
  if (!now) now = [] { return kernel::CurrentClock().Now(); };
  if (!colour) colour = [] { return ColourStage{}; };
  video.SetFrameProvider([this, now = std::move(now), colour = std::move(colour)]() -> std::optional<std::vector<std::uint8_t>> {
    const kernel::TimePoint time = now();
    if (nextDue_ && time < *nextDue_) return std::nullopt;  // the stage is read only when a frame is due
    return NextFrame(time, colour());
  });
}

void FrameSource::Attach(UsbCamera& camera) {
  // The callback keeps a reference to the camera's model, so it must not be called after the model
  // is gone.
  camera.With([this](Camera& model) {
    // The endpoint asks for frames under the device lock, so the chip may be read there.
    Attach(model.Video(), {}, [&model] { return model.BridgeChip().Colour(); });
    return 0;
  });
}

}  // namespace sim::zentra3
