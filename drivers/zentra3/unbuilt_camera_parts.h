#pragma once
// The camera parts the driver runs with while the sensor set-up, gamma, exposure, colour and
// overlay code of the camera layer are not part of it: no sensor is probed (a camera counts as
// the fallback sensor code 1) and control changes are kept without reaching the picture.
#include "drivers/zentra3/zentra3_driver.h"

namespace zentrax {

CameraParts MakeUnbuiltCameraParts(Zentra3Camera& camera);

}  // namespace zentrax
