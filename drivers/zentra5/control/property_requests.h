#pragma once
// Property requests of a Zentra5 camera, by set: each structure is checked for size before use
// and handed to the camera's controls.
#include <cstdint>
#include <vector>

#include "drivers/zentra5/control/camera_controls.h"
#include "kernel/stream.h"

namespace zentra5 {

// Answers a get or set of a device property; `returned` is the byte count written to the data
// buffer. Items and sets the driver does not serve answer STATUS_NOT_SUPPORTED. Runs with the
// controls' lock held.
kernel::NTSTATUS HandleDeviceProperty(CameraControls& controls, const kernel::stream::PropertyRequest& request,
                                      bool set, bool streamOpen, std::uint32_t& returned);

// The property sets with their items, ranges and live defaults, in registration order.
std::vector<kernel::stream::PropertySet> DevicePropertySets(const Defaults& defaults);

}  // namespace zentra5
