#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "kernel/clock.h"
#include "sim/zentra3/chip.h"
#include "sim/zentra3/frames/scene.h"
#include "sim/zentra3/iso_video.h"
#include "sim/zentra3/usb_camera.h"

namespace sim::zentra3 {

// The camera's picture source: the stage micrometer scene, passed through the chip's colour
// stage (white-balance gains and gamma memory) and coded by the chip's JPEG engine, one frame
// per frame interval. Plugged into the video endpoint as its frame provider, the frames
// go out as isochronous packets at the camera's frame rate; between frames the packets are
// empty.
class FrameSource {
 public:
  // 20 frames per second, the camera's highest rate.
  static constexpr kernel::Duration kFrameInterval = kernel::Milliseconds(50);
  // The set the chip codes with unless told otherwise.
  static constexpr int kDefaultQuantIndex = 6;
  // Frames differ only in their sensor noise; this many different ones are coded and reused.
  static constexpr int kNoisePhases = 4;

  explicit FrameSource(int width = 640, int height = 480);

  // The sensor window (640 x 480 or 320 x 240); coded frames of another size are dropped.
  void SetWindow(int width, int height);
  void SetQuantIndex(int index);
  int Width() const { return scene_.Width(); }
  int Height() const { return scene_.Height(); }
  const StageMicrometerScene& Scene() const { return scene_; }

  // The next frame when its time has come at `now`, else nothing. The first frame is due at
  // once; each later one a frame interval after the one before (a late caller gets one frame,
  // not a burst).
  // `colour` is the chip's colour stage at that moment.
  std::optional<std::vector<std::uint8_t>> NextFrame(kernel::TimePoint now, const ColourStage& colour = {});
  int FramesMade() const { return framesMade_; }

  // Makes this source the endpoint's frame provider, reading the time from `now` (the kernel
  // clock when not given) and the colour stage from `colour` (neutral when not given). The
  // source must outlive the endpoint's use of it.
  void Attach(IsoVideo& video, std::function<kernel::TimePoint()> now = {},
              std::function<ColourStage()> colour = {});
  // The same for the video endpoint of a camera on the bus, on the kernel clock and with its
  // chip's colour stage, under the camera's device lock.
  void Attach(UsbCamera& camera);

 private:
  const std::vector<std::uint8_t>& CodedFrame(int phase, const ColourStage& colour);

  StageMicrometerScene scene_;
  int quantIndex_ = kDefaultQuantIndex;
  std::vector<std::vector<std::uint8_t>> coded_;  // per noise phase, made when first needed
  ColourStage codedColour_;                      // the colour stage coded_ was made with
  std::optional<kernel::TimePoint> nextDue_;
  int framesMade_ = 0;
};

}  // namespace sim::zentra3
