/*
 * Carries the chip port's register reads and writes over a camera device's vendor requests, using
 * the request codes defined here.
 */
#pragma once
// Chip register access over the framework's vendor requests.
#include "drivers/zentra3/chip_port.h"
#include "drivers/zentra3/framework/usb_camera_device.h"

namespace zentrax {

constexpr std::uint8_t kVendorReadRegister = 0x0D;
constexpr std::uint8_t kVendorWriteRegister = 0x0E;
constexpr std::uint8_t kVendorCustomRead = 0x03;
// Goes where register reads pass the register number; it equals kVendorWriteRegister but is no
// request code.
constexpr std::uint16_t kCustomReadIndex = 0x0E;

class UsbChipPort final : public ChipPort {
 public:
  explicit UsbChipPort(usbcamera::UsbCameraDevice& device) : device_(device) {}
  kernel::NTSTATUS ReadRegister(std::uint8_t reg, std::uint8_t& value) override;
  kernel::NTSTATUS ReadRegisterNow(std::uint8_t reg, std::uint8_t& value) override;
  kernel::NTSTATUS WriteRegister(std::uint8_t reg, std::uint8_t value) override;
  kernel::NTSTATUS CustomRead(std::uint16_t& word) override;

 private:
  // Held by reference, so the device must outlive this port.
  usbcamera::UsbCameraDevice& device_;
};

}  // namespace zentrax
