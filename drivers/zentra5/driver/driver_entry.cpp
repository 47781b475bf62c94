// The driver DLL's entry, which the device host calls once after loading it.
#include "drivers/zentra5/driver/picture_layer.h"
#include "drivers/zentra5/driver/zentra5_driver.h"

namespace {

zentra5::Zentra5Driver& TheDriver() {
  static zentra5::Zentra5Driver driver(&zentra5::MakePictureLayer);
  return driver;
}

}  // namespace

extern "C" kernel::NTSTATUS DriverEntry(kernel::stream::DriverObject* driver) {
  if (!driver) return kernel::STATUS_INVALID_PARAMETER;
  return TheDriver().DriverEntry(*driver);
}
