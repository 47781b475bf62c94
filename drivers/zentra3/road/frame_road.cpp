/*
 * Turns one collected camera frame at a time into the picture handed to the caller.
 * ProcessRawFrame takes the shared semaphore, has DecodeOrReuse fill decoded_, lets the stages
 * edit those planes, then converts and delivers by window size. The stages work on the unscaled
 * window, since scaling comes last. StartStream must succeed first, because it sizes the buffers
 * the rest writes into.
 */
#include "drivers/zentra3/road/frame_road.h"

#include <algorithm>
#include <cstring>

#include "drivers/usbcamera/picture/scalers.h"
#include "drivers/zentra3/road/raw_frame.h"

namespace zentra3::road {

using usbcamera::picture::ScaleWindow;

namespace {

std::size_t RgbBytes(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
}

// Output widths of the 320 x 240 window that a scaler serves.
constexpr int kQvgaScaledWidths[] = {160, 176, 352, 640, 800};

}  // namespace

// A supplied stages object is not owned and must outlive the road.
FrameRoad::FrameRoad(FrameRoadShared& shared, PictureStages* stages)
    : shared_(shared), stages_(stages != nullptr ? stages : &defaultStages_) {}

bool FrameRoad::StartStream(const StreamGeometry& geometry, int sensorCode) {
  // Stopping first pairs an earlier StreamStarted with its StreamStopped, and leaves the road
  // stopped if the geometry is refused.
  StopStream();
  const bool vga = geometry.windowWidth == 640 && geometry.windowHeight == 480;
  const bool qvga = geometry.windowWidth == 320 && geometry.windowHeight == 240;
  if ((!vga && !qvga) || !decoder_.SetFrameInformation(geometry.windowWidth, geometry.windowHeight)) {
    return false;
  }
  geometry_ = geometry;
  shiftOnePixel_ = sensorCode == 1;
  decoded_.assign(decoder_.OutputSize(), 0);
  lastGood_.assign(decoder_.OutputSize(), 0);
  work_.assign(RgbBytes(geometry.windowWidth, geometry.windowHeight), 0);
  // No index from RawFrameQuantIndex (0 to 15) equals -1, so the first frame to reach the decoder
  // loads its set.
  loadedQuant_ = -1;
  goodFrame_ = false;
  stages_->StreamStarted(geometry.windowWidth, geometry.windowHeight);
  started_ = true;
  return true;
}

void FrameRoad::StopStream() {
  if (started_) stages_->StreamStopped();
  started_ = false;
  decoded_ = {};
  lastGood_ = {};
  work_ = {};
}

// Example: an invalid frame sets dropCount to 1, the next valid one lowers it to 0 and is dropped,
// and the valid one after that is decoded. A decoder failure leaves dropCount alone.
bool FrameRoad::DecodeOrReuse(std::span<const std::uint8_t> raw, std::size_t collected) {
  bool failed = false;
  if (!IsValidRawFrame(raw, collected, geometry_.windowWidth)) {
    shared_.dropCount = 1;
    failed = true;
  } else if (shared_.dropCount != 0) {
    // The frame after an invalid one is dropped as well.
    --shared_.dropCount;
    failed = true;
  } else {
    const int quant = RawFrameQuantIndex(raw);
    if (quant != loadedQuant_) {
      decoder_.LoadQuantisationSet(quant);
      loadedQuant_ = quant;
    }
    failed = decoder_.DecodeFrame(RawFrameScan(raw, collected), decoded_) != usbcamera::jpeg::DecodeResult::kOk;
  }
  if (!failed) {
    // Copied before OnYuv can edit decoded_, so a repeated picture goes through the stages afresh,
    // not on top of earlier edits.
    lastGood_ = decoded_;
    goodFrame_ = true;
    return true;
  }
  if (!goodFrame_) return false;
  decoded_ = lastGood_;  // the previous picture is delivered again
  return true;
}

std::size_t FrameRoad::ProcessRawFrame(std::span<std::uint8_t> output,
                                       std::span<const std::uint8_t> rawBuffer,
                                       std::size_t collected) {
  // Counted before the wait and the started_ test, so dropped frames and frames of a stopped road
  // count too.
  ++frameCounter_;
  lastCollected_ = collected;
  kernel::WaitGuard hold(shared_.frameSemaphore);
  if (!started_) return 0;
  if (!DecodeOrReuse(rawBuffer, collected)) return 0;
  stages_->OnYuv(decoded_.data(), geometry_.windowWidth, geometry_.windowHeight);
  return geometry_.windowWidth == 640 ? DeliverVga(output) : DeliverQvga(output);
}

std::size_t FrameRoad::DeliverVga(std::span<std::uint8_t> output) {
  constexpr int kWidth = 640;
  constexpr int kHeight = 480;
  const std::size_t bytes = RgbBytes(kWidth, kHeight);
  if (output.size() < bytes) return 0;
  const ColourTables& colour = stages_->Colour();
  if (!shiftOnePixel_) {
    ConvertYuv422ToRgb24(decoded_.data(), kWidth, kHeight, colour, output.data());
  } else {
    // This sensor's picture sits one pixel to the left: column 0 is kept, the rest moves right
    // by one and the last column repeats the second-to-last source column.
    ConvertYuv422ToRgb24(decoded_.data(), kWidth, kHeight, colour, work_.data());
    for (int row = 0; row < kHeight; ++row) {
      const std::uint8_t* in = work_.data() + RgbBytes(kWidth, row);
      std::uint8_t* out = output.data() + RgbBytes(kWidth, row);
      std::memcpy(out, in, 3);
      // 638 pixels, source columns 0 to 637, land in columns 1 to 638; column 639 then takes
      // source column 637 again.
      std::memcpy(out + 3, in, 3 * (kWidth - 2));
      std::memcpy(out + 3 * (kWidth - 1), in + 3 * (kWidth - 3), 3);
    }
  }
  stages_->OnRgb(output.data(), kWidth, kHeight);
  // The scaler reads the window from the start of output and writes its result to the same buffer.
  if (geometry_.outputWidth > kWidth &&
      ScaleWindow(usbcamera::CameraFamily::Zentra3, output.data(), kWidth, kHeight, output, geometry_.outputWidth, geometry_.outputHeight) == 0) {
    return 0;
  }
  return output.size();
}

std::size_t FrameRoad::DeliverQvga(std::span<std::uint8_t> output) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  const std::size_t windowBytes = RgbBytes(kWidth, kHeight);
  std::uint8_t* window = work_.data();
  // Converted in work_ because the output can be smaller than the window: 160 x 120 needs 57,600
  // bytes, the window 230,400.
  ConvertYuv422ToRgb24(decoded_.data(), kWidth, kHeight, stages_->Colour(), window);
  stages_->OnRgb(window, kWidth, kHeight);
  if (std::ranges::find(kQvgaScaledWidths, geometry_.outputWidth) != std::end(kQvgaScaledWidths)) {
    return ScaleWindow(usbcamera::CameraFamily::Zentra3, window, kWidth, kHeight, output, geometry_.outputWidth, geometry_.outputHeight);
  }
  if (output.size() < windowBytes) return 0;
  std::memcpy(output.data(), window, windowBytes);
  return output.size();
}

}  // namespace zentra3::road
