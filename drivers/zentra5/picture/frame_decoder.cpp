/*
 * Takes a frame's quantisation tables, loads them into the decoder and decodes the scan behind
 * them.
 */
#include "drivers/zentra5/picture/frame_decoder.h"

#include "drivers/zentra5/picture/camera_frame.h"

namespace zentra5::picture {

using usbcamera::jpeg::DecodeResult;
using usbcamera::jpeg::JpegDecoder;

JpegDecoder MakeFrameDecoder() { return JpegDecoder(usbcamera::jpeg::ShortScan::EmptyRemainingBlocks); }

DecodeResult DecodeCameraFrame(JpegDecoder& decoder, CameraQuantTables& tables, std::span<const std::uint8_t> frame,
                               std::span<std::uint8_t> planes) {
  if (!tables.Take(frame)) return DecodeResult::kNoTables;
  // This must precede the subspan, whose offset may not exceed the frame's size; a frame of
  // exactly 521 bytes passes with an empty scan.
  if (frame.size() < kScanAt) return DecodeResult::kDataEnded;
  decoder.LoadQuantisationTables(tables.Luminance(), tables.Chrominance());
  return decoder.DecodeFrame(frame.subspan(kScanAt), planes);
}

}  // namespace zentra5::picture
