#include "sim/zentra3/frames/frame_source.h"

#include "sim/zentra3/frames/jpeg_encoder.h"

namespace sim::zentra3 {

FrameSource::FrameSource(int width, int height) : scene_(width, height) {}

void FrameSource::SetWindow(int width, int height) {
  if (width == scene_.Width() && height == scene_.Height()) return;
  scene_ = StageMicrometerScene(width, height);
  coded_.clear();
}

void FrameSource::SetQuantIndex(int index) {
  if ((index & 0x0F) == quantIndex_) return;
  quantIndex_ = index & 0x0F;
  coded_.clear();
}

const std::vector<std::uint8_t>& FrameSource::CodedFrame(int phase) {
  if (coded_.empty()) coded_.resize(kNoisePhases);
  std::vector<std::uint8_t>& frame = coded_[static_cast<std::size_t>(phase)];
  if (frame.empty()) frame = EncodeCameraFrame(scene_.Render(phase), quantIndex_);
  return frame;
}

std::optional<std::vector<std::uint8_t>> FrameSource::NextFrame(kernel::TimePoint now) {
  if (nextDue_ && now < *nextDue_) return std::nullopt;
  if (!nextDue_) nextDue_ = now;
  *nextDue_ += kFrameInterval;
  if (*nextDue_ <= now) nextDue_ = now + kFrameInterval;
  const int phase = framesMade_ % kNoisePhases;
  ++framesMade_;
  return CodedFrame(phase);
}

void FrameSource::Attach(IsoVideo& video, std::function<kernel::TimePoint()> now) {
  if (!now) now = [] { return kernel::CurrentClock().Now(); };
  video.SetFrameProvider([this, now = std::move(now)] { return NextFrame(now()); });
}

void FrameSource::Attach(UsbCamera& camera) {
  camera.With([this](Camera& chip) {
    Attach(chip.Video());
    return 0;
  });
}

}  // namespace sim::zentra3
