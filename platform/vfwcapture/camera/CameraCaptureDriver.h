#pragma once
// The installed capture driver: the first camera among the video input devices, read through
// its device host; a thread of its own keeps the newest frame for the capture window.
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/devicehost/client/DeviceClient.h"
#include "platform/vfwcapture/CaptureDriver.h"

namespace vfwcapture {

class CameraCaptureDriver final : public ICaptureDriver {
 public:
  // The driver on the first camera that a device host serves; null when there is none.
  static CameraCaptureDriver* OpenFirstCamera();

  void Release() override;
  bool HasDialog(DriverDialog dialog) override;
  bool ShowDialog(DriverDialog dialog, HWND parent) override;
  bool GetFormat(BITMAPINFOHEADER& format) override;
  bool Start() override;
  void Stop() override;
  GrabResult Grab(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& used,
                  DWORD timeoutMs) override;

 private:
  CameraCaptureDriver() = default;
  ~CameraCaptureDriver();
  bool Open(const std::wstring& devicePath);
  void ReadFrames();

  devicehost::DeviceClient client_;
  std::vector<std::uint8_t> dataFormat_;  // the stream's format as the driver's intersection made it
  BITMAPINFOHEADER header_{};
  bool started_ = false;  // the capture window's thread only
  std::thread reader_;

  std::mutex frameLock_;
  std::condition_variable frameCame_;
  std::vector<std::uint8_t> newest_;  // frameLock_
  std::uint32_t newestUsed_ = 0;      // frameLock_
  std::uint64_t newestNumber_ = 0;    // frameLock_: frames kept since the stream started
  std::uint64_t grabbedNumber_ = 0;   // frameLock_
  bool lost_ = false;                 // frameLock_: the camera or its host is gone
  bool stopping_ = false;             // frameLock_
};

}  // namespace vfwcapture
