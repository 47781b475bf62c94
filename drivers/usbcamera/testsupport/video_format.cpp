/*
 * Wraps an offered range's header and video info in one zero-initialised block and returns its
 * bytes.
 */
#include "drivers/usbcamera/testsupport/video_format.h"

#include <cstring>

namespace usbcamera::testing {

std::vector<std::uint8_t> FormatOf(const kernel::ks::KsDataRangeVideo& range) {
  kernel::ks::KsDataFormatVideoInfoHeader format{};
  format.DataFormat = range.DataRange;
  // Set after the copy above, which would overwrite it.
  format.DataFormat.FormatSize = sizeof format;
  format.VideoInfoHeader = range.VideoInfoHeader;
  std::vector<std::uint8_t> bytes(sizeof format);
  std::memcpy(bytes.data(), &format, sizeof format);
  return bytes;
}

}  // namespace usbcamera::testing
