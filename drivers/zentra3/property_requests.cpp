#include "drivers/zentra3/property_requests.h"

#include "drivers/usbcamera/device/property_requests.h"
#include "drivers/zentra3/control_table.h"

namespace zentrax {

using namespace kernel;
using namespace kernel::ks;
using namespace kernel::stream;

namespace {

// The actual frame rate is not measured; the highest is 20 frames per second. Only the video
// stream (0) has one.
constexpr usbcamera::FrameRateAnswer kFrameRate{0, 500'000, 0};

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

}  // namespace

NTSTATUS HandleDeviceProperty(CameraControls& controls, const PropertyRequest& request, bool set, bool streamOpen,
                              std::uint32_t& returned) {
  returned = 0;
  if (request.Set == PROPSETID_VIDCAP_VIDEOPROCAMP) {
    return usbcamera::ControlPropertyRequest(controls, request, set, true, returned);
  }
  if (request.Set == PROPSETID_INTEL_CUSTOM_PROP) return CustomProperty(controls, request, set, returned);
  if (request.Set == PROPSETID_VIDCAP_VIDEOCONTROL) {
    return usbcamera::VideoControlPropertyRequest(request, set, streamOpen, kFrameRate, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_CAMERACONTROL) {
    return usbcamera::ControlPropertyRequest(controls, request, set, false, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_VIDEOCOMPRESSION) {
    return usbcamera::CompressionPropertyRequest(controls, request, set, returned);
  }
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
