#pragma once
// The monitor's state and decisions: the presence test, the once-a-second tick with its tray
// state, the snapshot poll and the commands of the menu, all through a MonitorPlatform.
#include <windows.h>

#include <string>

#include "devicetools/monitor/MonitorFamily.h"
#include "devicetools/monitor/MonitorMenu.h"
#include "devicetools/monitor/MonitorPlatform.h"

namespace plugwatch {

// Snapshot heights of the menu's size items 1008..1020.
constexpr UINT kFirstSizeItem = 1008;
constexpr UINT kLastSizeItem = 1020;
long SnapshotHeightOfItem(UINT item);

// The tip and balloon of the tray icon for a state, with the device name in place.
std::wstring TrayTip(bool ready, const std::wstring& deviceName);
std::wstring TrayBalloon(bool ready, const std::wstring& deviceName);

// What the snapshot poll does for the values it reads.
enum class SnapshotAction { Nothing, AcknowledgeAndStartAmCap, AcknowledgeAndStartSnapshotProgram };
SnapshotAction DecideSnapshot(DWORD snapShotStatus, DWORD twainRunning, DWORD twainApRunning);

// The system-version class of the Zentra5 build: 2 = 5.0, 3 = 5.x with x > 0, 4 = 6.x, 1 = other.
int SystemVersionClass(DWORD major, DWORD minor);

class DeviceMonitor {
 public:
  DeviceMonitor(const MonitorFamily& family, MonitorPlatform& platform);

  const MonitorFamily& Family() const { return family_; }
  const std::wstring& DeviceName() const { return deviceName_; }
  // -1 before the first tick, then 1 (present) or 0 (absent).
  int TrayState() const { return trayState_; }

  // The presence test; on success the camera's filter stays bound for the caller, who releases it.
  bool FindCaptureDevice();
  void ReleaseCamera();

  // Timer tick: presence, snapshot poll, audio role, tray.
  void Tick();
  void SnapshotPoll();
  void LaunchCaptureApp();
  void RequestAudioDefaultRole();
  bool AudioRoleFlag() const { return audioRoleFlag_; }

  // What the tray menu shows now (the presence test included; the camera is released again).
  MenuFacts ReadMenuFacts();

  // Commands of the menu and the popup, each with its own presence test.
  void RequestSnapshot(UINT sizeItem);
  void ShowPropertyPage(bool effects);
  // False when the camera was not found and nothing was sent.
  bool SetAudioSpeed(DWORD speed, bool disabled);

  // The tray icon is deleted when the monitor closes or "Exit" is chosen.
  void RemoveTrayIcon();

 private:
  void ShowTray(TrayCommand command);

  const MonitorFamily& family_;
  MonitorPlatform& platform_;
  std::wstring deviceName_ = L"Device";
  int trayState_ = -1;
  bool audioRoleFlag_ = true;
  bool trayIconShown_ = false;
  bool videoPageOpen_ = false;
  bool effectPageOpen_ = false;
  int versionClass_ = 1;
  bool repairArmed_ = true;
};

}  // namespace plugwatch
