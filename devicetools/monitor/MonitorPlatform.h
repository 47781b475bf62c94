#pragma once
// Everything the monitor asks of the system, behind one interface: the family's registry values,
// the video input devices and the bound camera's command channel, programs and windows, the
// notification-area icon, the audio endpoints and the pause. SystemPlatform is the real one;
// tests give their own to drive the monitor's decisions.
#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plugwatch {

// A capture endpoint of the system's audio endpoint registry, as the audio-role request reads it.
struct AudioEndpoint {
  std::wstring keyName;
  std::optional<std::array<std::uint8_t, 16>> role0;  // "Role:0", when present with 16 bytes
  DWORD deviceState = 0;
  std::wstring devicePath;  // the endpoint's "{b3f8fa53-0004-438e-9003-51a46e139bfc},2" property
};

enum class TrayCommand { Add, Modify, Delete };

class MonitorPlatform {
 public:
  virtual ~MonitorPlatform() = default;

  // A DWORD of the family's Capture key; a missing key or value reads as 0.
  virtual DWORD CaptureDword(const wchar_t* name) = 0;
  // A REG_SZ of the Capture key of at most maxBytes bytes; nothing when missing or longer.
  virtual std::optional<std::wstring> CaptureText(const wchar_t* name, DWORD maxBytes) = 0;
  // A DWORD of the family's per-user key; missing reads as 0.
  virtual DWORD UserDword(const wchar_t* name) = 0;

  // The friendly names of the video input devices, in the system's order; nothing when DirectShow
  // cannot enumerate them.
  virtual std::optional<std::vector<std::wstring>> VideoInputNames() = 0;
  // Binds the capture filter of device `index` of the last enumeration; false when it fails.
  virtual bool BindCamera(std::size_t index) = 0;
  virtual void ReleaseCamera() = 0;
  virtual bool CameraBound() const = 0;
  // The bound filter's camera-control interface.
  virtual bool HasCameraControl() = 0;
  virtual HRESULT SetCameraControl(long id, long value, long flags) = 0;
  virtual HRESULT GetCameraControl(long id, long& value) = 0;
  // Opens the page's property frame on the bound filter and returns when it is closed; false
  // when the filter offers no property pages.
  virtual bool ShowPropertyFrame(const CLSID& page) = 0;

  virtual bool TopLevelWindowExists(const wchar_t* className) = 0;
  virtual std::wstring WindowsFolder() = 0;
  virtual bool StartProgram(const std::wstring& path) = 0;
  virtual void Pause(DWORD milliseconds) = 0;

  virtual void NotifyTray(TrayCommand command, bool ready, const std::wstring& tip, const std::wstring& balloon) = 0;

  // The system's major and minor version.
  virtual void SystemVersion(DWORD& major, DWORD& minor) = 0;
  // The capture endpoints; nothing when the endpoint key cannot be opened.
  virtual std::optional<std::vector<AudioEndpoint>> CaptureEndpoints() = 0;
  // Writes the file whole (created or truncated); false on any failure.
  virtual bool WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) = 0;

  // Zentra5: whether a supported camera interface is present, and the repair of a driver that did
  // not start. Both wait for the repair's own code.
  virtual bool ProbeCameraInterface() = 0;
  virtual void RepairDriver() = 0;
};

}  // namespace plugwatch
