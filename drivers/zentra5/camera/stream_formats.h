#pragma once
// The Zentra5 capture pin's formats: ten RGB24 video ranges.
#include "drivers/usbcamera/device/video_formats.h"

namespace zentra5 {

// 640 x 480, 320 x 240, 800 x 600, 1280 x 1024, 1600 x 1200, 2560 x 1920, 3200 x 2400,
// 352 x 288, 176 x 144, 160 x 120, in this order.
const usbcamera::FormatList& OfferedFormats();

}  // namespace zentra5
