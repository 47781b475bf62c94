#pragma once
// Kernel-streaming structures as they pass between a capture filter and a driver: fixed-width
// fields in their specified byte layouts (checked below), and the GUIDs that name formats and
// property sets.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace kernel::ks {

struct Guid {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];

  friend bool operator==(const Guid& a, const Guid& b) { return std::memcmp(&a, &b, sizeof(Guid)) == 0; }
};
static_assert(sizeof(Guid) == 16);

// Format and category GUIDs.
inline constexpr Guid KSDATAFORMAT_TYPE_VIDEO = {0x73646976, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr Guid MEDIASUBTYPE_RGB24 = {0xE436EB7D, 0x524F, 0x11CE, {0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}};
inline constexpr Guid KSDATAFORMAT_SPECIFIER_VIDEOINFO = {0x05589F80, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
inline constexpr Guid FORMAT_VideoInfo = KSDATAFORMAT_SPECIFIER_VIDEOINFO;
inline constexpr Guid PINNAME_VIDEO_CAPTURE = {0xFB6C4281, 0x0353, 0x11D1, {0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA}};

// Property sets.
inline constexpr Guid PROPSETID_VIDCAP_VIDEOPROCAMP = {0xC6E13360, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
inline constexpr Guid PROPSETID_VIDCAP_CAMERACONTROL = {0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
inline constexpr Guid PROPSETID_VIDCAP_VIDEOCOMPRESSION = {0xC6E13343, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
inline constexpr Guid PROPSETID_VIDCAP_DROPPEDFRAMES = {0xC6E13344, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
inline constexpr Guid PROPSETID_VIDCAP_VIDEOCONTROL = {0x6A2E0670, 0x28E4, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
inline constexpr Guid KSPROPSETID_Connection = {0x1D58C920, 0xAC9B, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};

// Property request flags.
constexpr std::uint32_t KSPROPERTY_TYPE_GET = 0x00000001;
constexpr std::uint32_t KSPROPERTY_TYPE_SET = 0x00000002;
// Flags and Capabilities of the camera-control and proc-amp structures.
constexpr std::uint32_t KSPROPERTY_FLAGS_AUTO = 0x0001;
constexpr std::uint32_t KSPROPERTY_FLAGS_MANUAL = 0x0002;

// Property header: set, id, flags (24 bytes: aligned for 64-bit members).
struct KsProperty {
  Guid Set;
  std::uint32_t Id;
  std::uint32_t Flags;
};
static_assert(sizeof(KsProperty) == 24);

// Camera-control and proc-amp property: header, value, flags, capabilities (40 bytes).
struct KsPropertyControl {
  KsProperty Property;
  std::int32_t Value;
  std::uint32_t Flags;
  std::uint32_t Capabilities;
  std::uint32_t Reserved;  // the alignment tail of the specified 40 bytes
};
static_assert(sizeof(KsPropertyControl) == 40);

// Data format header (also the head of a data range): 64 bytes.
struct KsDataFormat {
  std::uint32_t FormatSize;
  std::uint32_t Flags;
  std::uint32_t SampleSize;
  std::uint32_t Reserved;
  Guid MajorFormat;
  Guid SubFormat;
  Guid Specifier;
};
using KsDataRange = KsDataFormat;
static_assert(sizeof(KsDataFormat) == 64);

struct KsRect {
  std::int32_t left, top, right, bottom;
};
static_assert(sizeof(KsRect) == 16);

struct KsSize {
  std::int32_t cx, cy;
};
static_assert(sizeof(KsSize) == 8);

struct KsBitmapInfoHeader {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(KsBitmapInfoHeader) == 40);
constexpr std::uint32_t KS_BI_RGB = 0;

struct KsVideoInfoHeader {
  KsRect rcSource;
  KsRect rcTarget;
  std::uint32_t dwBitRate;
  std::uint32_t dwBitErrorRate;
  std::int64_t AvgTimePerFrame;  // 100-ns units
  KsBitmapInfoHeader bmiHeader;
};
static_assert(sizeof(KsVideoInfoHeader) == 88);
static_assert(offsetof(KsVideoInfoHeader, bmiHeader) == 48);

struct KsVideoStreamConfigCaps {
  Guid guid;
  std::uint32_t VideoStandard;
  KsSize InputSize;
  KsSize MinCroppingSize;
  KsSize MaxCroppingSize;
  std::int32_t CropGranularityX;
  std::int32_t CropGranularityY;
  std::int32_t CropAlignX;
  std::int32_t CropAlignY;
  KsSize MinOutputSize;
  KsSize MaxOutputSize;
  std::int32_t OutputGranularityX;
  std::int32_t OutputGranularityY;
  std::int32_t StretchTapsX;
  std::int32_t StretchTapsY;
  std::int32_t ShrinkTapsX;
  std::int32_t ShrinkTapsY;
  std::uint32_t Reserved;  // alignment of the 64-bit intervals; always 0, so blocks compare bytewise
  std::int64_t MinFrameInterval;
  std::int64_t MaxFrameInterval;
  std::int32_t MinBitsPerSecond;
  std::int32_t MaxBitsPerSecond;
};
static_assert(sizeof(KsVideoStreamConfigCaps) == 128);
static_assert(offsetof(KsVideoStreamConfigCaps, MinFrameInterval) == 104);

struct KsDataRangeVideo {
  KsDataRange DataRange;
  std::uint32_t bFixedSizeSamples;
  std::uint32_t bTemporalCompression;
  std::uint32_t StreamDescriptionFlags;
  std::uint32_t MemoryAllocationFlags;
  KsVideoStreamConfigCaps ConfigCaps;
  KsVideoInfoHeader VideoInfoHeader;
};
static_assert(sizeof(KsDataRangeVideo) == 296);
static_assert(offsetof(KsDataRangeVideo, ConfigCaps) == 80);
static_assert(offsetof(KsDataRangeVideo, VideoInfoHeader) == 208);

struct KsDataFormatVideoInfoHeader {
  KsDataFormat DataFormat;
  KsVideoInfoHeader VideoInfoHeader;
};
static_assert(sizeof(KsDataFormatVideoInfoHeader) == 152);

// Frame information that follows each stream header of a video stream (64 bytes).
struct KsFrameInfo {
  std::uint32_t ExtendedHeaderSize;
  std::uint32_t dwFrameFlags;
  std::int64_t PictureNumber;
  std::int64_t DropCount;
  std::uint64_t hDirectDraw;
  std::uint64_t hSurfaceHandle;
  KsRect DirectDrawRect;
  std::uint32_t Reserved1;
  std::uint32_t Reserved2;
};
static_assert(sizeof(KsFrameInfo) == 64);

struct KsTime {
  std::int64_t Time;
  std::uint32_t Numerator;
  std::uint32_t Denominator;
};
static_assert(sizeof(KsTime) == 16);

// Stream header option flags.
constexpr std::uint32_t KSSTREAM_HEADER_OPTIONSF_SPLICEPOINT = 0x00000001;
constexpr std::uint32_t KSSTREAM_HEADER_OPTIONSF_TIMEVALID = 0x00000080;
constexpr std::uint32_t KSSTREAM_HEADER_OPTIONSF_DURATIONVALID = 0x00000100;

// Allocator framing of the connection property.
struct KsAllocatorFraming {
  std::uint32_t OptionsFlags;  // also RequirementsFlags
  std::uint32_t PoolType;
  std::uint32_t Frames;
  std::uint32_t FrameSize;
  std::uint32_t FileAlignment;
  std::uint32_t Reserved;
};
static_assert(sizeof(KsAllocatorFraming) == 24);

// Dropped-frames property value.
struct KsDroppedFrames {
  KsProperty Property;
  std::int64_t PictureNumber;
  std::int64_t DropCount;
  std::uint32_t AverageFrameSize;
  std::uint32_t Reserved;
};
static_assert(sizeof(KsDroppedFrames) == 48);

// The video-control set's caps (item 0) and mode (item 3), and the compression set's value
// items: property header, stream index, value.
struct KsPropertyStreamValue {
  KsProperty Property;
  std::uint32_t StreamIndex;
  std::int32_t Value;
};
static_assert(sizeof(KsPropertyStreamValue) == 32);

// The video-control set's actual frame rate (item 1).
struct KsPropertyActualFrameRate {
  KsProperty Property;
  std::uint32_t StreamIndex;
  std::uint32_t RangeIndex;
  KsSize Dimensions;
  std::int64_t CurrentActualFrameRate;
  std::int64_t CurrentMaxAvailableFrameRate;
};
static_assert(sizeof(KsPropertyActualFrameRate) == 56);

// The video-control set's frame rates (item 2): the property, and data of a multiple-item
// header with one interval.
struct KsPropertyFrameRates {
  KsProperty Property;
  std::uint32_t StreamIndex;
  std::uint32_t RangeIndex;
  KsSize Dimensions;
};
static_assert(sizeof(KsPropertyFrameRates) == 40);
struct KsOneFrameRate {
  std::uint32_t Size;
  std::uint32_t Count;
  std::int64_t Interval;
};
static_assert(sizeof(KsOneFrameRate) == 16);

// The compression set's defaults (item 0).
struct KsPropertyCompressionInfo {
  KsProperty Property;
  std::uint32_t StreamIndex;
  std::int32_t DefaultKeyFrameRate;
  std::int32_t DefaultPFrameRate;
  std::int32_t DefaultQuality;
  std::int32_t NumberOfQualitySettings;
  std::int32_t Capabilities;
};
static_assert(sizeof(KsPropertyCompressionInfo) == 48);

// A structure from the bytes of a property request; false when they are too few.
template <typename T>
bool ReadStructure(std::span<const std::uint8_t> bytes, T& out) {
  if (bytes.size() < sizeof(T)) return false;
  std::memcpy(&out, bytes.data(), sizeof(T));
  return true;
}
// A structure into a buffer the caller has checked to hold it; answers its size.
template <typename T>
std::uint32_t WriteStructure(std::span<std::uint8_t> bytes, const T& value) {
  std::memcpy(bytes.data(), &value, sizeof(T));
  return sizeof(T);
}

}  // namespace kernel::ks
