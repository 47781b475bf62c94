/*
 * Each register access becomes one vendor request on the camera device, and a failed request's
 * status goes back to the caller unchanged. Reads store their result only after the full byte
 * count has arrived; a short answer gives STATUS_DEVICE_DATA_ERROR instead.
 */
#include "drivers/zentra3/usb_chip_port.h"

#include "kernel/clock.h"

namespace zentrax {

using namespace kernel;

namespace {
// Every register read waits this long before it is sent, as the chip needs.
constexpr Duration kReadPause = Milliseconds(4);
}  // namespace

// Blocks for the pause first; ReadRegisterNow sends the request at once.
NTSTATUS UsbChipPort::ReadRegister(std::uint8_t reg, std::uint8_t& value) {
  Delay(kReadPause);
  return ReadRegisterNow(reg, value);
}

NTSTATUS UsbChipPort::ReadRegisterNow(std::uint8_t reg, std::uint8_t& value) {
  std::uint8_t byte = 0;
  std::uint32_t transferred = 0;
  const NTSTATUS status = device_.VendorRequest(kVendorReadRegister, 0, reg, {&byte, 1}, true, &transferred);
  if (!NT_SUCCESS(status)) return status;
  if (transferred != 1) return STATUS_DEVICE_DATA_ERROR;
  value = byte;
  return STATUS_SUCCESS;
}

// The value travels as a request argument, so the data buffer is empty.
NTSTATUS UsbChipPort::WriteRegister(std::uint8_t reg, std::uint8_t value) {
  return device_.VendorRequest(kVendorWriteRegister, value, reg, {}, false);
}

NTSTATUS UsbChipPort::CustomRead(std::uint16_t& word) {
  std::uint8_t bytes[2] = {};
  std::uint32_t transferred = 0;
  const NTSTATUS status = device_.VendorRequest(kVendorCustomRead, 0, kCustomReadIndex, bytes, true, &transferred);
  if (!NT_SUCCESS(status)) return status;
  if (transferred != 2) return STATUS_DEVICE_DATA_ERROR;
  // Low byte first: 0x34 then 0x12 gives 0x1234.
  word = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  return STATUS_SUCCESS;
}

}  // namespace zentrax
