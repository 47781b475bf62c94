// Graphlet's module: its instance and what is made at load and freed at unload.
#include "video/dshow/GraphletModule.h"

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
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // At process exit (reserved not NULL) the system reclaims everything; only an explicit
    // unload frees the library's state.
    graphlet::ModuleNames().RemoveAll();
  }
  return TRUE;
}
