/*
 * Stands in for the system under a DeviceMonitor: a test fills in the public fields, runs the
 * monitor, then reads back what it asked for. Queries answer from the input fields, while actions
 * append to the recording fields and change nothing else, so a flag the monitor acknowledges stays
 * set until the test changes it. The bound camera is the one state that the monitor's own calls
 * alter, and the camera controls and property pages depend on it.
 */
#pragma once
// A monitor platform of plain values for the decision tests: registry values, video input
// devices and endpoints are set by the test; commands, programs, tray calls and pauses are noted.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "devicetools/monitor/MonitorPlatform.h"

namespace monitortest {

// Equality is defaulted so that tests can compare whole calls and vectors of them.
struct SentControl {
  long id, value, flags;
  friend bool operator==(const SentControl&, const SentControl&) = default;
};

struct TrayCall {
  plugwatch::TrayCommand command;
  bool ready;
  std::wstring tip, balloon;
};

class FakeMonitorPlatform : public plugwatch::MonitorPlatform {
 public:
  // A name that is not in the map reads as 0, so a missing value and a zero look alike to the
  // monitor.
  std::map<std::wstring, DWORD> capture;
  std::map<std::wstring, std::wstring> texts;
  std::map<std::wstring, DWORD> user;
  // An empty list means that no device is there; nullopt means that the enumeration itself failed.
  std::optional<std::vector<std::wstring>> devices = std::vector<std::wstring>{};
  bool bindSucceeds = true;
  bool cameraControl = true;
  HRESULT setResult = S_OK;
  HRESULT audioQueryResult = S_OK;
  long audioQueryValue = 1;
  std::vector<std::wstring> windows;
  DWORD major = 6, minor = 1;
  std::optional<std::vector<plugwatch::AudioEndpoint>> endpoints;
  bool probe = true;
  // Runs after each probe: the camera may come or go between the monitor's looks.
  std::function<void()> afterProbe;

  // Index of the bound device, empty while none is bound. A refused bind leaves it as it was.
  std::optional<std::size_t> bound;
  std::vector<SentControl> sent;
  std::vector<std::wstring> started;
  std::vector<DWORD> pauses;
  std::vector<TrayCall> tray;
  std::vector<CLSID> frames;
  std::map<std::wstring, std::vector<std::uint8_t>> files;
  int repairs = 0;

  DWORD CaptureDword(const wchar_t* name) override {
    auto it = capture.find(name);
    return it == capture.end() ? 0 : it->second;
  }
  std::optional<std::wstring> CaptureText(const wchar_t* name, DWORD maxBytes) override {
    auto it = texts.find(name);
    if (it == texts.end() || it->second.size() >= maxBytes) return std::nullopt;
    return it->second;
  }
  DWORD UserDword(const wchar_t* name) override {
    auto it = user.find(name);
    return it == user.end() ? 0 : it->second;
  }
  std::optional<std::vector<std::wstring>> VideoInputNames() override { return devices; }
  bool BindCamera(std::size_t index) override {
    if (!bindSucceeds) return false;
    bound = index;
    return true;
  }
  void ReleaseCamera() override { bound.reset(); }
  bool CameraBound() const override { return bound.has_value(); }
  bool HasCameraControl() override { return bound && cameraControl; }
  HRESULT SetCameraControl(long id, long value, long flags) override {
    // The unbound camera is reported before the missing interface, so with both conditions the
    // result is E_POINTER.
    if (!bound) return E_POINTER;
    if (!cameraControl) return E_NOINTERFACE;
    // Noted before setResult is returned: a control that the test makes fail still appears in
    // sent.
    sent.push_back({id, value, flags});
    return setResult;
  }
  HRESULT GetCameraControl(long id, long& value) override {
    // Only control 1300 can be queried; another id fails even with a camera bound.
    if (!bound || !cameraControl || id != 1300) return E_FAIL;
    value = audioQueryValue;
    return audioQueryResult;
  }
  bool ShowPropertyFrame(const CLSID& page) override {
    if (!bound) return false;
    frames.push_back(page);
    return true;
  }
  bool TopLevelWindowExists(const wchar_t* className) override {
    for (const std::wstring& window : windows) {
      if (window == className) return true;
    }
    return false;
  }
  std::wstring WindowsFolder() override { return L"C:\\windows"; }
  bool StartProgram(const std::wstring& path) override {
    started.push_back(path);
    return true;
  }
  void Pause(DWORD milliseconds) override { pauses.push_back(milliseconds); }
  void NotifyTray(plugwatch::TrayCommand command, bool ready, const std::wstring& tip,
                  const std::wstring& balloon) override {
    tray.push_back({command, ready, tip, balloon});
  }
  void SystemVersion(DWORD& outMajor, DWORD& outMinor) override {
    outMajor = major;
    outMinor = minor;
  }
  std::optional<std::vector<plugwatch::AudioEndpoint>> CaptureEndpoints() override { return endpoints; }
  bool WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) override {
    files[path] = bytes;
    return true;
  }
  bool ProbeCameraInterface() override {
    // The answer is taken before the hook runs, so a change that the hook makes to probe is seen
    // by the next probe and not by this one.
    const bool present = probe;
    if (afterProbe) afterProbe();
    return present;
  }
  // Counts the request and leaves DeviceReady alone, so the camera still looks broken afterwards
  // and a second repair would be counted too.
  void RepairDriver() override { ++repairs; }

  // A camera that the presence test finds: ready, named, listed.
  void PlugCamera(const std::wstring& name = L"Corvane Zentra3 USB Camera") {
    // Sets the three things that the presence test reads. The same name goes into DeviceName and
    // the device list, so the two agree.
    capture[L"DeviceReady"] = 1;
    texts[L"DeviceName"] = name;
    devices = std::vector<std::wstring>{name};
  }
};

}  // namespace monitortest
