#pragma once
// The library's own module: its instance handle (the source of its resources) and the
// library-wide state built when the module is loaded and released when it is unloaded.
#include <windows.h>

namespace measurix {

// The instance of this library (not of its host).
HINSTANCE LibraryInstance();

}  // namespace measurix
