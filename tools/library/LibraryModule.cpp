/*
 * Sets up and tears down the library-wide state as the module is loaded and unloaded. On attach,
 * DllMain stores the instance handle, and BuildLibraryState then registers the tools and publishes
 * the menu and toolbar descriptions. The accessor functions return references to the shared
 * arrays, so a change made through one of them is seen by every user.
 */
#include "library/LibraryModule.h"

#include "library/ToolDescribe.h"
#include "record/ImageBuffers.h"
#include "resources/resource.h"

namespace measurix {
namespace {

HINSTANCE g_libraryInstance = nullptr;

S_MenuDescription g_imageToolsMenu{0, CString(), 2, IDR_MENU_IMAGE_TOOLS};
S_MenuDescription g_videoToolsMenu{1, CString(), 2, IDR_MENU_VIDEO_TOOLS};
S_ToolBarDescription g_toolsToolBar{2,
                                    IDR_TOOLBAR_TOOLS,
                                    1,
                                    IDB_TOOLBAR_NORMAL,
                                    IDB_TOOLBAR_HOT,
                                    IDB_TOOLBAR_DISABLED,
                                    15};

}  // namespace

HINSTANCE LibraryInstance() { return g_libraryInstance; }

CString LoadLibraryString(UINT nID) {
  CString text;
  text.LoadString(g_libraryInstance, nID);
  return text;
}

CStringArray& ModuleNames() {
  // Constructed on the first call and kept from then on, like the other arrays below.
  static CStringArray names;
  return names;
}

CMenuDescriptionArray& ToolsMenuDescriptions() {
  static CMenuDescriptionArray menus;
  return menus;
}

CToolBarDescriptionArray& ToolBarDescriptions() {
  static CToolBarDescriptionArray toolBars;
  return toolBars;
}

CToolHandleArray& NeedImageHandles() {
  static CToolHandleArray handles;
  return handles;
}

CTypedPtrArray<CPtrArray, CBitmap*>& MenuBitmaps() {
  static CTypedPtrArray<CPtrArray, CBitmap*> bitmaps;
  return bitmaps;
}

void BuildLibraryState() {
  RegisterLibraryTools();
  const CString title = LoadLibraryString(IDS_TOOLS_MENU_TITLE);
  // The title is a resource string, so it can only be filled in once the instance handle is known;
  // the initialisers above leave it empty.
  g_imageToolsMenu.strTitle = title;
  g_videoToolsMenu.strTitle = title;
  ToolsMenuDescriptions().Add(&g_imageToolsMenu);
  ToolsMenuDescriptions().Add(&g_videoToolsMenu);
  ToolBarDescriptions().Add(&g_toolsToolBar);
}

void ReleaseLibraryState() {
  ClearToolDescribeTable();
  // The array holds bare pointers, so each bitmap is deleted before RemoveAll discards them.
  for (INT_PTR i = 0; i < MenuBitmaps().GetSize(); ++i) delete MenuBitmaps()[i];
  MenuBitmaps().RemoveAll();
  FreeAllImageBuffers();
  // The entries point at the static descriptions above, so these are only unlisted, not deleted.
  ToolsMenuDescriptions().RemoveAll();
  ToolBarDescriptions().RemoveAll();
  ModuleNames().RemoveAll();
  NeedImageHandles().RemoveAll();
}

}  // namespace measurix

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Must precede BuildLibraryState, whose string loading reads this handle.
    measurix::g_libraryInstance = instance;
    ::DisableThreadLibraryCalls(instance);
    measurix::BuildLibraryState();
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // At process exit (reserved not NULL) the system reclaims everything; only an explicit
    // unload frees the library's state.
    measurix::ReleaseLibraryState();
  }
  return TRUE;
}
