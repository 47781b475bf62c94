/*
 * Ties the camera model to the bus device, shuts down before the model is destroyed, and keeps
 * status transfers pending.
 */
#include "sim/zentra5/usb_camera.h"

namespace sim::zentra5 {

using kernel::usb::UsbStatus;

UsbCamera::UsbCamera(CameraIdentity identity) : BusDevice(model_), model_(identity) {}

UsbCamera::~UsbCamera() { Shutdown(); }

sim::usb::Answer UsbCamera::Model::Transfer(std::uint8_t endpoint, std::span<std::uint8_t>) {
  if (endpoint == kStatusEndpoint) return {UsbStatus::Pending, 0};
  return {UsbStatus::Stall, 0};
}

}  // namespace sim::zentra5
