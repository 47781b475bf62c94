#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/zentra3/road/picture_stages.h"
#include "kernel/sync.h"

namespace zentra3::road {

// What every camera of the driver shares on the frame road.
struct FrameRoadShared {
  // One frame of one camera is processed at a time (count 1, limit 1).
  kernel::Semaphore frameSemaphore{1, 1};
  // Frames still to drop after an invalid one; lives across streams and cameras.
  int dropCount = 0;  // frameSemaphore
};

struct StreamGeometry {
  int windowWidth = 640;  // the sensor window: 640 x 480 or 320 x 240
  int windowHeight = 480;
  int outputWidth = 640;  // the open format
  int outputHeight = 480;
};

// One camera's frame road: validates each compressed frame the framework collected, decodes
// it (or falls back on the last good picture), converts it to RGB24 bottom row first in blue,
// green, red order, runs the picture stages and delivers the picture at the output size.
class FrameRoad {
 public:
  explicit FrameRoad(FrameRoadShared& shared, PictureStages* stages = nullptr);

  // Stream start (bandwidth allocated): buffers for the window, the decoder's geometry and
  // default quantisation set; no frame has been decoded yet. Sensor code 1 shifts its picture
  // one pixel to the right. False for a window other than 640 x 480 or 320 x 240.
  bool StartStream(const StreamGeometry& geometry, int sensorCode);
  // Stream stop: the buffers are freed; frames delivered until the next start are empty.
  void StopStream();

  // The raw-frame routine, on the framework's completion thread: `rawBuffer` is the whole raw
  // buffer, `collected` the bytes the framework collected for this frame (only those are
  // examined). Answers the number of bytes delivered in `output` (0: no picture).
  std::size_t ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> rawBuffer,
                              std::size_t collected);

  std::uint32_t FrameCounter() const { return frameCounter_.load(); }
  std::size_t LastCollectedLength() const { return lastCollected_.load(); }
  // A frame has been decoded since the stream started (the zoom button waits for one).
  bool GoodFrameSeen() const { return goodFrame_.load(); }

 private:
  bool DecodeOrReuse(std::span<const std::uint8_t> rawBuffer, std::size_t collected);
  std::size_t DeliverVga(std::span<std::uint8_t> output);
  std::size_t DeliverQvga(std::span<std::uint8_t> output);

  FrameRoadShared& shared_;
  PictureStages defaultStages_;
  PictureStages* stages_;
  // The fields below are used by the completion thread only, and by stream start and stop,
  // which the framework never runs while frames are processed.
  StreamGeometry geometry_;
  bool started_ = false;
  bool shiftOnePixel_ = false;
  usbcamera::jpeg::JpegDecoder decoder_;
  int loadedQuant_ = -1;  // the set in the decoder; -1: reload on the next frame
  std::vector<std::uint8_t> decoded_;   // planar YUV 4:2:2 of the window
  std::vector<std::uint8_t> lastGood_;  // copy of decoded_ after the last successful decode
  std::vector<std::uint8_t> work_;      // RGB scratch of the window
  std::atomic<std::uint32_t> frameCounter_{0};
  std::atomic<std::size_t> lastCollected_{0};
  std::atomic<bool> goodFrame_{false};
};

}  // namespace zentra3::road
