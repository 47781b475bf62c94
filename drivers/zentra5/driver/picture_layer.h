#pragma once
// The picture layer the driver ships for each camera.
#include <memory>

#include "drivers/zentra5/camera/camera_pictures.h"
#include "drivers/zentra5/camera/zentra5_camera.h"

namespace zentra5 {

std::unique_ptr<CameraPictures> MakePictureLayer(Zentra5Camera& camera);

}  // namespace zentra5
