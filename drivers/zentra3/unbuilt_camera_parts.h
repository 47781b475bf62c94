#pragma once
// The camera parts the driver runs with while the overlay code of the camera layer is not part
// of it: those control changes are kept without reaching the picture.
#include "drivers/zentra3/zentra3_driver.h"

namespace zentrax {

CameraParts MakeUnbuiltCameraParts(Zentra3Camera& camera);

}  // namespace zentrax
