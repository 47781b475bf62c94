#pragma once
// The audio-speed popup of the Zentra3 monitor: placed beside the taskbar, a trackbar for the
// microphone's speed and a check box that disables the camera's audio, each change sent to the
// camera.
#include <windows.h>

namespace plugwatch {

class MonitorWindow;

enum class TaskbarEdge { Bottom = 1, Top = 2, Left = 3, Right = 4 };

TaskbarEdge TaskbarEdgeOf(const RECT& taskbar, const RECT& workArea);
// The popup's top-left corner beside the taskbar on that edge.
POINT PopupPosition(TaskbarEdge edge, const RECT& taskbar, SIZE popup);

class AudioSpeedPopup {
 public:
  // Creates and shows the popup as a child of the monitor's window; null when it fails.
  static HWND Open(MonitorWindow& owner);

 private:
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};

}  // namespace plugwatch
