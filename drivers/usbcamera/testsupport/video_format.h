#pragma once
// Test support: the format block a capture program opens a stream with, made from one of the
// driver's offered video ranges.
#include <cstdint>
#include <vector>

#include "kernel/ks.h"

namespace usbcamera::testing {

std::vector<std::uint8_t> FormatOf(const kernel::ks::KsDataRangeVideo& range);

}  // namespace usbcamera::testing
