#pragma once
// Property requests of the device, by set: the byte structures of each set are checked for
// size before use and handed to the camera's controls.
#include "drivers/zentra3/camera_controls.h"
#include "kernel/stream.h"

namespace zentrax {

// The custom set {84C884F1-AE84-4AAD-9F4A-C922DCFA1764}.
inline constexpr kernel::ks::Guid PROPSETID_INTEL_CUSTOM_PROP = {
    0x84C884F1, 0xAE84, 0x4AAD, {0x9F, 0x4A, 0xC9, 0x22, 0xDC, 0xFA, 0x17, 0x64}};

// Answers a get or set of a device property; `returned` is the byte count written to the data
// buffer. Sets the driver does not serve answer STATUS_NOT_SUPPORTED.
kernel::NTSTATUS HandleDeviceProperty(CameraControls& controls, const kernel::stream::PropertyRequest& request,
                                      bool set, bool streamOpen, std::uint32_t& returned);

// The five property sets with their items, ranges and live defaults, in registration order.
std::vector<kernel::stream::PropertySet> DevicePropertySets(const ControlDefaults& defaults);

}  // namespace zentrax
