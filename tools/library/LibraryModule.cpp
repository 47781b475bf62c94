#include "library/LibraryModule.h"

namespace measurix {

HINSTANCE g_libraryInstance = nullptr;

HINSTANCE LibraryInstance() { return g_libraryInstance; }

}  // namespace measurix

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    measurix::g_libraryInstance = instance;
  }
  return TRUE;
}
