#pragma once
// The Zentra5 frame road (ProcessRawVideoFrame): each completed read's camera frame decoded
// under the driver-wide frame semaphore, the last good frame kept and decoded again when a
// frame fails, the start-up sequence on a stream's first good frame, motion stills, and the
// picture rendered into the output at the stream's size.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "kernel/pool.h"
#include "kernel/sync.h"

namespace zentra5 {

// What the road asks of the picture layer for one camera frame.
class FramePictures {
 public:
  virtual ~FramePictures() = default;
  // Loads the frame's quantisation tables when its key differs from the one in use and decodes
  // its scan into the decode buffer; false when the frame does not decode.
  virtual bool Decode(std::span<const std::uint8_t> frame) = 0;
  // Effects, conversion, zoom, overlays, the snapshot step and the output scaling into
  // `output`; answers the bytes delivered.
  virtual std::size_t Render(std::span<std::uint8_t> output) = 0;
};

// The bytes a stream of `width` x `height` delivers from a window of `windowWidth`: the scaled
// sizes' w x h x 3, or the output buffer's length for the window's own size and any other.
std::size_t DeliveredBytes(int windowWidth, std::int32_t width, std::int32_t height, std::size_t outputLength);

// The semaphore every camera's road waits on (count 1).
struct FrameRoadShared {
  kernel::Semaphore frames{1, 1};
};

class FrameRoad {
 public:
  struct Events {
    // On the first good frame of each stream, before the picture is rendered.
    std::function<void()> firstGoodFrame;
    // A frame that decoded while the motion-still flag was set: the camera frame as received.
    std::function<void(std::span<const std::uint8_t>)> motionStill;
  };
  FrameRoad(FrameRoadShared& shared, FramePictures& pictures, std::atomic<bool>& motionStill, Events events)
      : shared_(shared), pictures_(pictures), motionStill_(motionStill), events_(std::move(events)) {}

  // Stream start: the last-good buffer of R bytes (none when it cannot be had: failed frames
  // then deliver nothing) and no good frame yet.
  void StartStream(std::size_t rawFrameSize);
  void StopStream();
  // The stopped flag: set at initialise and at capture stop, cleared at capture start.
  void SetStopped(bool stopped) { stopped_ = stopped; }
  bool Stopped() const { return stopped_.load(); }
  bool GoodFrameSeen() const { return goodFrame_.load(); }
  std::uint32_t FrameCounter() const { return frames_.load(); }

  // ProcessRawVideoFrame: `collected` bytes of `raw` are the camera frame. Answers the bytes
  // delivered into `output` (0: no picture).
  std::size_t ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> raw,
                              std::size_t collected);

 private:
  FrameRoadShared& shared_;
  FramePictures& pictures_;
  std::atomic<bool>& motionStill_;
  Events events_;
  std::atomic<bool> stopped_{true};
  std::atomic<bool> goodFrame_{false};
  std::atomic<std::uint32_t> frames_{0};
  // The completion thread's, and the stream start's while no frame runs (shared_.frames).
  kernel::PoolBuffer lastGood_;
  std::size_t lastGoodSize_ = 0;
  std::size_t lastGoodLength_ = 0;
};

}  // namespace zentra5
