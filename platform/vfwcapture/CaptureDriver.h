#pragma once
// The contract between the capture window (our avicap32.dll) and a capture driver DLL: the
// DLL named by the Drivers32 value "msvideo" exports OpenCaptureDriver, which opens the
// driver's device and hands back this interface.
#include <windows.h>

#include <cstdint>

namespace vfwcapture {

enum class DriverDialog : std::uint32_t { Source = 1, Format = 2, Display = 3 };

enum class GrabResult : std::uint32_t {
  Frame = 0,    // a frame newer than the last one grabbed was copied
  NoFrame = 1,  // none came in the time given
  Failed = 2,   // the device is gone or broken; no frame will come
};

// Called by the capture window with its own lock held, so from one thread at a time; a driver
// that works on threads of its own guards what they share.
class ICaptureDriver {
 public:
  // Closes the device and frees the driver.
  virtual void Release() = 0;
  virtual bool HasDialog(DriverDialog dialog) = 0;
  // Shows the dialog modally over `parent`; true when the person confirmed it. It may change
  // the format, which the capture window reads again afterwards.
  virtual bool ShowDialog(DriverDialog dialog, HWND parent) = 0;
  // The format of the frames Grab delivers (uncompressed, bottom row first).
  virtual bool GetFormat(BITMAPINFOHEADER& format) = 0;
  // Starts and stops the stream of frames; Grab starts it when needed.
  virtual bool Start() = 0;
  virtual void Stop() = 0;
  // Copies the newest frame, when one newer than the last grabbed comes within `timeoutMs`,
  // into `buffer` (`size` bytes); `used` is its length.
  virtual GrabResult Grab(std::uint8_t* buffer, std::uint32_t size, std::uint32_t& used,
                          DWORD timeoutMs) = 0;

 protected:
  ~ICaptureDriver() = default;
};

// The export a driver DLL gives: opens its first device; null when there is none.
using OpenCaptureDriverFn = ICaptureDriver* (*)();
inline constexpr char kOpenCaptureDriverExport[] = "OpenCaptureDriver";

}  // namespace vfwcapture
