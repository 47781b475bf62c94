// The audio-speed popup.
#include "devicetools/monitor/AudioSpeedPopup.h"

#include <commctrl.h>
#include <shellapi.h>

#include "devicetools/monitor/MonitorWindow.h"
#include "devicetools/monitor/RegistryNames.h"
#include "devicetools/monitor/resource.h"
#include "drivers/zentra3/control_contract.h"

namespace plugwatch {
namespace {

// Shows a small dialog at the taskbar, or at the cursor when the taskbar's place is unknown, and
// passes its settings on to the monitor. Open hands the MonitorWindow to DialogProc as the
// creation parameter; WM_INITDIALOG stores it with the dialog, sets popup_, then places the window
// and loads the controls from the registry. A scroll or a click on the check box sends speed and
// disable state together through SetAudioSpeed. Losing the application's activation closes the
// popup, and WM_DESTROY clears popup_.
void PlaceBesideTaskbar(HWND dialog) {
  RECT own;
  GetWindowRect(dialog, &own);
  const SIZE size{own.right - own.left, own.bottom - own.top};
  APPBARDATA bar{};
  bar.cbSize = sizeof bar;
  POINT at;
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromRect(&bar.rc, MONITOR_DEFAULTTONEAREST), &monitor);
    at = PopupPosition(TaskbarEdgeOf(bar.rc, monitor.rcWork), bar.rc, size);
  } else {
    GetCursorPos(&at);
  }
  SetWindowPos(dialog, HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE);
  // The region's right and bottom edges are exclusive, hence the added 1. After SetWindowRgn the
  // system owns the region, so it is not deleted here.
  SetWindowRgn(dialog, CreateRoundRectRgn(0, 0, size.cx + 1, size.cy + 1, 10, 10), TRUE);
  SetWindowLongPtrW(dialog, GWL_STYLE, GetWindowLongPtrW(dialog, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_CAPTION));
  ShowWindow(dialog, SW_SHOW);
}

void LoadControls(HWND dialog, SystemPlatform& platform) {
  DWORD speed = platform.CaptureDword(RegistryName(zentrax::value::AudioSpeed));
  // A stored speed beyond the trackbar's 0 to 4 is shown as 0.
  if (speed > 4) speed = 0;
  const DWORD disabled = platform.CaptureDword(RegistryName(zentrax::value::DisableAudioFunc));
  HWND trackbar = GetDlgItem(dialog, IDC_SPEED_TRACKBAR);
  SendMessageW(trackbar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 4));
  SendMessageW(trackbar, TBM_SETPOS, TRUE, speed);
  EnableWindow(trackbar, disabled == 0);
  CheckDlgButton(dialog, IDC_AUDIO_DISABLE, disabled == 1 ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

// A taskbar taller than wide stands at a side; its edge is the one where the work area ends before
// it does. With a taskbar from y 1040 to 1080 and a work area ending at 1040, 1040 < 1080 gives
// Bottom.
TaskbarEdge TaskbarEdgeOf(const RECT& taskbar, const RECT& workArea) {
  const LONG width = taskbar.right - taskbar.left, height = taskbar.bottom - taskbar.top;
  if (width < height) return workArea.right < taskbar.right ? TaskbarEdge::Right : TaskbarEdge::Left;
  return workArea.bottom < taskbar.bottom ? TaskbarEdge::Bottom : TaskbarEdge::Top;
}

// The popup touches the taskbar and lines up with its right or lower end. For a 200 by 100 popup
// and a bottom taskbar from (0, 1040) to (1920, 1080) the corner is (1720, 940).
POINT PopupPosition(TaskbarEdge edge, const RECT& taskbar, SIZE popup) {
  switch (edge) {
    case TaskbarEdge::Bottom: return {taskbar.right - popup.cx, taskbar.top - popup.cy};
    case TaskbarEdge::Top: return {taskbar.right - popup.cx, taskbar.bottom};
    case TaskbarEdge::Left: return {taskbar.right, taskbar.bottom - popup.cy};
    case TaskbarEdge::Right: break;
  }
  return {taskbar.left - popup.cx, taskbar.bottom - popup.cy};
}

HWND AudioSpeedPopup::Open(MonitorWindow& owner) {
  return CreateDialogParamW(owner.resources_, MAKEINTRESOURCEW(IDD_AUDIO_SPEED), owner.window_, DialogProc,
                            reinterpret_cast<LPARAM>(&owner));
}

INT_PTR CALLBACK AudioSpeedPopup::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it, and messages can come before that one.
  auto* owner = reinterpret_cast<MonitorWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      owner = reinterpret_cast<MonitorWindow*>(lParam);
      owner->popup_ = dialog;
      PlaceBesideTaskbar(dialog);
      LoadControls(dialog, owner->platform_);
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const auto speed = static_cast<DWORD>(SendDlgItemMessageW(dialog, IDC_SPEED_TRACKBAR, TBM_GETPOS, 0, 0));
      owner->monitor_.SetAudioSpeed(speed, IsDlgButtonChecked(dialog, IDC_AUDIO_DISABLE) == BST_CHECKED);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_AUDIO_DISABLE: {
          const bool disabled = IsDlgButtonChecked(dialog, IDC_AUDIO_DISABLE) == BST_CHECKED;
          const auto speed = static_cast<DWORD>(SendDlgItemMessageW(dialog, IDC_SPEED_TRACKBAR, TBM_GETPOS, 0, 0));
          // The trackbar follows the check box only when the camera was found; otherwise it keeps
          // its state.
          if (owner->monitor_.SetAudioSpeed(speed, disabled)) {
            EnableWindow(GetDlgItem(dialog, IDC_SPEED_TRACKBAR), !disabled);
          }
          return TRUE;
        }
        case IDOK:
        case IDCANCEL:
          DestroyWindow(dialog);
          return TRUE;
      }
      break;
    case WM_ACTIVATEAPP:
      if (!wParam) DestroyWindow(dialog);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case WM_DESTROY:
      if (owner) owner->popup_ = nullptr;
      return TRUE;
  }
  return FALSE;
}

}  // namespace plugwatch
