#pragma once
// Test support: a camera layer for the camera framework that configures the first pipe as the
// video data pipe and lets every other routine succeed doing nothing. Tests override what they
// watch.
#include <cstdint>
#include <span>
#include <vector>

#include "drivers/usbcamera/device/camera_callbacks.h"

namespace usbcamera::testing {

class QuietCamera : public CameraCallbacks {
 public:
  kernel::NTSTATUS Configure(kernel::usb::InterfaceInformation* interface, const kernel::usb::DeviceDescriptor*,
                             std::vector<std::uint16_t>& pipeConfiguration) override {
    if (interface == nullptr) return kernel::STATUS_SUCCESS;
    pipeConfiguration.assign(interface->Pipes.size(), 0);
    if (!pipeConfiguration.empty()) pipeConfiguration[0] = kVideoDataPipe;
    return kernel::STATUS_SUCCESS;
  }
  kernel::NTSTATUS Initialize() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS Uninitialize() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS AllocateBandwidth(std::span<const std::uint8_t>, std::uint32_t&) override {
    return kernel::STATUS_SUCCESS;
  }
  kernel::NTSTATUS FreeBandwidth() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS StartCapture() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS StopCapture() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS SaveState() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS RestoreState() override { return kernel::STATUS_SUCCESS; }
  kernel::NTSTATUS StartButtons() override { return kernel::STATUS_SUCCESS; }
  void StopButtons() override {}
  void ReportDeviceReady(bool) override {}
  void ReportStreamOpen(bool) override {}

 private:
  // Data pipe (high byte 1) of the video stream (low byte 1).
  static constexpr std::uint16_t kVideoDataPipe = 0x0101;
};

}  // namespace usbcamera::testing
