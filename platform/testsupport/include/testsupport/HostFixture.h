#pragma once
// A device host for a Windows test: started for one simulated camera from the program folder,
// with stored settings of its own, answered before the test goes on, and ended after it (by its
// quit command, else killed).
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/client/DeviceClient.h"

namespace testsupport {

struct HostOptions {
  std::uint32_t camera = 1;
  std::uint16_t product = 0x0301;
  int speed = 1;
  bool unplugged = false;
  // Plugged under the system's class driver ("usbvideo") until the family's driver is bound.
  bool classDriver = false;
  // The camera's friendly name among the video input devices; empty: the family's.
  std::wstring name;
  // The key under HKEY_LOCAL_MACHINE that keeps the camera's stored settings (the driver's
  // CurrentSetting and DefaultSetting), begun as a copy of the family's; a test that gives one
  // removes it itself. Empty: a key of this host's own, removed when it ends, so that what one
  // test's camera saves reaches no other test.
  std::wstring settingsKey;
  // The family of the product id (the host runs the family's driver).
  devicehost::CameraFamily family = devicehost::CameraFamily::Zentra3;
};

// The key under HKEY_LOCAL_MACHINE below which the tests' hosts keep their stored settings.
inline constexpr wchar_t kHostSettingsRoot[] = L"SOFTWARE\\Corvane\\DeviceHostTests";

class RunningHost {
 public:
  // Starts DeviceHost.exe and waits (at most 20 s) until it answers; Started() says whether it
  // did.
  explicit RunningHost(const HostOptions& options = {});
  ~RunningHost();
  RunningHost(const RunningHost&) = delete;
  RunningHost& operator=(const RunningHost&) = delete;

  bool Started() const { return started_; }
  // The device path of the host's camera.
  std::wstring DevicePath() const;
  DWORD ProcessId() const { return process_.dwProcessId; }
  // What the host says of its camera and stream; all false and empty when it does not answer.
  devicehost::HostStatus Status() const;
  // Frames of the camera in the format (a stream's format as the host reports it, asked at the
  // camera's fastest rate), read from a stream of the caller's own until `distinct` different
  // ones were seen or 20 s passed;
  // the camera's stream must be free. The frames' bytes as the driver delivered them.
  std::vector<std::vector<std::uint8_t>> DistinctFrames(const std::vector<std::uint8_t>& format,
                                                        std::size_t distinct) const;
  // Ends the host as a crash would (no unplug, no unregistering).
  void Kill();
  // Asks the host to quit and waits for it; false when it had to be killed.
  bool Stop();

 private:
  HostOptions options_;
  bool ownSettings_ = false;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

}  // namespace testsupport
