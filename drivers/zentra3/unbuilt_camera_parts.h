#pragma once
// The camera parts the driver runs with while the exposure and overlay code of the camera layer
// are not part of it: those control changes are kept without reaching the sensor or the picture.
#include "drivers/zentra3/zentra3_driver.h"

namespace zentrax {

CameraParts MakeUnbuiltCameraParts(Zentra3Camera& camera);

}  // namespace zentrax
