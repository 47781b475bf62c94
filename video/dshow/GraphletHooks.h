#pragma once
// The library's mouse and keyboard hooks on the thread that loads it: a click on a started
// video's renderer window reaches the host view in the view's coordinates, and Return or Escape
// takes the renderer out of full screen.

#include <windows.h>

namespace graphlet {

// One WH_MOUSE and one WH_KEYBOARD hook of the calling thread, with procedures in hInstance.
void InstallHooks(HINSTANCE hInstance);
void RemoveHooks();

}  // namespace graphlet
