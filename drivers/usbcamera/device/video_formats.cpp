/*
 * Builds the video ranges a camera offers and checks formats asked for against them.
 * MakeVideoRange describes one RGB24 frame size; IntersectDataRange matches a caller's range with
 * such a list and writes the resulting format. FormatFitsStream then tests a complete format
 * against the list, and FormatFrameSize reads its dimensions. The functions keep no state, and
 * caller bytes are read only after a length check.
 */
#include "drivers/usbcamera/device/video_formats.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace usbcamera {

using namespace kernel;
using namespace kernel::ks;

namespace {

constexpr std::int64_t kMinFrameInterval = 333'333;    // 30 frames per second
constexpr std::int64_t kMaxFrameInterval = 5'000'000;  // 2 frames per second
// About 10 frames per second, in the same 100 ns units as the limits above.
constexpr std::int64_t kAvgTimePerFrame = 999'999;
constexpr std::uint32_t kCaptureStream = 2;            // StreamDescriptionFlags

}  // namespace

// For 640 x 480 there are 307,200 pixels: a sample of 921,600 bytes, and 14,745,600 to 221,184,000
// bits per second at 2 and 30 frames.
KsDataRangeVideo MakeVideoRange(std::int32_t w, std::int32_t h) {
  KsDataRangeVideo r{};
  const auto pixels = static_cast<std::uint32_t>(w) * static_cast<std::uint32_t>(h);
  r.DataRange.FormatSize = sizeof(KsDataRangeVideo);
  // Row padding is not counted, so this equals the image size IntersectDataRange computes only
  // when the width is a multiple of 4.
  r.DataRange.SampleSize = pixels * 3;
  r.DataRange.MajorFormat = KSDATAFORMAT_TYPE_VIDEO;
  r.DataRange.SubFormat = MEDIASUBTYPE_RGB24;
  r.DataRange.Specifier = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
  r.bFixedSizeSamples = 1;
  r.bTemporalCompression = 1;
  r.StreamDescriptionFlags = kCaptureStream;
  r.MemoryAllocationFlags = 0;
  KsVideoStreamConfigCaps& c = r.ConfigCaps;
  c.guid = FORMAT_VideoInfo;
  // Smallest and largest are the same, so a range stands for exactly one frame size.
  c.InputSize = c.MinCroppingSize = c.MaxCroppingSize = c.MinOutputSize = c.MaxOutputSize = {w, h};
  c.CropGranularityX = c.CropGranularityY = c.CropAlignX = c.CropAlignY = 1;
  c.OutputGranularityX = c.OutputGranularityY = 1;
  c.MinFrameInterval = kMinFrameInterval;
  c.MaxFrameInterval = kMaxFrameInterval;
  c.MinBitsPerSecond = static_cast<std::int32_t>(pixels * 24 * 2);
  // The product must fit a signed 32-bit field, which holds up to 2,982,616 pixels; 1920 x 1080
  // has 2,073,600.
  c.MaxBitsPerSecond = static_cast<std::int32_t>(pixels * 24 * 30);
  KsVideoInfoHeader& v = r.VideoInfoHeader;
  v.dwBitRate = pixels * 24 * 30;
  v.AvgTimePerFrame = kAvgTimePerFrame;
  v.bmiHeader.biSize = sizeof(KsBitmapInfoHeader);
  v.bmiHeader.biWidth = w;
  v.bmiHeader.biHeight = h;  // positive: bottom row first
  v.bmiHeader.biPlanes = 1;
  v.bmiHeader.biBitCount = 24;
  v.bmiHeader.biCompression = KS_BI_RGB;
  v.bmiHeader.biSizeImage = pixels * 3;
  return r;
}

namespace {

template <typename T>
T ReadFormatAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Copied out because the bytes may not be aligned for T. The caller must have checked that
  // offset + sizeof(T) lies within the span.
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

}  // namespace

