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

// The system's device enumerator asks this to list Video-for-Windows drivers as DirectShow video
// input devices, which the system's own VfW capture filter would then open. That filter cannot
// run our drivers, so no driver is listed: the cameras reach DirectShow through their capture
// filters, and the capture window reaches driver 0 by itself.
extern "C" WINBOOL WINAPI capGetDriverDescriptionW(UINT, LPWSTR name, int nameChars, LPWSTR version,
                                                   int versionChars) {
  if (name && nameChars > 0) name[0] = L'\0';
  if (version && versionChars > 0) version[0] = L'\0';
  return FALSE;
}
