#pragma once
// The capture pin's RGB24 video ranges: the shape every format of both families has, data
// intersection against a list of them and the check of a format at open.
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/ks.h"
#include "kernel/status.h"

namespace usbcamera {

struct FrameSize {
  std::int32_t width;
  std::int32_t height;
  bool operator==(const FrameSize&) const = default;
};

using FormatList = std::vector<const kernel::ks::KsDataRangeVideo*>;

// An RGB24 range of one size: sample size w x h x 3, frame intervals 333,333 to 5,000,000,
// AvgTimePerFrame 999,999, bottom row first.
kernel::ks::KsDataRangeVideo MakeVideoRange(std::int32_t width, std::int32_t height);

// Data intersection: matches the caller's range against `list` and writes the data format
// (header and video-info header) into `out`. A 4-byte buffer receives the size alone.
kernel::NTSTATUS IntersectDataRange(std::span<const std::uint8_t> requested, std::span<std::uint8_t> out,
                                    std::uint32_t& returned, const FormatList& list);

// Whether a data format (header and video-info header) fits one of the ranges the stream
// offers: same major type, subtype and specifier, width, height and image size.
bool FormatFitsStream(std::uint32_t streamNumber, std::span<const std::uint8_t> format, const FormatList& offered);
// The size of a format that fits, for the camera layer to keep.
FrameSize FormatFrameSize(std::span<const std::uint8_t> format);

}  // namespace usbcamera
