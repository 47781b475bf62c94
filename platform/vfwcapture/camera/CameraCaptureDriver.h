#pragma once
// The installed capture driver: the first camera among the video input devices, read through
// its device host; a thread of its own keeps the newest frame for the capture window. Its
// dialogs are the camera's capture filter's property pages: the filter's own (video source)
// and its capture pin's format page (video format).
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
  // Takes the camera's format of this size (0 x 0: its first) at this frame interval (0: the
  // driver's own), restarting a running stream in it; false, and the format unchanged, when
  // the camera has none such.
  bool UseFormat(std::int32_t width, std::int32_t height, std::int64_t frameInterval);
  void ReadFrames();

  std::wstring devicePath_;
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
