#pragma once
// The picture side of a Zentra5 camera's frame road: an accepted camera frame decoded with the
// camera's quantisation tables, the picture operations, the conversion to RGB24, the snapshot
// step and the output at the size of the stream's format.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/control/settings_keys.h"
#include "drivers/zentra5/picture/picture_operations.h"
#include "drivers/zentra5/picture/quant_tables.h"
#include "drivers/zentra5/stream/frame_road.h"
#include "kernel/pool.h"

namespace zentra5::picture {

struct PictureSize {
  std::int32_t width, height;
  bool operator==(const PictureSize&) const = default;
};

// The size the window's picture is scaled to for an output format: the 640 window by the output
// height (600, 960, 1024, 1200, 1920, 2400, 2880), the 320 window by the output width (160, 176,
// 352). None: the window's own picture is delivered.
std::optional<PictureSize> ScaledOutputSize(int windowWidth, PictureSize output);

class PictureRoad final : public FramePictures, public PictureRequests {
 public:
  PictureRoad(ControlState& state, Settings& settings);

  // Stream start (no frame runs): the sensor window (320 columns for an output narrower than
  // 640, else 640) and the output size of the stream's format; the decode and window buffers,
  // the decoder's geometry, the camera's tables forgotten. A buffer that cannot be had leaves
  // every frame undecoded (0 bytes delivered).
  void StreamStarted(int windowWidth, PictureSize output);
  // Stream stop: every buffer freed; frames until the next start decode to nothing.
  void StreamStopped();

  // The frame road's calls, on the completion thread under the frame semaphore. Decode: the
  // frame's tables taken when any of their bytes changed (a frame without them in place does
  // not decode), then its scan into the decode buffer. Render: the operations, the conversion
  // and the snapshot step on the picture decoded last, and the output in `output`: the
  // enlargement or reduction's w x h x 3 bytes, or for the window's own size (and any other) the
  // output's whole length; 0 when nothing has decoded or `output` cannot hold the picture.
  bool Decode(std::span<const std::uint8_t> frame) override;
  std::size_t Render(std::span<std::uint8_t> output) override;

  // The overlays, from request threads and the button thread.
  void LoadPhotoFrame(int index) override { operations_.LoadPhotoFrame(index); }
  void SetZoomIndicator(int step) override { operations_.SetZoomIndicator(step); }

  PictureOperations& Operations() { return operations_; }
  const CameraQuantTables& Tables() const { return tables_; }

 private:
  std::size_t RenderWide(std::span<std::uint8_t> output);
  std::size_t RenderSmall(std::span<std::uint8_t> output);
  // The snapshot step on the finished window picture.
  void TakeSnapshot(const std::uint8_t* rgb);

  ControlState& state_;
  Settings& settings_;
  PictureOperations operations_;
  // Stream start and stop, and the completion thread's (they never run together).
  int windowWidth_ = 0, windowHeight_ = 0;
  PictureSize output_{0, 0};
  usbcamera::jpeg::JpegDecoder decoder_;
  CameraQuantTables tables_;
  kernel::PoolBuffer decoded_;  // planar YUV 4:2:2 of the window
  std::size_t decodedBytes_ = 0;
  kernel::PoolBuffer window_;  // the 320 window's RGB picture before the output
  bool pictureReady_ = false;  // decoded_ holds a decoded picture
};

}  // namespace zentra5::picture
