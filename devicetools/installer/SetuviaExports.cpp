// The exports of Setuvia.dll and Setuvia5x.dll (with ZENTRA5_INSTALLER): the family's steps on
// this machine's registry and Windows folder.
#include <windows.h>

#include "devicetools/installer/InstallSteps.h"

namespace {

HINSTANCE g_module = nullptr;  // kept from the attach notification

const setuvia::InstallerFamily& LibraryFamily() {
#ifdef ZENTRA5_INSTALLER
  return setuvia::kZentra5Installer;
#else
  return setuvia::kZentra3Installer;
#endif
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

// Ordinal 2.
int WINAPI Install() {
  setuvia::RunSteps(setuvia::SystemPlaces(), LibraryFamily(), LibraryFamily().install);
  return 1;
}

// Ordinal 3.
int WINAPI Uninstall() {
  setuvia::RunSteps(setuvia::SystemPlaces(), LibraryFamily(), LibraryFamily().uninstall);
  return 1;
}

// Ordinal 4: rundll32 <library>,RunZencamMonitor \Plugwatch.exe
UINT WINAPI RunZencamMonitor(HWND, HINSTANCE, LPSTR text, int) {
  return setuvia::RunMonitorEntry(setuvia::SystemPlaces(), text);
}

// Ordinal 5: rundll32 <library>,AddZencamReg Zentra5.reg
UINT WINAPI AddZencamReg(HWND, HINSTANCE, LPSTR text, int) {
  return setuvia::AddRegistryEntry(setuvia::SystemPlaces(), LibraryFamily(), text);
}

// Ordinal 6: the text is not used.
BOOL WINAPI ManualInstall(HWND, HINSTANCE, LPSTR, int) {
  return setuvia::RunSteps(setuvia::SystemPlaces(), LibraryFamily(), LibraryFamily().manualInstall) ? TRUE : FALSE;
}

}  // extern "C"
