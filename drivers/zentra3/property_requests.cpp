#include "drivers/zentra3/property_requests.h"

#include <cstring>

#include "drivers/zentra3/control_table.h"

namespace zentrax {

using namespace kernel;
using namespace kernel::ks;
using namespace kernel::stream;

namespace {

constexpr std::uint32_t kVideoControlTrigger = 0x0C;  // external trigger enable, trigger
constexpr std::int64_t kFrameInterval = 333'333;
constexpr std::int64_t kMaxAvailableFrameRate = 500'000;  // 20 frames per second
constexpr std::int32_t kCompressionCanQuality = 1;

NTSTATUS ControlProperty(CameraControls& controls, const PropertyRequest& r, bool set, bool procAmp,
                         std::uint32_t& returned) {
  KsPropertyControl in{};
  if (!ReadStructure(r.Property, in) || r.Data.size() < sizeof(KsPropertyControl)) {
    return STATUS_BUFFER_TOO_SMALL;
  }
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

NTSTATUS CustomProperty(CameraControls& controls, const PropertyRequest& r, bool set, std::uint32_t& returned) {
  if (set || r.Id != 0) return STATUS_NOT_SUPPORTED;
  KsPropertyControl in{};
  if (!ReadStructure(r.Property, in) || r.Data.size() < sizeof(KsPropertyControl)) {
    return STATUS_BUFFER_TOO_SMALL;
  }
  ControlValue value;
  const NTSTATUS status = controls.GetCustom(r.Id, value);
  if (!NT_SUCCESS(status)) return status;
  KsPropertyControl out = in;
  out.Value = 0;
  out.Flags = value.flags;
  out.Capabilities = 0;
  returned = WriteStructure(r.Data, out);
  return STATUS_SUCCESS;
}

NTSTATUS VideoControlProperty(const PropertyRequest& r, bool set, bool streamOpen, std::uint32_t& returned) {
  std::size_t needed = 0;
  switch (r.Id) {
    case 0: case 3: needed = 32; break;
    case 1: needed = 56; break;
    case 2: needed = 16; break;
    default: return STATUS_NOT_SUPPORTED;
  }
  if (!set && r.Data.empty()) {
    returned = static_cast<std::uint32_t>(needed);
    return STATUS_BUFFER_OVERFLOW;
  }
  if (r.Data.size() < needed) return STATUS_NOT_SUPPORTED;
  switch (r.Id) {
    case 0: {
      KsPropertyStreamValue caps{};
      if (set || !ReadStructure(r.Property, caps) || caps.StreamIndex != 1) return STATUS_NOT_SUPPORTED;
      caps.Value = static_cast<std::int32_t>(kVideoControlTrigger);
      returned = WriteStructure(r.Data, caps);
      return STATUS_SUCCESS;
    }
    case 1: {
      KsPropertyActualFrameRate rate{};
      if (set || !ReadStructure(r.Property, rate) || rate.StreamIndex != 0 || !streamOpen) return STATUS_NOT_SUPPORTED;
      rate.CurrentActualFrameRate = 0;
      rate.CurrentMaxAvailableFrameRate = kMaxAvailableFrameRate;
      returned = WriteStructure(r.Data, rate);
      return STATUS_SUCCESS;
    }
    case 2: {
      if (set) return STATUS_NOT_SUPPORTED;
      returned = WriteStructure(r.Data, KsOneFrameRate{sizeof(KsOneFrameRate), 1, kFrameInterval});
      return STATUS_SUCCESS;
    }
    default: {  // 3, mode
      KsPropertyStreamValue mode{};
      if (!ReadStructure(r.Property, mode)) return STATUS_NOT_SUPPORTED;
      if (set) return STATUS_SUCCESS;  // the still trigger has no user: no effect
      mode.Value = static_cast<std::int32_t>(kVideoControlTrigger);
      returned = WriteStructure(r.Data, mode);
      return STATUS_SUCCESS;
    }
  }
}

NTSTATUS CompressionProperty(CameraControls& controls, const PropertyRequest& r, bool set, std::uint32_t& returned) {
  if (r.Id == 0) {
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
    ReadStructure(std::span<const std::uint8_t>(r.Data), data);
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
  if (request.Set == PROPSETID_INTEL_CUSTOM_PROP) return CustomProperty(controls, request, set, returned);
  if (request.Set == PROPSETID_VIDCAP_VIDEOCONTROL) return VideoControlProperty(request, set, streamOpen, returned);
  if (request.Set == PROPSETID_VIDCAP_CAMERACONTROL) return ControlProperty(controls, request, set, false, returned);
  if (request.Set == PROPSETID_VIDCAP_VIDEOCOMPRESSION) return CompressionProperty(controls, request, set, returned);
  return STATUS_NOT_SUPPORTED;
}

std::vector<PropertySet> DevicePropertySets(const ControlDefaults& d) {
  auto ranged = [&](std::uint32_t id, bool get, const ControlRow& row) {
    const ControlRange& r = row.range;
    return PropertyItem{id, get, true, 40, 40, SteppingRange{r.minimum, r.maximum, r.step}, &(d.*row.defaultValue)};
  };
  auto plain = [](std::uint32_t id, bool get, bool set, std::uint32_t property = 40, std::uint32_t data = 40) {
    return PropertyItem{id, get, set, property, data, std::nullopt, nullptr};
  };
  std::vector<PropertyItem> cameraControl;
  for (std::uint32_t id : kCameraControlOrder) {
    if (const ControlRow* row = FindCameraControlItem(id)) {
      cameraControl.push_back(ranged(id, row->cameraControlGet, *row));
      continue;
    }
    for (const CameraRequestItem& request : kCameraRequests) {
      if (request.id == id) cameraControl.push_back(plain(id, request.get, request.set));
    }
  }
  std::vector<PropertyItem> procAmp;
  for (std::uint32_t item : kProcAmpOrder) procAmp.push_back(ranged(item, true, *FindProcAmpItem(item)));
  return {
      {PROPSETID_VIDCAP_CAMERACONTROL, std::move(cameraControl)},
      {PROPSETID_VIDCAP_VIDEOPROCAMP, std::move(procAmp)},
      {PROPSETID_INTEL_CUSTOM_PROP, {plain(0, true, false)}},
      {PROPSETID_VIDCAP_VIDEOCONTROL,
       {plain(kVideoControlCaps, true, false, 32, 32), plain(kVideoControlActualFrameRate, true, false, 56, 56),
        plain(kVideoControlFrameRates, true, false, 40, 16), plain(kVideoControlMode, true, true, 32, 32)}},
      {PROPSETID_VIDCAP_VIDEOCOMPRESSION,
       {plain(kCompressionGetInfo, true, false, 48, 48), plain(kCompressionQuality, true, true, 32, 32)}},
  };
}

}  // namespace zentrax
