#pragma once
// A device host for a Windows test: started for one simulated camera from the program folder,
// answered before the test goes on, and ended after it (by its quit command, else killed).
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/devicehost/client/CameraFamilies.h"

namespace testsupport {

struct HostOptions {
  std::uint32_t camera = 1;
  std::uint16_t product = 0x0301;
  int speed = 1;
  bool unplugged = false;
};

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
  // Ends the host as a crash would (no unplug, no unregistering).
  void Kill();
  // Asks the host to quit and waits for it; false when it had to be killed.
  bool Stop();

 private:
  HostOptions options_;
  PROCESS_INFORMATION process_{};
  bool started_ = false;
};

}  // namespace testsupport
