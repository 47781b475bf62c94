/*
 * Builds the RGB24 video ranges and groups them into the two lists a camera can offer. Ranges and
 * lists are function-local statics: each is made on its first call and keeps its address
 * afterwards, which matters because the lists hold pointers to the ranges. FormatListFor picks the
 * list, while intersection works on the VGA list whatever that choice was.
 */
#include "drivers/zentra3/stream_formats.h"

namespace zentrax {

using namespace kernel;
using namespace kernel::ks;


#define ZENTRAX_RANGE(name, w, h)                                         \
  const KsDataRangeVideo& name() {                                        \
    static const KsDataRangeVideo range = usbcamera::MakeVideoRange(w, h); \
    return range;                                    \
  }
ZENTRAX_RANGE(RGB24_QQVGA, 160, 120)
ZENTRAX_RANGE(RGB24_QCIF, 176, 144)
ZENTRAX_RANGE(RGB24_QVGA, 320, 240)
ZENTRAX_RANGE(RGB24_CIF, 352, 288)
ZENTRAX_RANGE(RGB24_VGA, 640, 480)
ZENTRAX_RANGE(RGB24_SVGA, 800, 600)
ZENTRAX_RANGE(RGB24_SXGA, 1280, 1024)
ZENTRAX_RANGE(RGB24_SSVGA, 1600, 1200)
ZENTRAX_RANGE(RGB24_SSXGA, 2560, 1920)
ZENTRAX_RANGE(RGB24_SSSGA, 3200, 2400)
ZENTRAX_RANGE(RGB24_SSSXGA, 3840, 2880)
#undef ZENTRAX_RANGE

const KsDataRangeVideo& RGB24_STILL_VGA() {
  static const KsDataRangeVideo range = [] {
    // A separate range, so the frame time set here leaves RGB24_VGA unchanged; 333'333 units of
    // 100 ns are about 33.3 ms a frame.
    KsDataRangeVideo r = usbcamera::MakeVideoRange(640, 480);
    r.VideoInfoHeader.AvgTimePerFrame = 333'333;
    r.VideoInfoHeader.dwBitRate = 921'600;
    return r;
  }();
  return range;
}

const FormatList& VgaFormatList() {
  static const FormatList list{&RGB24_QVGA(), &RGB24_VGA(),   &RGB24_SVGA(),  &RGB24_SXGA(),
                               &RGB24_SSVGA(), &RGB24_SSXGA(), &RGB24_SSSGA(), &RGB24_CIF(),
                               &RGB24_QCIF(), &RGB24_QQVGA()};
  return list;
}

const FormatList& QvgaFormatList() {
  // Reaches up to 800 x 600. Each entry is also in the VGA list, so IntersectDataRange can match
  // it.
  static const FormatList list{&RGB24_QVGA(), &RGB24_CIF(), &RGB24_QCIF(),
                               &RGB24_QQVGA(), &RGB24_VGA(), &RGB24_SVGA()};
  return list;
}

const FormatList& FormatListFor(bool qvgaOnly, std::uint32_t sensorResolution) {
  return qvgaOnly || sensorResolution != 0 ? QvgaFormatList() : VgaFormatList();
}

NTSTATUS IntersectDataRange(std::span<const std::uint8_t> requested, std::span<std::uint8_t> out,
                            std::uint32_t& returned) {
  return usbcamera::IntersectDataRange(requested, out, returned, VgaFormatList());
}

}  // namespace zentrax
