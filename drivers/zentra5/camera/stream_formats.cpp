/*
 * Builds the capture pin's format list from one table of sizes. The first call of OfferedFormats
 * makes the video ranges and then a list pointing at them; later calls return that same list.
 */
#include "drivers/zentra5/camera/stream_formats.h"

#include <array>

namespace zentra5 {

using kernel::ks::KsDataRangeVideo;

namespace {

constexpr usbcamera::FrameSize kOfferedSizes[] = {{640, 480},   {320, 240},   {800, 600},   {1280, 1024},
                                                  {1600, 1200}, {2560, 1920}, {3200, 2400}, {352, 288},
                                                  {176, 144},   {160, 120}};

}  // namespace

const usbcamera::FormatList& OfferedFormats() {
  static const std::array<KsDataRangeVideo, std::size(kOfferedSizes)> ranges = [] {
    std::array<KsDataRangeVideo, std::size(kOfferedSizes)> made{};
    for (std::size_t i = 0; i < made.size(); ++i) made[i] = usbcamera::MakeVideoRange(kOfferedSizes[i].width, kOfferedSizes[i].height);
    return made;
  }();
  // The list holds addresses into ranges, which therefore has to be static and filled first.
  static const usbcamera::FormatList list = [] {
    usbcamera::FormatList l;
    for (const KsDataRangeVideo& r : ranges) l.push_back(&r);
    return l;
  }();
  return list;
}

}  // namespace zentra5
