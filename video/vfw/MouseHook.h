#pragma once
// The thread mouse hook of Framelet: a click or move over a video's capture window reaches the
// host's view as if the view had received it, and the view's cursor shows over the picture.
#include <windows.h>

// Installed on the thread that loads the library, removed when it unloads.
void InstallVideoMouseHook(HINSTANCE hInstance);
void RemoveVideoMouseHook();
