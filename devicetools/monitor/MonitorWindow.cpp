// The monitor's hidden window.
#include "devicetools/monitor/MonitorWindow.h"

#include <commctrl.h>

#include "devicetools/monitor/AudioSpeedPopup.h"

namespace plugwatch {
namespace {

// Runs the monitor from one hidden window on one thread. The window procedure hands messages to
// the object, which ticks on the timer, opens the menu on a tray click and shuts down on WM_CLOSE.
// A menu choice passes from the facts through the plan and the tracked menu to the command switch.
// The menu runs its own message loop, so ticks can arrive while it is open. Closing ends in
// WM_DESTROY, which clears the window handle and, if asked to, ends the main loop.
constexpr UINT_PTR kTickTimer = 1;

// The window whose menu is being tracked: the hook is the thread's, the window its one monitor.
MonitorWindow* g_menuWindow = nullptr;
HHOOK g_menuHook = nullptr;

}  // namespace

MonitorWindow::MonitorWindow(const MonitorFamily& family, SystemPlatform& platform, HINSTANCE resources,
                             bool quitOnDestroy)
    : platform_(platform), monitor_(family, platform), resources_(resources), quitOnDestroy_(quitOnDestroy) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = resources_;
  windowClass.lpszClassName = family.windowName;
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof existing;
  if (!GetClassInfoExW(resources_, family.windowName, &existing)) RegisterClassExW(&windowClass);
  // The icons must be loaded before the window exists: WM_CREATE is handled inside CreateWindowExW
  // and passes them to the platform.
  readyIcon_ = LoadIconW(resources_, L"IDI_ICON1");
  removedIcon_ = LoadIconW(resources_, L"IDI_ICON2");
  window_ = CreateWindowExW(0, family.windowName, family.windowName, WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                            nullptr, resources_, this);
  if (window_) ShowWindow(window_, SW_HIDE);
}

MonitorWindow::~MonitorWindow() {
  // WM_DESTROY sets the handle to null, so a window that was already closed is not closed twice.
  if (window_) Close();
}

LRESULT CALLBACK MonitorWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MonitorWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Stored here because WM_CREATE uses window_ before CreateWindowExW has returned it.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MonitorWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE or after WM_DESTROY find no object and get the default
  // handling.
  if (!self) return DefWindowProcW(window, message, wParam, lParam);
  return self->Handle(message, wParam, lParam);
}

LRESULT MonitorWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      language_ = GetSystemDefaultLangID();
      platform_.SetTrayOwner(window_, readyIcon_, removedIcon_);
      platform_.ReleaseCamera();
      comStarted_ = SUCCEEDED(CoInitialize(nullptr));
      SetTimer(window_, kTickTimer, 1000, nullptr);
      return 0;
    case WM_TIMER:
      if (wParam == kTickTimer) monitor_.Tick();
      return 0;
    case WM_TRAY_CALLBACK:
      // Only the right button opens the menu; other mouse messages of the icon do nothing.
      if (lParam == WM_RBUTTONDOWN) ShowTrayMenu();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_DESTROY:
      // Later messages of the dying window, such as WM_NCDESTROY, must no longer reach the object.
      SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
      window_ = nullptr;
      if (quitOnDestroy_) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void MonitorWindow::Close() {
  // DestroyWindow sends WM_DESTROY, which clears window_ before it returns; the local copy keeps
  // the handle.
  HWND window = window_;
  monitor_.RemoveTrayIcon();
  KillTimer(window, kTickTimer);
  // The camera's filter is a COM object, so it is released before CoUninitialize.
  monitor_.ReleaseCamera();
  if (comStarted_) CoUninitialize();
  comStarted_ = false;
  DestroyWindow(window);
}

LRESULT CALLBACK MonitorWindow::MenuFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  // Once the menu ends its own message loop, a posted message makes sure the monitor's loop
  // wakes up for what follows.
  if (code != MSGF_MENU && g_menuWindow && g_menuWindow->menuOpen_) {
    // Clearing the flag first limits this to one posted message for each opened menu.
    g_menuWindow->menuOpen_ = false;
    PostMessageW(g_menuWindow->window_, WM_NULL, 0, 0);
  }
  return CallNextHookEx(g_menuHook, code, wParam, lParam);
}

void MonitorWindow::ShowTrayMenu() {
  // Without the foreground, the menu would stay open when the user clicks elsewhere.
  SetForegroundWindow(window_);
  menuOpen_ = true;
  const MenuFacts facts = monitor_.ReadMenuFacts();
  MenuPlan plan;
  const StringLookup strings = [this](UINT id) { return ModuleString(resources_, id, language_); };
  if (!PlanMenu(facts, language_, strings, plan)) return;
  HMENU menu = BuildMenu(plan);
  POINT cursor;
  GetCursorPos(&cursor);
  // A hook procedure receives no pointer of ours, so the window is set before the hook is
  // installed.
  g_menuWindow = this;
  g_menuHook = SetWindowsHookExW(WH_MSGFILTER, MenuFilterHook, nullptr, GetCurrentThreadId());
  // TPM_RETURNCMD returns the chosen id instead of sending WM_COMMAND; 0 means that nothing was
  // chosen.
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_CENTERALIGN, cursor.x, cursor.y, 0, window_, nullptr));
  if (g_menuHook) UnhookWindowsHookEx(g_menuHook);
  g_menuHook = nullptr;
  g_menuWindow = nullptr;
  DestroyMenu(menu);
  if (command != 0) RunCommand(command);
}

void MonitorWindow::RunCommand(UINT command) {
  switch (command) {
    case kMenuExit:
      monitor_.RemoveTrayIcon();
      // Posted, not called, so that the menu code has returned before the window is destroyed.
      PostMessageW(window_, WM_CLOSE, 0, 0);
      return;
    case kMenuAmCap:
      monitor_.LaunchCaptureApp();
      return;
    case kMenuUsbAudio:
      if (!popup_ && monitor_.Family().audioControls) AudioSpeedPopup::Open(*this);
      return;
    case kMenuVideoProperties:
    case kMenuFilters:
      monitor_.ShowPropertyPage(command == kMenuFilters);
      return;
  }
  // The size items 1008 to 1020 lie above the fixed commands, which end at 1007.
  if (command >= kFirstSizeItem && command <= kLastSizeItem) monitor_.RequestSnapshot(command);
}

int RunMonitor(HINSTANCE instance, const MonitorFamily& family) {
  if (FindWindowW(family.windowName, nullptr)) return 0;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  // Declared before the monitor and so destroyed after it, because the monitor keeps a reference
  // to it.
  SystemPlatform platform(family);
  MonitorWindow monitor(family, platform, instance, true);
  if (!monitor.Window()) return 1;
  MSG message;
  // Zero means WM_QUIT and -1 an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A message the popup has used as dialog input must not be dispatched a second time.
    if (monitor.AudioPopup() && IsDialogMessageW(monitor.AudioPopup(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 1;
}

}  // namespace plugwatch
