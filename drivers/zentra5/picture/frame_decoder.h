#pragma once
// Decoding of the camera's frames: the decoder shared by the driver's cameras, with the
// quantisation tables of the camera whose frame it decodes.
#include <cstdint>
#include <span>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/zentra5/picture/quant_tables.h"

namespace zentra5::picture {

// A decoder for the camera's frames: a scan that ends early or meets a code in no table leaves
// the rest of the picture's blocks empty instead of failing. Set the window with
// SetFrameInformation before the first frame.
usbcamera::jpeg::JpegDecoder MakeFrameDecoder();

// Decodes `frame` (the whole camera frame, FF D8 to FF D9) into the planes of the window the
// decoder was set up for. The camera's tables are first taken from the frame when they changed
// (kNoTables, nothing decoded, when the frame has none in place); then the scan from byte 521 to
// the frame's end is decoded (kDataEnded for a frame that ends before its scan). The frame fails unless the end marker FF D9 stands, as the frame's
// last two bytes, where the reading of the scan stopped.
usbcamera::jpeg::DecodeResult DecodeCameraFrame(usbcamera::jpeg::JpegDecoder& decoder, CameraQuantTables& tables,
                                                std::span<const std::uint8_t> frame,
                                                std::span<std::uint8_t> planes);

}  // namespace zentra5::picture
