// The tray monitor of a camera family: Plugwatch (Zentra3) and Plugwatch5x (Zentra5) are this one
// source, built with ZENTRA5_MONITOR for the second.
#include <windows.h>

#include "devicetools/monitor/MonitorWindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
#ifdef ZENTRA5_MONITOR
  return plugwatch::RunMonitor(instance, plugwatch::kZentra5Monitor);
#else
  return plugwatch::RunMonitor(instance, plugwatch::kZentra3Monitor);
#endif
}
