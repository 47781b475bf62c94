#pragma once
// Test support of the native build: camera frames in the camera's fixed layout coded by
// libjpeg-turbo from real pictures, and JPEG files made from camera frames for libjpeg-turbo to
// decode as the reference.
#include <cstdint>
#include <vector>

#include "drivers/usbcamera/jpeg/quant_sets.h"
#include "drivers/usbcamera/jpeg/tests/camera_frame_maker.h"

namespace zentra5::picture::testing {

using usbcamera::jpeg::QuantTable;
using usbcamera::jpeg::testing::RgbPicture;

// The picture coded with the two tables (zigzag order) and the built-in Huffman tables, 4:2:2,
// laid out as the camera sends it: FF D8 and filler segments up to the quantisation segment at
// 354, the frame and scan headers in 488..520, the scan from 521, FF D9; no Huffman segment.
std::vector<std::uint8_t> MakeCameraFrame(const RgbPicture& picture, const QuantTable& luminance,
                                          const QuantTable& chrominance);

// The frame as a complete JPEG file: the built-in Huffman tables put in before its frame header.
std::vector<std::uint8_t> ToJpegFile(const std::vector<std::uint8_t>& frame);

}  // namespace zentra5::picture::testing
