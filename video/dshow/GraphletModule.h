#pragma once
// Graphlet's own module: its instance handle (the source of its texts and dialogs) and the
// library-wide state made when the library is loaded and freed when it is unloaded.

#include <framework/framework.h>

namespace graphlet {

// The instance of this library (not of its host).
HINSTANCE LibraryInstance();

// String nID of the library's own resources, whatever the caller's module state.
CString LoadLibraryString(UINT nID);

// The array QV_DShowVideo_GetModuleNames hands out; owned by the library.
CStringArray& ModuleNames();

}  // namespace graphlet
