#pragma once
// The library's own module: its instance handle (the source of its resources) and the
// library-wide state built when the module is loaded and released when it is unloaded.
#include <framework/framework.h>

#include "api/ToolDllApi.h"
#include "api/ToolsManagerApi.h"

namespace measurix {

// The instance of this library (not of its host).
HINSTANCE LibraryInstance();

// String nID of the library's own resources (empty when it has none).
CString LoadLibraryString(UINT nID);

// Library-wide arrays handed to hosts; they stay owned by the library.
CStringArray& ModuleNames();
CMenuDescriptionArray& ToolsMenuDescriptions();
CToolBarDescriptionArray& ToolBarDescriptions();
CToolHandleArray& NeedImageHandles();
// Bitmaps given to host menus; deleted when the library unloads.
CTypedPtrArray<CPtrArray, CBitmap*>& MenuBitmaps();

// Everything the exports rely on, built before any export can run.
void BuildLibraryState();
// Frees what the library owns (objects a host did not delete are left alone).
void ReleaseLibraryState();

}  // namespace measurix
