#pragma once
// What a plugged camera shows the system: its video input device (registered with the filter
// mapper under its friendly name, one instance per camera, its device path in the instance's
// key) and the device-change broadcasts of its arrival and removal; for a Zentra5 camera also
// its plug-and-play device and capture interface.
#include <windows.h>

#include <string>

#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/host/CameraHost.h"
#include "platform/devicehost/host/PnpRegistration.h"

namespace devicehost {

class DeviceRegistration final : public DeviceAnnouncer {
 public:
  // The device is registered under the friendly name given, else under the family's.
  explicit DeviceRegistration(CameraAddress camera, std::wstring friendlyName = {});

  // Registers the plug-and-play device; under the family's driver also the video input device.
  void Arrived(DriverBinding binding) override;
  // Sends DBT_DEVICEARRIVAL to every top-level window for the registered video input device.
  void TellArrival() override;
  // Unregisters them, sending DBT_DEVICEREMOVECOMPLETE for the video input device.
  void Removed() override;

  // The moniker display name of the registered device ("@device:..."), empty when unregistered.
  std::wstring DisplayName() const { return displayName_; }

  // Removes the video input devices of the family's cameras whose host is no longer running
  // (a host that ended without unplugging, for instance by being killed), the camera `own` of
  // the host about to register it among them, and tells the programs that listed them that
  // they went.
  static void ClearDeadHosts(const CameraAddress& own);
  // Clears what an earlier host of this camera that did not unplug left marked as present.
  void ClearLeftovers();
  // The name of the mutex each running host holds for its camera.
  static std::wstring HostMutexName(CameraFamily family, std::uint32_t instance);

 private:
  bool Register();
  void Unregister();
  void Broadcast(WPARAM event) const;

  const CameraAddress camera_;
  const std::wstring friendlyName_;
  std::wstring displayName_;
  PnpRegistration pnp_;
};

}  // namespace devicehost
