#pragma once
// The monitor's hidden window: the one-second timer, the tray icon's menu under its message
// filter hook, the audio-speed popup, and closing.
#include <windows.h>

#include "devicetools/monitor/DeviceMonitor.h"
#include "devicetools/monitor/SystemPlatform.h"

namespace plugwatch {

class MonitorWindow {
 public:
  // Registers the family's window class (once per process), creates the hidden window and starts
  // the timer; Window() is null when that failed. `resources` holds the icons, strings and popup.
  MonitorWindow(const MonitorFamily& family, SystemPlatform& platform, HINSTANCE resources, bool quitOnDestroy);
  ~MonitorWindow();
  MonitorWindow(const MonitorWindow&) = delete;
  MonitorWindow& operator=(const MonitorWindow&) = delete;

  HWND Window() const { return window_; }
  DeviceMonitor& Monitor() { return monitor_; }
  HWND AudioPopup() const { return popup_; }
  WORD Language() const { return language_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MenuFilterHook(int code, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void ShowTrayMenu();
  void RunCommand(UINT command);
  void Close();

  friend class AudioSpeedPopup;

  SystemPlatform& platform_;
  DeviceMonitor monitor_;
  HINSTANCE resources_;
  bool quitOnDestroy_;
  HWND window_ = nullptr;
  HWND popup_ = nullptr;
  HICON readyIcon_ = nullptr;
  HICON removedIcon_ = nullptr;
  WORD language_ = 0;
  bool menuOpen_ = false;
  bool comStarted_ = false;
};

// WinMain's part: nothing and 0 when the family's monitor already runs; else the window until it
// closes, then 1.
int RunMonitor(HINSTANCE instance, const MonitorFamily& family);

}  // namespace plugwatch
