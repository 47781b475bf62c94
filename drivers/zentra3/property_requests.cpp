/*
 * Routes the device's property requests and describes its property sets. The custom set is
 * answered here from the camera's controls; every other set goes to the shared camera code
 * together with the fixed frame rate. The set descriptions are built from the control tables and
 * point into the defaults they are given.
 */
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
  // Both the request structure and the data buffer must hold a whole KsPropertyControl before the
  // control is asked.
  if (!ReadStructure(r.Property, in) || r.Data.size() < sizeof(KsPropertyControl)) {
    return STATUS_BUFFER_TOO_SMALL;
  }
  ControlValue value;
  const NTSTATUS status = controls.GetCustom(r.Id, value);
  if (!NT_SUCCESS(status)) return status;
  // Starting from the request returns its other fields unchanged. Of the control's answer only the
  // flags are passed on.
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
  // Cleared first, so that a refused request reports no bytes.
  returned = 0;
  if (request.Set == PROPSETID_INTEL_CUSTOM_PROP) return CustomProperty(controls, request, set, returned);
  return usbcamera::CameraPropertyRequest(controls, request, set, streamOpen, kFrameRate, returned);
}

std::vector<PropertySet> DevicePropertySets(const ControlDefaults& d) {
  auto ranged = [&](std::uint32_t id, bool get, const ControlRow& row) {
    const ControlRange& r = row.range;
    // The item receives the address of the default inside `d`, so `d` must outlive the returned
    // sets.
    return usbcamera::RangedPropertyItem(id, get, SteppingRange{r.minimum, r.maximum, r.step}, &(d.*row.defaultValue));
  };
  std::vector<PropertyItem> cameraControl;
  // An id with a row in the control table becomes a ranged item; otherwise it is looked up among
  // the plain requests, and an id found in neither adds nothing.
  for (std::uint32_t id : kCameraControlOrder) {
    if (const ControlRow* row = FindCameraControlItem(id)) {
      cameraControl.push_back(ranged(id, row->cameraControlGet, *row));
      continue;
    }
    for (const CameraRequestItem& request : kCameraRequests) {
      if (request.id == id) cameraControl.push_back(usbcamera::PlainPropertyItem(id, request.get, request.set));
    }
  }
  std::vector<PropertyItem> procAmp;
  // The result is dereferenced unchecked, so each id in kProcAmpOrder needs a row.
  for (std::uint32_t item : kProcAmpOrder) procAmp.push_back(ranged(item, true, *FindProcAmpItem(item)));
  return {
      {PROPSETID_VIDCAP_CAMERACONTROL, std::move(cameraControl)},
      {PROPSETID_VIDCAP_VIDEOPROCAMP, std::move(procAmp)},
      {PROPSETID_INTEL_CUSTOM_PROP, {usbcamera::PlainPropertyItem(0, true, false)}},
      usbcamera::VideoControlPropertySet(),
      usbcamera::CompressionPropertySet(),
  };
}

}  // namespace zentrax
