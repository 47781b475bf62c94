/*
 * Serves Zentra3 cameras through the shared adapter: the driver's factory makes a Zentra3Device
 * over the one DriverState the cameras share, and that device answers property requests from its
 * controls and clears two Capture values when the stream closes.
 */
#include "drivers/zentra3/zentra3_driver.h"

#include <new>

#include "drivers/zentra3/property_requests.h"

namespace zentrax {

using namespace kernel;

std::vector<stream::PropertySet> Zentra3Device::PropertySets() { return DevicePropertySets(driver_.controls.defaults); }

NTSTATUS Zentra3Device::HandleProperty(const stream::PropertyRequest& request, bool set, std::uint32_t& returned) {
  kernel::WaitGuard hold(camera.Controls().Lock());
  return HandleDeviceProperty(camera.Controls(), request, set, camera.StreamOpen(), returned);
}

void Zentra3Device::StreamClosed() {
  SettingsStore& settings = camera.Settings();
  settings.WriteDword(SettingsKey::Capture, 0, value::SnapShotStatus, 0);
  settings.WriteDword(SettingsKey::Capture, 0, value::ImgEffDlgStatus, 0);
}

Zentra3Driver::Zentra3Driver(CameraPartsFactory parts)
    : parts_(std::move(parts)),
      adapter_([this]() -> std::unique_ptr<usbcamera::AdapterCamera> {
        // A failed allocation gives an empty pointer here instead of an exception.
        return std::unique_ptr<Zentra3Device>(new (std::nothrow) Zentra3Device(state_, parts_));
      }) {}

}  // namespace zentrax
