/*
 * Ties the Zentra5 camera to the shared adapter: the constructor gives the adapter a factory for
 * devices, and each device passes property requests and stream closing on to its camera's controls
 * and settings.
 */
#include "drivers/zentra5/driver/zentra5_driver.h"

#include <new>

#include "drivers/zentra5/camera/stream_formats.h"
#include "drivers/zentra5/control/property_requests.h"

namespace zentra5 {

using namespace kernel;

const usbcamera::FormatList& Zentra5Device::OfferedFormats() { return zentra5::OfferedFormats(); }

std::vector<stream::PropertySet> Zentra5Device::PropertySets() { return DevicePropertySets(driver_.controls.defaults); }

NTSTATUS Zentra5Device::HandleProperty(const stream::PropertyRequest& request, bool set, std::uint32_t& returned) {
  // The guard lives until the handler has returned, so property requests to one camera run one
  // after another.
  kernel::WaitGuard hold(camera.Controls().Lock());
  return HandleDeviceProperty(camera.Controls(), request, set, camera.StreamOpen(), returned);
}

void Zentra5Device::StreamClosed() {
  Settings& settings = camera.Store();
  settings.WriteDword(Key::Capture, value::SnapShotStatus, 0);
  settings.WriteDword(Key::Capture, value::ImgEffDlgStatus, 0);
}

Zentra5Driver::Zentra5Driver(MakePictures pictures)
    : pictures_(std::move(pictures)),
      adapter_([this]() -> std::unique_ptr<usbcamera::AdapterCamera> {
        // A failed allocation gives an empty pointer, not an exception.
        return std::unique_ptr<Zentra5Device>(new (std::nothrow) Zentra5Device(state_, pictures_));
      }) {}

Zentra5Device* Zentra5Driver::DeviceOf(void* deviceExtension) {
  usbcamera::AdapterDevice* device = usbcamera::CameraAdapter::DeviceOf(deviceExtension);
  // The cast holds because the factory above makes nothing but Zentra5Device; an empty camera
  // pointer stays null through it.
  return device ? static_cast<Zentra5Device*>(device->camera.get()) : nullptr;
}

}  // namespace zentra5
