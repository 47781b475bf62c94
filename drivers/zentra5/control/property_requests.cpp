#include "drivers/zentra5/control/property_requests.h"

namespace zentra5 {

using namespace kernel;
using namespace kernel::ks;
using namespace kernel::stream;

namespace {

constexpr std::int32_t kVideoControlTrigger = 0x0C;  // external trigger enable, trigger
constexpr std::int64_t kFrameInterval = 333'333;
constexpr std::int32_t kCompressionCanQuality = 1;
constexpr std::uint32_t kVideoStream = 1;

NTSTATUS ControlProperty(CameraControls& controls, const PropertyRequest& r, bool set, bool procAmp,
                         std::uint32_t& returned) {
  KsPropertyControl in{};
  if (!ReadStructure(r.Property, in) || r.Data.size() < sizeof(KsPropertyControl)) return STATUS_BUFFER_TOO_SMALL;
  if (set) {
    KsPropertyControl data{};
    ReadStructure(r.Data, data);
    return procAmp ? controls.SetProcAmp(r.Id, data.Value, data.Flags)
                   : controls.SetCameraControl(r.Id, data.Value, data.Flags);
  }
  ControlValue value;
  const NTSTATUS status = procAmp ? controls.GetProcAmp(r.Id, value) : controls.GetCameraControl(r.Id, value);
  if (!NT_SUCCESS(status)) return status;
  KsPropertyControl out = in;
  out.Value = value.value;
  out.Flags = value.flags;
  out.Capabilities = value.capabilities;
  returned = WriteStructure(r.Data, out);
  return STATUS_SUCCESS;
}

NTSTATUS VideoControlProperty(const PropertyRequest& r, bool set, bool streamOpen, std::uint32_t& returned) {
  std::size_t needed = 0;
  switch (r.Id) {
    case kVideoControlCaps: case kVideoControlMode: needed = sizeof(KsPropertyStreamValue); break;
    case kVideoControlActualFrameRate: needed = sizeof(KsPropertyActualFrameRate); break;
    case kVideoControlFrameRates: needed = sizeof(KsOneFrameRate); break;
    default: return STATUS_NOT_SUPPORTED;
  }
  if (!set && r.Data.empty()) {
    returned = static_cast<std::uint32_t>(needed);
    return STATUS_BUFFER_OVERFLOW;
  }
  if (r.Data.size() < needed) return STATUS_NOT_SUPPORTED;
  switch (r.Id) {
    case kVideoControlCaps: {
      KsPropertyStreamValue caps{};
      if (set || !ReadStructure(r.Property, caps) || caps.StreamIndex != kVideoStream) return STATUS_NOT_SUPPORTED;
      caps.Value = kVideoControlTrigger;
      returned = WriteStructure(r.Data, caps);
      return STATUS_SUCCESS;
    }
    case kVideoControlActualFrameRate: {
      KsPropertyActualFrameRate rate{};
      if (set || !ReadStructure(r.Property, rate) || !streamOpen) return STATUS_NOT_SUPPORTED;
      rate.CurrentActualFrameRate = kFrameInterval;
      rate.CurrentMaxAvailableFrameRate = kFrameInterval;
      returned = WriteStructure(r.Data, rate);
      return STATUS_SUCCESS;
    }
    case kVideoControlFrameRates:
      if (set) return STATUS_NOT_SUPPORTED;
      returned = WriteStructure(r.Data, KsOneFrameRate{sizeof(KsOneFrameRate), 1, kFrameInterval});
      return STATUS_SUCCESS;
    default: {  // mode
      KsPropertyStreamValue mode{};
      if (!ReadStructure(r.Property, mode)) return STATUS_NOT_SUPPORTED;
      if (set) return STATUS_SUCCESS;  // a still request has no still pin to go to
      mode.Value = kVideoControlTrigger;
      returned = WriteStructure(r.Data, mode);
      return STATUS_SUCCESS;
    }
  }
}

NTSTATUS CompressionProperty(CameraControls& controls, const PropertyRequest& r, bool set, std::uint32_t& returned) {
  if (r.Id == kCompressionGetInfo) {
    KsPropertyCompressionInfo info{};
    if (set) return STATUS_NOT_SUPPORTED;
    if (!ReadStructure(r.Property, info) || r.Data.size() < sizeof(info)) return STATUS_BUFFER_TOO_SMALL;
    info.DefaultKeyFrameRate = 15;
    info.DefaultPFrameRate = 3;
    info.DefaultQuality = 5000;
    info.NumberOfQualitySettings = 0;
    info.Capabilities = kCompressionCanQuality;
    returned = WriteStructure(r.Data, info);
    return STATUS_SUCCESS;
  }
  KsPropertyStreamValue value{};
  if (!ReadStructure(r.Property, value) || r.Data.size() < sizeof(value)) return STATUS_BUFFER_TOO_SMALL;
  if (set) {
    KsPropertyStreamValue data{};
    ReadStructure(r.Data, data);
    return controls.SetCompression(r.Id, data.Value);
  }
  const NTSTATUS status = controls.GetCompression(r.Id, value.Value);
  if (!NT_SUCCESS(status)) return status;
  returned = WriteStructure(r.Data, value);
  return STATUS_SUCCESS;
}

}  // namespace

NTSTATUS HandleDeviceProperty(CameraControls& controls, const PropertyRequest& request, bool set, bool streamOpen,
                              std::uint32_t& returned) {
  returned = 0;
  if (request.Set == PROPSETID_VIDCAP_VIDEOPROCAMP) return ControlProperty(controls, request, set, true, returned);
  if (request.Set == PROPSETID_VIDCAP_CAMERACONTROL) return ControlProperty(controls, request, set, false, returned);
  if (request.Set == PROPSETID_VIDCAP_VIDEOCONTROL) return VideoControlProperty(request, set, streamOpen, returned);
  if (request.Set == PROPSETID_VIDCAP_VIDEOCOMPRESSION) return CompressionProperty(controls, request, set, returned);
  return STATUS_NOT_SUPPORTED;  // the custom set among them
}

std::vector<PropertySet> DevicePropertySets(const Defaults& d) {
  auto ranged = [](std::uint32_t id, bool get, std::int32_t maximum, const std::int32_t* byDefault) {
    return PropertyItem{id, get, true, 40, 40, SteppingRange{0, maximum, 1}, byDefault};
  };
  auto plain = [](std::uint32_t id, bool get, bool set, std::uint32_t property = 40, std::uint32_t data = 40) {
    return PropertyItem{id, get, set, property, data, std::nullopt, nullptr};
  };
  return {
      {PROPSETID_VIDCAP_CAMERACONTROL,
       {ranged(kCamZoom, true, 99, &d.zoom), ranged(kCamExposure, true, 14, &d.exposure),
        ranged(kCamHue, false, 99, &d.hue), ranged(kCamSaturation, false, 99, &d.saturation),
        ranged(kCamSharpness, false, 15, &d.sharpness), plain(kCamCmdChannel, false, true),
        plain(kCamQueryAudio, true, false)}},
      {PROPSETID_VIDCAP_VIDEOPROCAMP,
       {ranged(kProcAmpBrightness, true, 99, &d.brightness), ranged(kProcAmpContrast, true, 99, &d.contrast),
        ranged(kProcAmpHue, true, 99, &d.hue), ranged(kProcAmpSaturation, true, 99, &d.saturation),
        ranged(kProcAmpSharpness, true, 15, &d.sharpness), ranged(kProcAmpGamma, true, 99, &d.gamma)}},
      {PROPSETID_ZENTRA5_CUSTOM, {plain(0, false, false)}},
      {PROPSETID_VIDCAP_VIDEOCONTROL,
       {plain(kVideoControlCaps, true, false, 32, 32), plain(kVideoControlActualFrameRate, true, false, 56, 56),
        plain(kVideoControlFrameRates, true, false, 40, 16), plain(kVideoControlMode, true, true, 32, 32)}},
      {PROPSETID_VIDCAP_VIDEOCOMPRESSION,
       {plain(kCompressionGetInfo, true, false, 48, 48), plain(kCompressionQuality, true, true, 32, 32)}},
  };
}

}  // namespace zentra5
