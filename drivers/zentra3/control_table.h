#pragma once
// The camera's ten ranged controls, one row each, and the camera-control items that are
// requests rather than controls. The setter, the getters, the property sets and the stored
// settings all read these rows.
#include <cstdint>
#include <span>
#include <string_view>

#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/control_contract.h"

namespace zentrax {

// How a new value of a control takes effect.
enum class ControlApply {
  ColourMatrix,     // stored; the colour matrix is programmed again
  GammaUpload,      // stored; the gamma curves are uploaded again
  EdgeEnhancement,  // stored; the edge enhancement is programmed again
  WhiteBalance,     // automatic, or manual gains worked out from the temperature
  Exposure,         // automatic (the value becomes the default), or a manual exposure step
  ImageQuality,     // any value; the chip's quality step is 15 - value
  Zoom,             // the factor clamped to 0..100; the zoom window and pan offsets follow
};

// A property set that has no item for a control.
constexpr std::uint32_t kNoItem = 0xFFFFFFFF;

struct ControlRow {
  InternalControl id;
  std::uint32_t cameraControlItem;  // or kNoItem; always settable there
  bool cameraControlGet;            // the camera-control set also answers a get of it
  std::uint32_t procAmpItem;        // or kNoItem; get and set there
  ControlRange range;               // what GetRange reports
  bool refusesOutOfRange;           // a set outside the range: STATUS_INVALID_PARAMETER
  std::int32_t ControlDefaults::*defaultValue;
  std::u16string_view defaultName;  // in DefaultSetting\<sensor code>: the default
  std::u16string_view storedName;   // in CurrentSetting (and DefaultSetting on a save): the value
  std::u16string_view autoName;     // in CurrentSetting: the automatic flag; empty when manual only
  bool clampedWhenStored;           // a stored value is clamped into the range rather than refused
  std::int32_t ControlState::*field;  // where the value is kept
  bool ControlState::*automatic;      // the automatic flag; null when manual only
  ControlApply apply;
};

// In the order the stored settings are applied and saved.
inline constexpr ControlRow kControls[] = {
    {kCtlContrast, kNoItem, false, kProcAmpContrast, {0, 99, 1}, true,
     &ControlDefaults::contrast, value::Contrast, value::Contrast, {}, false,
     &ControlState::contrast, nullptr, ControlApply::ColourMatrix},
    {kCtlBrightness, kNoItem, false, kProcAmpBrightness, {0, 99, 1}, true,
     &ControlDefaults::brightness, value::Brightness, value::Brightness, {}, true,
     &ControlState::brightness, nullptr, ControlApply::ColourMatrix},
    {kCtlGamma, kNoItem, false, kProcAmpGamma, {0, 30, 1}, true,
     &ControlDefaults::gamma, value::Gamma, value::Gamma, {}, false,
     &ControlState::gamma, nullptr, ControlApply::GammaUpload},
    {kCtlHue, kCamHue, false, kProcAmpHue, {0, 99, 1}, true,
     &ControlDefaults::hue, value::Hue, value::Hue, {}, true,
     &ControlState::hue, nullptr, ControlApply::ColourMatrix},
    {kCtlSaturation, kCamSaturation, false, kProcAmpSaturation, {0, 99, 1}, true,
     &ControlDefaults::saturation, value::Saturation, value::Saturation, {}, false,
     &ControlState::saturation, nullptr, ControlApply::ColourMatrix},
    {kCtlSharpness, kCamSharpness, false, kProcAmpSharpness, {0, 15, 1}, true,
     &ControlDefaults::sharpness, value::Sharpness, value::Sharpness, {}, false,
     &ControlState::sharpness, nullptr, ControlApply::EdgeEnhancement},
    // A get reports the value last set, whichever mode it was set in.
    {kCtlExposure, kCamExposure, true, kNoItem, {0, 99, 1}, true,
     &ControlDefaults::exposure, value::ExposureDefault, value::Exposure, value::AutoExposure, false,
     &ControlState::reportedExposure, &ControlState::autoExposure, ControlApply::Exposure},
    {kCtlWhiteBalance, kCamWhiteBalance, false, kProcAmpWhiteBalance, {2000, 12000, 500}, true,
     &ControlDefaults::whiteBalance, value::WhiteBalance, value::WhiteBalance, value::AutoWhiteBalance, false,
     &ControlState::whiteBalance, &ControlState::autoWhiteBalance, ControlApply::WhiteBalance},
    // The field keeps the chip's step; a get reports 15 - step.
    {kCtlImageQuality, kCamImageQuality, true, kNoItem, {0, 15, 1}, false,
     &ControlDefaults::quality, value::Quality, value::ImageQuality, value::AutoImageQuality, false,
     &ControlState::qualityStep, &ControlState::autoQuality, ControlApply::ImageQuality},
    // Advertised as 0..99 but set as 0..100: the setter clamps instead of refusing.
    {kCtlZoom, kCamZoom, true, kNoItem, {0, 99, 1}, false,
     &ControlDefaults::zoom, value::Zoom, value::Zoom, value::AutoZoom, false,
     &ControlState::zoom, &ControlState::autoZoom, ControlApply::Zoom},
};

// The row of an internal id, of a camera-control item or of a proc-amp item; null when none.
const ControlRow* FindControl(std::uint32_t internalId);
const ControlRow* FindCameraControlItem(std::uint32_t item);
const ControlRow* FindProcAmpItem(std::uint32_t item);

// Camera-control items that are requests to the camera rather than controls with a value.
struct CameraRequestItem {
  CameraControlId id;
  bool get;
  bool set;
};
inline constexpr CameraRequestItem kCameraRequests[] = {
    {kCamGammaCurve, false, false},  // carries a caller address: not served
    {kCamWriteRegister, false, true},
    {kCamGammaTables, false, true},  // only the restore of the default curves is served
    {kCamReadRegister, true, false},
    {kCamCmdChannel, false, true},
    {kCamQuerySensor, true, false},
    {kCamFrameCount, true, false},
    {kCamQueryAudio, true, false},
};

// The items of the two sets in the order they are registered.
inline constexpr std::uint32_t kCameraControlOrder[] = {
    kCamZoom, kCamExposure, kCamHue, kCamSaturation, kCamSharpness, kCamGammaCurve, kCamImageQuality,
    kCamWhiteBalance, kCamWriteRegister, kCamGammaTables, kCamReadRegister, kCamCmdChannel,
    kCamQuerySensor, kCamFrameCount, kCamQueryAudio};
inline constexpr std::uint32_t kProcAmpOrder[] = {
    kProcAmpBrightness, kProcAmpContrast, kProcAmpGamma, kProcAmpHue, kProcAmpSaturation,
    kProcAmpSharpness, kProcAmpWhiteBalance};

}  // namespace zentrax
