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
  returned = 0;
  if (request.Set == PROPSETID_VIDCAP_VIDEOPROCAMP) {
    return usbcamera::ControlPropertyRequest(controls, request, set, true, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_CAMERACONTROL) {
    return usbcamera::ControlPropertyRequest(controls, request, set, false, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_VIDEOCONTROL) {
    return usbcamera::VideoControlPropertyRequest(request, set, streamOpen, kFrameRate, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_VIDEOCOMPRESSION) {
    return usbcamera::CompressionPropertyRequest(controls, request, set, returned);
  }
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
