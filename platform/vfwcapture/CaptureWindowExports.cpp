// The exports of avicap32.dll and its load and unload.
#include <windows.h>
#include <vfw.h>

#include "platform/vfwcapture/CaptureWindow.h"

namespace {
HINSTANCE g_module = nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
    return vfwcapture::CaptureWindow::RegisterWindowClass(instance);
  }
  if (reason == DLL_PROCESS_DETACH) vfwcapture::CaptureWindow::UnregisterWindowClass(instance);
  return TRUE;
}

extern "C" HWND WINAPI capCreateCaptureWindowW(LPCWSTR windowName, DWORD style, int x, int y,
                                               int width, int height, HWND parent, int id) {
  return CreateWindowExW(0, vfwcapture::CaptureWindow::kClassName, windowName, style, x, y, width,
                         height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         g_module, nullptr);
}
