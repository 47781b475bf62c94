// The exports of Grainlyze_EN.dll: module names, the menu and toolbar descriptions over the
// library's own resources, its command range, and its one command, image combination, which
// runs Mosaicor on the last folder the host gave.
#include "platform/standins/grainlyze/GrainlyzeApi.h"

#include <memory>
#include <set>

#include "platform/standins/grainlyze/CallLog.h"
#include "platform/standins/grainlyze/MosaicorLink.h"
#include "platform/standins/grainlyze/resource.h"

using namespace grainlyze;

namespace {

HINSTANCE LibraryInstance() { return AfxGetStaticModuleState()->m_hCurrentInstanceHandle; }

CString LibraryString(UINT nID) {
  CString text;
  text.LoadString(LibraryInstance(), nID);
  return text;
}

// The description arrays and the menu bitmaps live as long as the library; hosts only read them.
struct LibraryState {
  CStringArray moduleNames;
  S_MenuDescription menu{2, CString(), 1, IDR_MENU_ANALYSIS};
  S_ToolBarDescription toolBar{1, IDR_TOOLBAR_ANALYSIS, 1, IDB_TOOLBAR_NORMAL,
                               IDB_TOOLBAR_HOT, IDB_TOOLBAR_DISABLED, 3};
  CMenuDescriptionArray menus;
  CToolBarDescriptionArray toolBars;
  std::vector<std::unique_ptr<CBitmap>> menuBitmaps;
  CString strDir;               // the folder of the last SetDir
  std::set<UINT> updatedCommands;  // commands whose update the log has noted
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

bool IsLibraryCommand(UINT nID) { return nID >= ID_ANALYSIS_FIRST && nID <= ID_ANALYSIS_LAST; }

}  // namespace

GRAINLYZE_API CStringArray* QV_ImageAnalysis_GetModuleNames() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  LogCall(L"GetModuleNames");
  CStringArray& names = State().moduleNames;
  names.RemoveAll();
  names.Add(LibraryString(IDS_MODULE_NAME));
  names.Add(MosaicorModuleName());
  return &names;
}

GRAINLYZE_API CToolBarDescriptionArray* QV_ImageAnalysis_GetToolBar() {
  LogCall(L"GetToolBar");
  LibraryState& state = State();
  if (state.toolBars.GetSize() == 0) state.toolBars.Add(&state.toolBar);
  return &state.toolBars;
}

GRAINLYZE_API CMenuDescriptionArray* QV_ImageAnalysis_GetMenu() {
  LogCall(L"GetMenu");
  LibraryState& state = State();
  if (state.menus.GetSize() == 0) {
    state.menu.strTitle = LibraryString(IDS_MENU_TITLE);
    state.menus.Add(&state.menu);
  }
  return &state.menus;
}

GRAINLYZE_API void QV_ImageAnalysis_DescribeMenu(CMenu* pMenu) {
  if (pMenu == nullptr || pMenu->GetSafeHmenu() == nullptr) {
    LogCall(L"DescribeMenu none");
    return;
  }
  // The bitmaps are this library's, whatever module the host has selected.
  CResourceHandleScope libraryResources(LibraryInstance());
  int described = 0;
  const int count = static_cast<int>(pMenu->GetMenuItemCount());
  for (int position = 0; position < count; ++position) {
    if (!IsLibraryCommand(pMenu->GetMenuItemID(position))) continue;
    auto unchecked = std::make_unique<CBitmap>();
    auto checked = std::make_unique<CBitmap>();
    if (!unchecked->LoadBitmap(IDB_MENU_UNCHECKED) || !checked->LoadBitmap(IDB_MENU_CHECKED)) continue;
    pMenu->SetMenuItemBitmaps(position, MF_BYPOSITION, unchecked.get(), checked.get());
    State().menuBitmaps.push_back(std::move(unchecked));
    State().menuBitmaps.push_back(std::move(checked));
    ++described;
  }
  CString line;
  line.Format(L"DescribeMenu %d", described);
  LogCall(line);
}

GRAINLYZE_API UINT QV_ImageAnalysis_GetBeginCommandID() {
  LogCall(L"GetBeginCommandID");
  return ID_ANALYSIS_FIRST;
}

GRAINLYZE_API UINT QV_ImageAnalysis_GetEndCommandID() {
  LogCall(L"GetEndCommandID");
  return ID_ANALYSIS_LAST;
}

GRAINLYZE_API void QV_ImageAnalysis_SetDir(CString strDir) {
  LogCall(L"SetDir " + strDir);
  State().strDir = strDir;
}

GRAINLYZE_API void QV_ImageAnalysis_OnCommand(UINT nID) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString line;
  line.Format(L"OnCommand %u", nID);
  LogCall(line);
  if (nID != ID_ANALYSIS_IMAGE_COMBINE) return;
  if (!RunImageCombination(State().strDir)) {
    LogCall(L"Mosaicor missing");
    AfxMessageBox(IDS_NO_MOSAICOR, MB_OK | MB_ICONERROR);
  }
}

GRAINLYZE_API void QV_ImageAnalysis_OnCommandUpdate(CCmdUI* pCmdUI) {
  if (pCmdUI == nullptr) return;
  // Hosts ask at every idle moment: the log notes the first update of each command only.
  if (State().updatedCommands.insert(pCmdUI->m_nID).second) {
    CString line;
    line.Format(L"OnCommandUpdate %u", pCmdUI->m_nID);
    LogCall(line);
  }
  pCmdUI->Enable(pCmdUI->m_nID == ID_ANALYSIS_IMAGE_COMBINE);
}
