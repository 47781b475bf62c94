#pragma once
// What plug and play records for a plugged camera, as Windows would: its device instance under
// Enum\USB (`USB\VID_vvvv&PID_pppp&MI_00\<instance>` with Service, ConfigFlags and, while the
// camera is present, a volatile Control subkey) and its KSCATEGORY_CAPTURE interface, enabled
// while present. The interface's path opens: a link in the object namespace, which lives as long
// as this host, leads it to the host's pipe.
#include <windows.h>
#include <setupapi.h>

#include <string>

#include "platform/devicehost/client/CameraFamilies.h"

namespace devicehost {

class PnpRegistration {
 public:
  explicit PnpRegistration(CameraAddress camera);
  ~PnpRegistration();
  PnpRegistration(const PnpRegistration&) = delete;
  PnpRegistration& operator=(const PnpRegistration&) = delete;

  // Registers the device bound to `service` (the family's driver or the class driver) and
  // enables its capture interface.
  void Arrived(const std::wstring& service, const std::wstring& description);
  // Disables and removes the interface and the instance's Control subkey; the instance stays,
  // as Windows keeps a device it has seen.
  void Removed();

  // Clears what a host of this camera that ended without an unplug left marked as present.
  void ClearLeftovers();

  // `USB\VID_2E1A&PID_0501&MI_00\Zentra5.1`
  static std::wstring InstanceId(const CameraAddress& camera);
  // The interface's device path, as SetupAPI reports it; empty until registered.
  const std::wstring& InterfacePath() const { return interfacePath_; }

 private:
  void LinkPathToPipe();
  void Unlink();

  const CameraAddress camera_;
  HDEVINFO set_ = INVALID_HANDLE_VALUE;
  SP_DEVICE_INTERFACE_DATA interface_{};
  std::wstring interfacePath_;
  HANDLE linkFolder_ = nullptr;
  HANDLE link_ = nullptr;
};

}  // namespace devicehost