// The offered list only decides whether there is an answer; the answer itself is built from the
// caller's own range and video header. `returned` stays 0 on every failure.
NTSTATUS IntersectDataRange(std::span<const std::uint8_t> requested, std::span<std::uint8_t> out,
                            std::uint32_t& returned, const FormatList& list) {
  returned = 0;
  // The caller's range must hold a whole video range before any field of it is read.
  if (requested.size() < sizeof(KsDataRangeVideo)) return STATUS_NO_MATCH;
  const auto range = ReadFormatAt<KsDataRangeVideo>(requested, 0);
  const KsDataRangeVideo* match = nullptr;
  for (const KsDataRangeVideo* offered : list) {
    const KsDataRange& a = range.DataRange;
    const KsDataRange& b = offered->DataRange;
    if (a.FormatSize != b.FormatSize || !(a.MajorFormat == b.MajorFormat) || !(a.SubFormat == b.SubFormat)) continue;
    // Another specifier ends the search at once instead of trying the next range.
    if (!(a.Specifier == KSDATAFORMAT_SPECIFIER_VIDEOINFO)) return STATUS_NO_MATCH;
    if (range.bFixedSizeSamples != offered->bFixedSizeSamples ||
        range.bTemporalCompression != offered->bTemporalCompression ||
        range.StreamDescriptionFlags != offered->StreamDescriptionFlags ||
        range.MemoryAllocationFlags != offered->MemoryAllocationFlags) {
      continue;
    }
    // Compared byte for byte, so the caller must hand the capabilities back exactly as offered.
    // For ranges from MakeVideoRange, this is where the frame size decides.
    if (std::memcmp(requested.data() + offsetof(KsDataRangeVideo, ConfigCaps), &offered->ConfigCaps,
                    sizeof(KsVideoStreamConfigCaps)) != 0) {
      continue;
    }
    match = offered;
    break;
  }
  if (!match) return STATUS_NO_MATCH;

  // The bitmap header is copied with the size it claims, which must lie inside the caller's
  // range and be at least a whole header.
  const KsBitmapInfoHeader& bmi = range.VideoInfoHeader.bmiHeader;
  // The subtraction below cannot wrap, because the request was found to hold a whole
  // KsDataRangeVideo, which ends beyond this offset.
  const std::size_t bmiOffset = offsetof(KsDataRangeVideo, VideoInfoHeader) + offsetof(KsVideoInfoHeader, bmiHeader);
  if (bmi.biSize < sizeof(KsBitmapInfoHeader) || std::uint64_t{bmi.biSize} > requested.size() - bmiOffset) {
    return STATUS_INVALID_PARAMETER;
  }
  const std::uint64_t resultSize = std::uint64_t{bmi.biSize} + sizeof(KsDataFormat) + offsetof(KsVideoInfoHeader, bmiHeader);
  // A buffer of exactly four bytes asks only for the size needed, so a caller can allocate it and
  // call again.
  if (out.size() == sizeof(std::uint32_t)) {
    const auto size = static_cast<std::uint32_t>(resultSize);
    std::memcpy(out.data(), &size, sizeof(size));
    returned = sizeof(std::uint32_t);
    return STATUS_SUCCESS;
  }
  if (out.size() < resultSize) return STATUS_BUFFER_TOO_SMALL;

  // Rows are rounded up to whole 32-bit words: 641 pixels of 24 bits are 1,923 bytes and give
  // 1,924. For 640 x 480 the stride is 1,920 and the image 921,600 bytes.
  const std::uint64_t stride = (std::uint64_t(std::llabs(bmi.biWidth)) * bmi.biBitCount + 31) / 32 * 4;
  // A negative height means top row first and takes the same space, so its sign is dropped here; a
  // negative width is refused below.
  const std::uint64_t image = std::uint64_t(std::llabs(bmi.biHeight)) * stride;
  if (bmi.biWidth < 0 || image > UINT32_MAX) return STATUS_INVALID_PARAMETER;

  KsDataFormat header = range.DataRange;
  header.FormatSize = static_cast<std::uint32_t>(resultSize);
  header.SampleSize = static_cast<std::uint32_t>(image);
  std::memcpy(out.data(), &header, sizeof(header));
  std::memcpy(out.data() + sizeof(header), requested.data() + offsetof(KsDataRangeVideo, VideoInfoHeader),
              offsetof(KsVideoInfoHeader, bmiHeader) + bmi.biSize);
  // Written after the copy, which brought the caller's own biSizeImage along, so that it agrees
  // with SampleSize.
  const auto sizeImage = static_cast<std::uint32_t>(image);
  std::memcpy(out.data() + sizeof(header) + offsetof(KsVideoInfoHeader, bmiHeader) +
                  offsetof(KsBitmapInfoHeader, biSizeImage),
              &sizeImage, sizeof(sizeImage));
  returned = static_cast<std::uint32_t>(resultSize);
  return STATUS_SUCCESS;
}

// Only stream 0 has formats. The height is compared with its sign, so a top-down format does not
// fit a range from MakeVideoRange.
bool FormatFitsStream(std::uint32_t streamNumber, std::span<const std::uint8_t> format, const FormatList& offered) {
  if (streamNumber != 0 || format.size() < sizeof(KsDataFormatVideoInfoHeader)) return false;
  const auto f = ReadFormatAt<KsDataFormatVideoInfoHeader>(format, 0);
  const KsBitmapInfoHeader& bmi = f.VideoInfoHeader.bmiHeader;
  for (const KsDataRangeVideo* range : offered) {
    const KsBitmapInfoHeader& want = range->VideoInfoHeader.bmiHeader;
    if (f.DataFormat.MajorFormat == range->DataRange.MajorFormat && f.DataFormat.SubFormat == range->DataRange.SubFormat &&
        f.DataFormat.Specifier == range->DataRange.Specifier && bmi.biWidth == want.biWidth &&
        bmi.biHeight == want.biHeight && bmi.biSizeImage == want.biSizeImage) {
      return true;
    }
  }
  return false;
}

// A format too short to read gives 0 x 0; otherwise the header's values come back unchecked, so
// the height may be negative.
FrameSize FormatFrameSize(std::span<const std::uint8_t> format) {
  if (format.size() < sizeof(KsDataFormatVideoInfoHeader)) return {0, 0};
  const auto f = ReadFormatAt<KsDataFormatVideoInfoHeader>(format, 0);
  return {f.VideoInfoHeader.bmiHeader.biWidth, f.VideoInfoHeader.bmiHeader.biHeight};
}

}  // namespace usbcamera
