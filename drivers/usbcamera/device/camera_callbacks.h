#pragma once
// The contract between the USB camera framework and a chip's camera layer: the routines the
// framework calls, each with the moment it calls it.
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/status.h"
#include "kernel/usb.h"

namespace usbcamera {

class CameraCallbacks {
 public:
  virtual ~CameraCallbacks() = default;

  // At device start, before the configuration is selected: adjust the interface description
  // (alternate setting, pipe transfer sizes), keep a copy of it and answer one pipe
  // configuration word per pipe (low byte: stream association 1 video, 2 still, 3 both; high
  // byte: 1 data pipe, 2 multiplexed data pipe, 4 synchronisation pipe, 8 not used).
  // Called with no interface when a failed start is undone: free the copy.
  virtual kernel::NTSTATUS Configure(kernel::usb::InterfaceInformation* interface,
                                     const kernel::usb::DeviceDescriptor* device,
                                     std::vector<std::uint16_t>& pipeConfiguration) = 0;
  // At device start, once the pipes are known.
  virtual kernel::NTSTATUS Initialize() = 0;
  // At removal and at uninitialise of the device.
  virtual kernel::NTSTATUS Uninitialize() = 0;
  // When a stream starts: reserve the bandwidth (select an alternate setting) and answer the
  // raw frame length of the open format.
  virtual kernel::NTSTATUS AllocateBandwidth(std::span<const std::uint8_t> format, std::uint32_t& rawFrameLength) = 0;
  // When the stream stops: give the bandwidth back.
  virtual kernel::NTSTATUS FreeBandwidth() = 0;
  // After the bandwidth is reserved, and after each pipe restart.
  virtual kernel::NTSTATUS StartCapture() = 0;
  // Before the bandwidth is given back, before each pipe restart and before a power-down.
  virtual kernel::NTSTATUS StopCapture() = 0;
  // Before a power-down and after a power-up.
  virtual kernel::NTSTATUS SaveState() = 0;
  virtual kernel::NTSTATUS RestoreState() = 0;

  // At the end of a device start: the camera's button thread starts. A thread that cannot be
  // started fails the start.
  virtual kernel::NTSTATUS StartButtons() = 0;
  // At uninitialise and surprise removal: the button thread is told to end and waited for.
  virtual void StopButtons() = 0;

  // Status the framework publishes for the device programs: the camera is started (true) or
  // gone (false).
  virtual void ReportDeviceReady(bool ready) = 0;
  // A capture stream was opened (true) or closed, and at device start (false).
  virtual void ReportStreamOpen(bool open) = 0;
};

}  // namespace usbcamera
