#include "drivers/zentra5/stream/frame_road.h"

#include <algorithm>


namespace zentra5 {

using namespace kernel;

namespace {

constexpr std::uint32_t kLastGoodTag = PoolTag("Z5lg");

struct ScaledSize {
  std::int32_t key;  // the output height (640 window) or width (320 window)
  std::int32_t width, height;
};
// The 640 window enlarged by the output height.
constexpr ScaledSize kWideOutputs[] = {{600, 800, 600},     {960, 1280, 960},   {1024, 1280, 1024},
                                       {1200, 1600, 1200},  {1920, 2560, 1920}, {2400, 3200, 2400},
                                       {2880, 3840, 2880}};
// The 320 window reduced or enlarged by the output width.
constexpr ScaledSize kSmallOutputs[] = {{160, 160, 120}, {176, 176, 144}, {352, 352, 288}};

// Holds the driver-wide frame semaphore for one frame.
class FrameTurn {
 public:
  explicit FrameTurn(Semaphore& s) : s_(s) { s_.Wait(kInfinite); }
  ~FrameTurn() { s_.Release(); }
  FrameTurn(const FrameTurn&) = delete;
  FrameTurn& operator=(const FrameTurn&) = delete;

 private:
  Semaphore& s_;
};

}  // namespace

std::size_t DeliveredBytes(int windowWidth, std::int32_t width, std::int32_t height, std::size_t outputLength) {
  const bool wide = windowWidth >= 640;
  for (const ScaledSize& s : wide ? std::span<const ScaledSize>(kWideOutputs) : std::span<const ScaledSize>(kSmallOutputs)) {
    if (s.key == (wide ? height : width)) return std::size_t{static_cast<std::uint32_t>(s.width)} * static_cast<std::uint32_t>(s.height) * 3;
  }
  return outputLength;
}

void FrameRoad::StartStream(std::size_t rawFrameSize) {
  FrameTurn turn(shared_.frames);
  lastGood_ = AllocatePoolBuffer(PoolType::NonPaged, rawFrameSize, kLastGoodTag);
  lastGoodSize_ = lastGood_ ? rawFrameSize : 0;
  lastGoodLength_ = 0;
  goodFrame_ = false;
}

void FrameRoad::StopStream() {
  FrameTurn turn(shared_.frames);
  lastGood_.reset();
  lastGoodSize_ = lastGoodLength_ = 0;
}

std::size_t FrameRoad::ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> raw,
                                       std::size_t collected) {
  FrameTurn turn(shared_.frames);
  if (stopped_) return 0;
  const std::span<const std::uint8_t> frame = raw.first(std::min(collected, raw.size()));
  bool decoded = false;
  if (!frame.empty() && pictures_.Decode(frame)) {
    decoded = true;
    if (motionStill_.exchange(false) && events_.motionStill) events_.motionStill(frame);
    motionStill_ = false;
  }
  if (!decoded) {
    // The previous picture is delivered again.
    if (!goodFrame_ || !lastGood_ || raw.size() < lastGoodLength_) return 0;
    if (!pictures_.Decode(std::span<const std::uint8_t>(lastGood_.get(), lastGoodLength_))) return 0;
  } else {
    // A frame larger than the last-good buffer is never taken by the transfer completion; the
    // check keeps the copy inside the buffer all the same.
    if (lastGood_ && frame.size() <= lastGoodSize_) {
      std::copy(frame.begin(), frame.end(), lastGood_.get());
      lastGoodLength_ = frame.size();
    }
    if (!goodFrame_ && events_.firstGoodFrame) events_.firstGoodFrame();
    goodFrame_ = true;
  }
  ++frames_;
  return pictures_.Render(output);
}

}  // namespace zentra5
