#pragma once
// Test support of the native build: makes camera frames from real pictures with libjpeg-turbo
// (the camera's tables and 4:2:2 sampling, headers stripped into the camera's frame form) and
// decodes the same data with libjpeg-turbo as the reference.
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/usbcamera/jpeg/quant_sets.h"

namespace usbcamera::jpeg::testing {

struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // top row first, R G B
};

struct Planes {
  std::vector<std::uint8_t> y, u, v;
};

RgbPicture LoadPicture(const std::string& path);

// A complete JPEG file coded with the two quantisation tables (zigzag order) and the built-in
// Huffman tables, 4:2:2.
std::vector<std::uint8_t> EncodeWithTables(const RgbPicture& picture, const QuantTable& luminance,
                                           const QuantTable& chrominance);
// The same with quantisation set quantIndex.
std::vector<std::uint8_t> EncodeWithCameraTables(const RgbPicture& picture, int quantIndex);

// The camera's frame: FF D8, width / 8, 0, the set index, the scan's entropy-coded data, FF D9.
std::vector<std::uint8_t> ToCameraFrame(const std::vector<std::uint8_t>& jpegFile, int width,
                                        int quantIndex);

// A complete JPEG file around a camera frame: its scan with the marker segments the camera
// leaves out (quantisation set of byte 4, the built-in Huffman tables, 4:2:2 frame header).
std::vector<std::uint8_t> ToJpegFile(const std::vector<std::uint8_t>& cameraFrame, int width,
                                     int height);

// The Y, U and V planes as libjpeg-turbo decodes them (accurate integer transform, no
// upsampling); counts libjpeg's warnings about corrupt data in warnings.
Planes ReferenceDecode(const std::vector<std::uint8_t>& jpegFile, int* warnings);

}  // namespace usbcamera::jpeg::testing
