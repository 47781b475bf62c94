/*
 * Holds the COM interfaces and the registry key through which a page reaches the camera and its
 * stored settings. Connect stores the two interfaces only once it has both, so the other methods
 * find a full pair or none. A key is opened once and then read value by value, and a failed read
 * comes back empty.
 */
#include "proppages/CameraLink.h"

#include <cstdint>

#include "drivers/zentra3/control_contract.h"

namespace tunepane {

HRESULT CameraLink::Connect(IUnknown* filter) {
  if (!filter) return E_POINTER;
  // Dropping the old pair first means a failed reconnect leaves nothing of the earlier filter.
  Disconnect();
  IAMCameraControl* control = nullptr;
  IAMVideoProcAmp* procAmp = nullptr;
  if (FAILED(filter->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void**>(&control))) || !control) {
    return E_NOINTERFACE;
  }
  if (FAILED(filter->QueryInterface(IID_IAMVideoProcAmp, reinterpret_cast<void**>(&procAmp))) || !procAmp) {
    control->Release();
    return E_NOINTERFACE;
  }
  control_ = control;
  procAmp_ = procAmp;
  return S_OK;
}

void CameraLink::Disconnect() {
  if (control_) control_->Release();
  if (procAmp_) procAmp_->Release();
  control_ = nullptr;
  procAmp_ = nullptr;
}

HRESULT CameraLink::SendCommand(long subCommand, long value) const {
  if (!control_) return E_UNEXPECTED;
  return control_->Set(zentrax::kCamCmdChannel, value, subCommand);
}

bool SettingsKey::Open(const std::wstring& path) {
  Close();
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  key_ = key;
  return true;
}

void SettingsKey::Close() {
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
}

std::optional<long> SettingsKey::ReadDword(const wchar_t* name) const {
  if (!key_) return std::nullopt;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(data)) {
    return std::nullopt;
  }
  // A stored 0xFFFFFFFB comes back as -5.
  return static_cast<long>(static_cast<std::int32_t>(data));
}

}  // namespace tunepane
