// Framelet's load and unload: the mouse hook on the loading thread and the module-wide state.
#include "video/vfw/FrameletModule.h"

#include <windows.h>

#include "utils/ImageConverterModule.h"
#include "video/vfw/MouseHook.h"

CStringArray& FrameletModuleNames() {
  static CStringArray names;
  return names;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(hInstance);
    InstallVideoMouseHook(hInstance);
  } else if (dwReason == DLL_PROCESS_DETACH && lpReserved == nullptr) {
    // An explicit unload; at process exit the system reclaims everything itself.
    RemoveVideoMouseHook();
    FrameletModuleNames().RemoveAll();
    DeleteFileW(kCompoundFilePath);
  }
  return TRUE;
}
