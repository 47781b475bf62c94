/*
 * Answers the video-control and compression properties, and builds the property sets that announce
 * them. CameraPropertyRequest zeroes `returned` and picks the set; the handlers here then check
 * the item and the buffer sizes, write the answer to r.Data and report its length. Apart from the
 * frame rates passed in and the quality, the values they fill in are constants. The quality
 * belongs to the caller, which passes it in by reference to be set.
 */
#include "drivers/usbcamera/device/property_requests.h"

namespace usbcamera {

using namespace kernel;
using namespace kernel::ks;
using namespace kernel::stream;

namespace {

enum VideoControlItem : std::uint32_t { kCaps = 0, kActualFrameRate = 1, kFrameRates = 2, kMode = 3 };
enum CompressionItem : std::uint32_t { kGetInfo = 0, kKeyFrameRate = 1, kPFramesPerKeyFrame = 2, kQuality = 3 };
constexpr std::int32_t kDefaultKeyFrameRate = 15;
constexpr std::int32_t kDefaultPFramesPerKeyFrame = 3;
constexpr std::int32_t kExternalTriggerAndTrigger = 0x0C;
constexpr std::uint32_t kCapsStream = 1;
constexpr std::int64_t kFrameInterval = 333'333;
constexpr std::int32_t kCompressionCanQuality = 1;

}  // namespace

NTSTATUS VideoControlPropertyRequest(const PropertyRequest& r, bool set, bool streamOpen, const FrameRateAnswer& answer,
                                     std::uint32_t& returned) {
  std::size_t needed = 0;
  switch (r.Id) {
    case kCaps: case kMode: needed = sizeof(KsPropertyStreamValue); break;
    case kActualFrameRate: needed = sizeof(KsPropertyActualFrameRate); break;
    case kFrameRates: needed = sizeof(KsOneFrameRate); break;
    default: return STATUS_NOT_SUPPORTED;
  }
  // A get with no buffer is a size query: it fails with STATUS_BUFFER_OVERFLOW and leaves the size
  // in `returned`. It comes before the item's own checks, so the actual frame rate's size is
  // answered even with no stream open. A set with no data falls to the check below.
  if (!set && r.Data.empty()) {
    returned = static_cast<std::uint32_t>(needed);
    return STATUS_BUFFER_OVERFLOW;
  }
  if (r.Data.size() < needed) return STATUS_NOT_SUPPORTED;
  switch (r.Id) {
    case kCaps: {
      KsPropertyStreamValue caps{};
      // The answer starts from the caller's structure, so StreamIndex goes back as it came and
      // only Value is replaced.
      if (set || !ReadStructure(r.Property, caps) || caps.StreamIndex != kCapsStream) return STATUS_NOT_SUPPORTED;
      caps.Value = kExternalTriggerAndTrigger;
      returned = WriteStructure(r.Data, caps);
      return STATUS_SUCCESS;
    }
    case kActualFrameRate: {
      KsPropertyActualFrameRate rate{};
      if (set || !ReadStructure(r.Property, rate) || !streamOpen) return STATUS_NOT_SUPPORTED;
      // When the family names no stream, any index passes; when it names 0, a request for 1 is
      // refused.
      if (answer.stream && rate.StreamIndex != *answer.stream) return STATUS_NOT_SUPPORTED;
      rate.CurrentActualFrameRate = answer.currentActual;
      rate.CurrentMaxAvailableFrameRate = answer.maxAvailable;
      returned = WriteStructure(r.Data, rate);
      return STATUS_SUCCESS;
    }
    case kFrameRates:
      if (set) return STATUS_NOT_SUPPORTED;
      returned = WriteStructure(r.Data, KsOneFrameRate{sizeof(KsOneFrameRate), 1, kFrameInterval});
      return STATUS_SUCCESS;
    default: {  // mode
      KsPropertyStreamValue mode{};
      if (!ReadStructure(r.Property, mode)) return STATUS_NOT_SUPPORTED;
      if (set) return STATUS_SUCCESS;  // a still request has no still pin to go to
      mode.Value = kExternalTriggerAndTrigger;
      returned = WriteStructure(r.Data, mode);
      return STATUS_SUCCESS;
    }
  }
}

NTSTATUS CompressionInfoRequest(const PropertyRequest& r, bool set, std::uint32_t& returned) {
  KsPropertyCompressionInfo info{};
  // A set is refused before the sizes are looked at. Unlike in the video-control set, an empty
  // buffer here is just too small and gets no size back.
  if (set) return STATUS_NOT_SUPPORTED;
  if (!ReadStructure(r.Property, info) || r.Data.size() < sizeof(info)) return STATUS_BUFFER_TOO_SMALL;
  info.DefaultKeyFrameRate = kDefaultKeyFrameRate;
  info.DefaultPFrameRate = kDefaultPFramesPerKeyFrame;
  info.DefaultQuality = 5000;
  info.NumberOfQualitySettings = 0;
  info.Capabilities = kCompressionCanQuality;
  returned = WriteStructure(r.Data, info);
  return STATUS_SUCCESS;
}

NTSTATUS SetCompressionItem(std::int32_t& quality, std::uint32_t item, std::int32_t value) {
  // The key-frame rate and the P frames can be read but not set, as a get answers them with
  // constants.
  if (item != kQuality) return STATUS_NOT_SUPPORTED;
  quality = value;
  return STATUS_SUCCESS;
}

NTSTATUS GetCompressionItem(std::int32_t quality, std::uint32_t item, std::int32_t& value) {
  switch (item) {
    case kQuality: value = quality; return STATUS_SUCCESS;
    case kKeyFrameRate: value = kDefaultKeyFrameRate; return STATUS_SUCCESS;
    case kPFramesPerKeyFrame: value = kDefaultPFramesPerKeyFrame; return STATUS_SUCCESS;
    default: return STATUS_NOT_SUPPORTED;
  }
}

PropertyItem PlainPropertyItem(std::uint32_t id, bool get, bool set, std::uint32_t property, std::uint32_t data) {
  return PropertyItem{id, get, set, property, data, std::nullopt, nullptr};
}

// `byDefault` is kept as a pointer and read later, so the value it names must outlive the
// registered item.
PropertyItem RangedPropertyItem(std::uint32_t id, bool get, SteppingRange range, const std::int32_t* byDefault) {
  return PropertyItem{id, get, true, 40, 40, range, byDefault};
}

// The two numbers are the smallest property and data sizes: frame rates take 40 property bytes but
// only 16 data bytes.
PropertySet VideoControlPropertySet() {
  return {PROPSETID_VIDCAP_VIDEOCONTROL,
          {PlainPropertyItem(kCaps, true, false, 32, 32), PlainPropertyItem(kActualFrameRate, true, false, 56, 56),
           PlainPropertyItem(kFrameRates, true, false, 40, 16), PlainPropertyItem(kMode, true, true, 32, 32)}};
}

PropertySet CompressionPropertySet() {
  return {PROPSETID_VIDCAP_VIDEOCOMPRESSION,
          {PlainPropertyItem(kGetInfo, true, false, 48, 48), PlainPropertyItem(kQuality, true, true, 32, 32)}};
}

}  // namespace usbcamera
