/*
 * Turns the short decimal text of a stored pan offset into a number.
 */
#include "drivers/usbcamera/device/stored_settings.h"

#include <algorithm>

namespace usbcamera {

namespace {
constexpr std::size_t kOffsetCharacters = 4;
}  // namespace

std::int32_t ParseStoredOffset(std::u16string_view text) {
  text = text.substr(0, std::min(text.size(), kOffsetCharacters));
  std::int32_t number = 0;
  for (char16_t c : text) {
    // "-120" gives -120, "12345" gives 1234, "1-2" gives 12 and empty text gives 0.
    if (c >= u'0' && c <= u'9') number = number * 10 + (c - u'0');
  }
  return !text.empty() && text.front() == u'-' ? -number : number;
}

}  // namespace usbcamera
