#pragma once
// The chip families whose drivers share this code, for the rules in which they differ.

namespace usbcamera {

enum class CameraFamily {
  Zentra3,
  Zentra5,
};

}  // namespace usbcamera
