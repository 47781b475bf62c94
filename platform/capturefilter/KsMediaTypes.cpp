/*
 * Converts video formats between the driver's byte layout and DirectShow media types. Both
 * directions copy the video-info header as raw bytes, which relies on the two sets of structures
 * having the same layout. VideoInfoOf is the shared size check: DataFormatFromMediaType, the pin
 * and the format page read a media type's header through it.
 */
#include "platform/capturefilter/KsMediaTypes.h"

#include <cstring>

namespace capturefilter {

using kernel::ks::KsDataFormat;
using kernel::ks::KsDataRangeVideo;
using kernel::ks::KsVideoInfoHeader;

static_assert(sizeof(VIDEOINFOHEADER) == sizeof(KsVideoInfoHeader));
static_assert(sizeof(VIDEO_STREAM_CONFIG_CAPS) == sizeof(kernel::ks::KsVideoStreamConfigCaps));
// Equal sizes alone would not reveal a shifted field, and the frame interval limits are read from
// the copied bytes.
static_assert(offsetof(VIDEO_STREAM_CONFIG_CAPS, MinFrameInterval) ==
              offsetof(kernel::ks::KsVideoStreamConfigCaps, MinFrameInterval));
static_assert(sizeof(GUID) == sizeof(kernel::ks::Guid));

namespace {

GUID ToGuid(const kernel::ks::Guid& guid) {
  GUID result;
  std::memcpy(&result, &guid, sizeof(result));
  return result;
}

kernel::ks::Guid ToKsGuid(const GUID& guid) {
  kernel::ks::Guid result;
  std::memcpy(&result, &guid, sizeof(result));
  return result;
}

// A bitmap header longer than the plain one (with masks or a palette) is allowed up to this.
constexpr std::uint64_t kLongestBitmapHeader = 40 + 256 * 4;

}  // namespace

// The returned pointer points into the type's own format block and is valid only as long as that
// block.
const VIDEOINFOHEADER* VideoInfoOf(const AM_MEDIA_TYPE& type) {
  if (!IsEqualGUID(type.formattype, FORMAT_VideoInfo) || !type.pbFormat || type.cbFormat < sizeof(VIDEOINFOHEADER))
    return nullptr;
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
  // The sum is taken in 64 bits so that a huge biSize cannot wrap around and pass. With a plain
  // 40-byte bitmap header, 48 + 40 = 88 bytes must be present.
  if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) ||
      std::uint64_t{offsetof(VIDEOINFOHEADER, bmiHeader)} + info->bmiHeader.biSize > type.cbFormat)
    return nullptr;
  return info;
}

// The checks all come before Clear, so a rejected format leaves the caller's type unchanged.
// Headers are copied into locals because the byte span need not be aligned for them.
bool MediaTypeFromDataFormat(std::span<const std::uint8_t> format, const KsDataRangeVideo& range,
                             dshowbase::CMediaType& type) {
  if (format.size() < sizeof(KsDataFormat) + sizeof(KsVideoInfoHeader)) return false;
  KsDataFormat header;
  std::memcpy(&header, format.data(), sizeof(header));
  if (!(header.Specifier == kernel::ks::KSDATAFORMAT_SPECIFIER_VIDEOINFO)) return false;
  const std::span<const std::uint8_t> info = format.subspan(sizeof(KsDataFormat));
  KsVideoInfoHeader video;
  std::memcpy(&video, info.data(), sizeof(video));
  const std::uint64_t needed = std::uint64_t{offsetof(KsVideoInfoHeader, bmiHeader)} + video.bmiHeader.biSize;
  if (video.bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || video.bmiHeader.biSize > kLongestBitmapHeader ||
      needed > info.size())
    return false;
  type.Clear();
  type.majortype = ToGuid(header.MajorFormat);
  type.subtype = ToGuid(header.SubFormat);
  type.formattype = FORMAT_VideoInfo;
  type.bFixedSizeSamples = range.bFixedSizeSamples != 0;
  type.bTemporalCompression = range.bTemporalCompression != 0;
  type.lSampleSize = header.SampleSize;
  // Only the needed bytes are taken; anything after the bitmap header is dropped.
  return type.SetFormat(info.data(), static_cast<ULONG>(needed));
}

// Returns an empty vector when the type has no valid video-info header. For a plain bitmap header
// the result is 64 + 88 = 152 bytes.
std::vector<std::uint8_t> DataFormatFromMediaType(const AM_MEDIA_TYPE& type) {
  const VIDEOINFOHEADER* info = VideoInfoOf(type);
  if (!info) return {};
  const std::uint32_t infoSize = static_cast<std::uint32_t>(offsetof(VIDEOINFOHEADER, bmiHeader) + info->bmiHeader.biSize);
  KsDataFormat header{};
  header.FormatSize = static_cast<std::uint32_t>(sizeof(KsDataFormat) + infoSize);
  // The sample size comes from biSizeImage, so a type that leaves it 0 yields 0 here;
  // CCapturePin::CompleteOfferedType fills in the offered type's size beforehand.
  header.SampleSize = info->bmiHeader.biSizeImage;
  header.MajorFormat = ToKsGuid(type.majortype);
  header.SubFormat = ToKsGuid(type.subtype);
  header.Specifier = kernel::ks::KSDATAFORMAT_SPECIFIER_VIDEOINFO;
  std::vector<std::uint8_t> format(header.FormatSize);
  std::memcpy(format.data(), &header, sizeof(header));
  // Stays within the source block because VideoInfoOf has checked biSize against cbFormat.
  std::memcpy(format.data() + sizeof(header), info, infoSize);
  return format;
}

// The frame interval limits in the result bound what CompleteOfferedType accepts and what the
// format page lets through.
VIDEO_STREAM_CONFIG_CAPS StreamCapsOfRange(const KsDataRangeVideo& range) {
  VIDEO_STREAM_CONFIG_CAPS caps;
  std::memcpy(&caps, &range.ConfigCaps, sizeof(caps));
  return caps;
}

}  // namespace capturefilter
