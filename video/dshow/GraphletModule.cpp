// Graphlet's module: its instance and what is made at load and freed at unload.
#include "video/dshow/GraphletModule.h"

#include "video/dshow/DeviceChooser.h"
#include "video/dshow/GraphletHooks.h"
#include "video/dshow/GraphletRegistry.h"
#include "video/dshow/SelVidioDlg.h"

namespace graphlet {
namespace {

HINSTANCE g_libraryInstance = nullptr;

}  // namespace

HINSTANCE LibraryInstance() { return g_libraryInstance; }

CString LoadLibraryString(UINT nID) {
  CString text;
  text.LoadString(g_libraryInstance, nID);
  return text;
}

CStringArray& ModuleNames() {
  static CStringArray names;
  return names;
}

}  // namespace graphlet

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    graphlet::g_libraryInstance = instance;
    ::DisableThreadLibraryCalls(instance);
    // The hooks watch the thread that loads the library: the host's GUI thread.
    graphlet::InstallHooks(instance);
    SetDeviceChooser(ChooseDevicePosition);
  } else if (reason == DLL_PROCESS_DETACH) {
    graphlet::RemoveHooks();
    // At process exit (reserved not NULL) the system reclaims everything; only an explicit
    // unload frees the library's state.
    if (reserved == nullptr) {
      graphlet::FreeRegistry();
      graphlet::ModuleNames().RemoveAll();
    }
  }
  return TRUE;
}
