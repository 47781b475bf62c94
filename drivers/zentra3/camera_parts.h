#pragma once
// The camera parts the driver ships: the sensor set-up, exposure engine, colour processing and
// picture stages that carry out a camera's operations and control effects.
#include "drivers/zentra3/zentra3_driver.h"

namespace zentrax {

CameraParts MakeCameraParts(Zentra3Camera& camera);

}  // namespace zentrax
