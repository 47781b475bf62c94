#pragma once
// The camera's stored settings: reading every stored value into the camera's state, and saving
// the controls and status values back, in the keys of the Zentra3 family.
#include <cstdint>
#include <string_view>

#include "drivers/usbcamera/device/stored_settings.h"
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/settings_store.h"
#include "kernel/status.h"

namespace zentrax {

using usbcamera::ParseStoredOffset;

// Reads the stored values of CurrentSetting, Capture and DefaultSetting\<sensor code> into the
// camera's state and the driver's defaults table (ReadSettingFromRegistry). A missing DWORD
// reads 0, a missing offset "0". Runs with the controls' lock held.
void ReadStoredSettings(SettingsStore& settings, CameraControls& controls, ControlDefaults& defaults);

// Saves into CurrentSetting or DefaultSetting\<sensor code> (SaveControlsToRegistry): the ten
// controls with ApplyRegistryValues once the stored controls have been applied, then always the
// fourteen status values. Answers the status of the last control written (success when none
// was). Runs with the controls' lock held.
kernel::NTSTATUS SaveControls(SettingsStore& settings, CameraControls& controls, SaveTarget target, bool applied);

// The code chip register 0xFA takes for an AudioSpeed (values above 4 count as 4).
std::uint8_t AudioSpeedCode(std::uint32_t speed);

}  // namespace zentrax
