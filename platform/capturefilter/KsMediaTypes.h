#pragma once
// Between the driver's kernel-streaming formats and DirectShow media types: the media type of
// a data format the driver's intersection wrote, the data format a stream is opened with, and
// the stream caps of a range.
#include <windows.h>
#include <dshow.h>

#include <cstdint>
#include <span>
#include <vector>

#include "kernel/ks.h"
#include "platform/dshowbase/MediaType.h"

namespace capturefilter {

// The media type of a data format (64-byte header, then the video-info header with its bitmap
// header) of `size` bytes; false when the format is not a video-info format of sane size.
bool MediaTypeFromDataFormat(std::span<const std::uint8_t> format, const kernel::ks::KsDataRangeVideo& range,
                             dshowbase::CMediaType& type);
// The data format (header and video-info header) of a video-info media type.
std::vector<std::uint8_t> DataFormatFromMediaType(const AM_MEDIA_TYPE& type);
// The range's stream configuration caps in DirectShow's layout.
VIDEO_STREAM_CONFIG_CAPS StreamCapsOfRange(const kernel::ks::KsDataRangeVideo& range);
// The video-info header of a media type, or null when it has none of sane size.
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type);

}  // namespace capturefilter
