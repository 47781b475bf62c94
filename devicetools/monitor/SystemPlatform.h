#pragma once
// The monitor's platform on the real system: the registry, DirectShow's video input devices and
// the bound capture filter, programs, windows, the notification area and the audio endpoints.
#include <windows.h>
#include <dshow.h>

#include <vector>

#include "devicetools/monitor/MonitorFamily.h"
#include "devicetools/monitor/MonitorPlatform.h"

namespace plugwatch {

// The tray icon's id and callback message.
constexpr UINT kTrayIconId = 1001;
constexpr UINT WM_TRAY_CALLBACK = WM_APP + 0x64;

class SystemPlatform : public MonitorPlatform {
 public:
  explicit SystemPlatform(const MonitorFamily& family);
  ~SystemPlatform() override;
  SystemPlatform(const SystemPlatform&) = delete;
  SystemPlatform& operator=(const SystemPlatform&) = delete;

  // The window and the two icons of the tray.
  void SetTrayOwner(HWND window, HICON readyIcon, HICON removedIcon);

  DWORD CaptureDword(const wchar_t* name) override;
  std::optional<std::wstring> CaptureText(const wchar_t* name, DWORD maxBytes) override;
  DWORD UserDword(const wchar_t* name) override;
  std::optional<std::vector<std::wstring>> VideoInputNames() override;
  bool BindCamera(std::size_t index) override;
  void ReleaseCamera() override;
  bool CameraBound() const override { return filter_ != nullptr; }
  bool HasCameraControl() override;
  HRESULT SetCameraControl(long id, long value, long flags) override;
  HRESULT GetCameraControl(long id, long& value) override;
  bool ShowPropertyFrame(const CLSID& page) override;
  bool TopLevelWindowExists(const wchar_t* className) override;
  std::wstring WindowsFolder() override;
  bool StartProgram(const std::wstring& path) override;
  void Pause(DWORD milliseconds) override;
  void NotifyTray(TrayCommand command, bool ready, const std::wstring& tip, const std::wstring& balloon) override;
  void SystemVersion(DWORD& major, DWORD& minor) override;
  std::optional<std::vector<AudioEndpoint>> CaptureEndpoints() override;
  bool WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override;
  bool ProbeCameraInterface() override;
  void RepairDriver() override;

 private:
  void ForgetMonikers();

  std::wstring captureKey_;
  std::wstring userKey_;
  HWND trayWindow_ = nullptr;
  HICON readyIcon_ = nullptr;
  HICON removedIcon_ = nullptr;
  std::vector<IMoniker*> monikers_;  // of the last enumeration
  IMoniker* moniker_ = nullptr;      // of the bound filter
  IBaseFilter* filter_ = nullptr;
};

}  // namespace plugwatch
