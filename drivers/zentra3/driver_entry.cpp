// The driver DLL's entry, which the device host calls once after loading it.
#include "drivers/zentra3/zentra3_driver.h"
#include "drivers/zentra3/camera_parts.h"

namespace {

zentrax::Zentra3Driver& TheDriver() {
  static zentrax::Zentra3Driver driver(&zentrax::MakeCameraParts);
  return driver;
}

}  // namespace

extern "C" kernel::NTSTATUS DriverEntry(kernel::stream::DriverObject* driver) {
  if (!driver) return kernel::STATUS_INVALID_PARAMETER;
  return TheDriver().DriverEntry(*driver);
}
