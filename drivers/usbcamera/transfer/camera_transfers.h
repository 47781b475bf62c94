#pragma once
// The framework's control and bulk transfers for the camera layer: vendor requests to the chip,
// bulk commands on the selected interface's bulk pipes, and the microphone's unmute request.
// Called at passive level they run at once; called at dispatch level (from completion routines
// and DPCs) they are deferred to a system work item and answer STATUS_PENDING, so that the
// synchronous USB request only ever runs at passive level.
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>

#include "drivers/usbcamera/device/usb_camera_device.h"
#include "kernel/sync.h"

namespace usbcamera {

// Runs once with the request's status and the bytes transferred.
using TransferCompletion = std::function<void(kernel::NTSTATUS, std::uint32_t)>;

class CameraTransfers final {
 public:
  explicit CameraTransfers(UsbCameraDevice& device) : device_(device) {}
  // Waits for deferred requests still queued.
  ~CameraTransfers();
  CameraTransfers(const CameraTransfers&) = delete;
  CameraTransfers& operator=(const CameraTransfers&) = delete;

  // A vendor request to the device (in: data from the camera). `transferred` is filled when
  // the request ran at once. A deferred request with direction in writes into `data` when it
  // completes: the caller keeps `data` valid until its completion routine has run.
  kernel::NTSTATUS VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                 std::span<std::uint8_t> data, bool in,
                                 std::uint32_t* transferred = nullptr,
                                 TransferCompletion completion = {});

  // One transfer on the bulk output pipe (out) or bulk input pipe (in, short transfers
  // accepted), deferred like a vendor request.
  kernel::NTSTATUS BulkCommand(std::span<std::uint8_t> buffer, bool in,
                               std::uint32_t* transferred = nullptr,
                               TransferCompletion completion = {});

  // The microphone function's unmute (SET_CUR of the mute control, value 0): only at passive
  // level and only for a camera that has the function. Its result is not used.
  void UnmuteMicrophone(bool hasMicrophone);

  // Deferred requests not yet finished.
  int Deferred() const { return deferred_.load(); }

 private:
  kernel::NTSTATUS RunVendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                    std::span<std::uint8_t> data, bool in, std::uint32_t& transferred);
  kernel::NTSTATUS RunBulk(std::span<std::uint8_t> buffer, bool in, std::uint32_t& transferred);
  kernel::NTSTATUS Defer(std::function<void()> work);

  UsbCameraDevice& device_;
  std::atomic<int> deferred_{0};
  kernel::Event idle_{kernel::EventType::Notification, true};  // no deferred request queued
};

}  // namespace usbcamera
