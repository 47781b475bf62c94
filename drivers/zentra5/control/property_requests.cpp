/*
 * Ties this camera to the property handling shared by the usbcamera family. A request goes
 * straight to the shared handler together with the camera's controls and a fixed frame-rate
 * answer, and the handler's status comes back unchanged. The table of sets separately declares
 * which items can be read or set, with their ranges and defaults.
 */
#include "drivers/zentra5/control/property_requests.h"

#include "drivers/usbcamera/device/property_requests.h"

namespace zentra5 {

using namespace kernel;
using namespace kernel::ks;
using namespace kernel::stream;

namespace {

// The actual frame rate is not measured: both figures are the one frame interval offered.
constexpr usbcamera::FrameRateAnswer kFrameRate{333'333, 333'333, std::nullopt};

}  // namespace

NTSTATUS HandleDeviceProperty(CameraControls& controls, const PropertyRequest& request, bool set, bool streamOpen,
                              std::uint32_t& returned) {
  // The family's custom set is registered but not served: it answers as an unknown set.
  return usbcamera::CameraPropertyRequest(controls, request, set, streamOpen, kFrameRate, returned);
}

std::vector<PropertySet> DevicePropertySets(const Defaults& d) {
  // Each range runs from 0 to `maximum` in steps of 1. The default is passed as an address inside
  // `d`, so `d` must outlive a table that keeps it.
  auto ranged = [](std::uint32_t id, bool get, std::int32_t maximum, const std::int32_t* byDefault) {
    return usbcamera::RangedPropertyItem(id, get, SteppingRange{0, maximum, 1}, byDefault);
  };
  using usbcamera::PlainPropertyItem;
  // Hue and saturation appear in both sets, but the camera-control entries can only be set;
  // reading them goes through the proc-amp set.
  return {
      {PROPSETID_VIDCAP_CAMERACONTROL,
       {ranged(kCamZoom, true, 99, &d.zoom), ranged(kCamExposure, true, 14, &d.exposure),
        ranged(kCamHue, false, 99, &d.hue), ranged(kCamSaturation, false, 99, &d.saturation),
        ranged(kCamSharpness, false, 15, &d.sharpness), PlainPropertyItem(kCamCmdChannel, false, true),
        PlainPropertyItem(kCamQueryAudio, true, false)}},
      {PROPSETID_VIDCAP_VIDEOPROCAMP,
       {ranged(kProcAmpBrightness, true, 99, &d.brightness), ranged(kProcAmpContrast, true, 99, &d.contrast),
        ranged(kProcAmpHue, true, 99, &d.hue), ranged(kProcAmpSaturation, true, 99, &d.saturation),
        ranged(kProcAmpSharpness, true, 15, &d.sharpness), ranged(kProcAmpGamma, true, 99, &d.gamma)}},
      {PROPSETID_ZENTRA5_CUSTOM, {PlainPropertyItem(0, false, false)}},
      usbcamera::VideoControlPropertySet(),
      usbcamera::CompressionPropertySet(),
  };
}

}  // namespace zentra5
