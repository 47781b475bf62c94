#pragma once
// The Zentra3 capture pin's formats: RGB24 video ranges of eleven sizes, the two lists a camera offers,
// data intersection and the check of a format at open.
#include <cstdint>
#include <span>
#include <vector>

#include "drivers/usbcamera/device/video_formats.h"
#include "kernel/ks.h"
#include "kernel/status.h"

namespace zentrax {

using usbcamera::FormatFitsStream;
using usbcamera::FormatFrameSize;
using usbcamera::FormatList;
using usbcamera::FrameSize;

// The format table, named after the sizes.
const kernel::ks::KsDataRangeVideo& RGB24_QQVGA();   // 160 x 120
const kernel::ks::KsDataRangeVideo& RGB24_QCIF();    // 176 x 144
const kernel::ks::KsDataRangeVideo& RGB24_QVGA();    // 320 x 240
const kernel::ks::KsDataRangeVideo& RGB24_CIF();     // 352 x 288
const kernel::ks::KsDataRangeVideo& RGB24_VGA();     // 640 x 480
const kernel::ks::KsDataRangeVideo& RGB24_SVGA();    // 800 x 600
const kernel::ks::KsDataRangeVideo& RGB24_SXGA();    // 1280 x 1024
const kernel::ks::KsDataRangeVideo& RGB24_SSVGA();   // 1600 x 1200
const kernel::ks::KsDataRangeVideo& RGB24_SSXGA();   // 2560 x 1920
const kernel::ks::KsDataRangeVideo& RGB24_SSSGA();   // 3200 x 2400
const kernel::ks::KsDataRangeVideo& RGB24_SSSXGA();  // 3840 x 2880, in no list
// The 640 x 480 still format of the same shape; no pin offers it.
const kernel::ks::KsDataRangeVideo& RGB24_STILL_VGA();

const FormatList& VgaFormatList();
const FormatList& QvgaFormatList();
// The list of a camera: the QVGA list for the 320 x 240-only variant or a SensorResolution
// other than 0, else the VGA list.
const FormatList& FormatListFor(bool qvgaOnly, std::uint32_t sensorResolution);

// Data intersection: matches the caller's range against the VGA list and writes the data format
// (header and video-info header) into `out`. A 4-byte buffer receives the size alone.
kernel::NTSTATUS IntersectDataRange(std::span<const std::uint8_t> requested, std::span<std::uint8_t> out,
                                    std::uint32_t& returned);

}  // namespace zentrax
