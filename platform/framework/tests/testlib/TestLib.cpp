// framework_testlib.dll: exports that switch to the library's module state, as every export
// of a library with resources does.
#include "TestLib.h"

#include "../test_resources.h"

namespace {
CTypedPtrArray<CObArray, CBitmap*>& MenuBitmaps() {
  static CTypedPtrArray<CObArray, CBitmap*> bitmaps;
  return bitmaps;
}
struct FreeBitmapsAtUnload {
  ~FreeBitmapsAtUnload() {
    for (INT_PTR i = 0; i < MenuBitmaps().GetSize(); ++i) delete MenuBitmaps()[i];
  }
} g_freeBitmaps;
}  // namespace

BOOL TestLib_LoadString(UINT nID, CString* pText) {
  // The library's state stays current until the function returns, so the lookup of nID runs
  // against the library's own strings.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return pText->LoadString(nID);
}

// Uses whichever module state is current at the caller, so the same id can yield another text or
// no text.
BOOL TestLib_LoadStringWithoutSwitch(UINT nID, CString* pText) { return pText->LoadString(nID); }

int TestLib_CountMenuItems(UINT nID) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CMenu menu;
  // -1 keeps a failed load apart from a popup with no items, which gives 0.
  if (!menu.LoadMenu(nID)) return -1;
  return static_cast<int>(menu.GetSubMenu(0)->GetMenuItemCount());
}

int TestLib_DescribeMenu(CMenu* pMenu) {
  if (pMenu == nullptr) return 0;
  CResourceHandleScope resources(AfxGetStaticModuleState()->m_hCurrentInstanceHandle);
  int nSet = 0;
  for (UINT nPos = 0; nPos < pMenu->GetMenuItemCount(); ++nPos) {
    const UINT nID = pMenu->GetMenuItemID(static_cast<int>(nPos));
    // Separators report id 0 and popups report -1, so both are passed over here along with the
    // other commands.
    if (nID != ID_TOOL_LINE && nID != ID_TOOL_RECT) continue;
    CBitmap* pChecked = new CBitmap;
    CBitmap* pUnchecked = new CBitmap;
    // SetMenuItemBitmaps does not hand ownership to the menu, so the objects are stored here to
    // outlive this call. They are stored before loading, so a failed load does not lose them.
    MenuBitmaps().Add(pChecked);
    MenuBitmaps().Add(pUnchecked);
    if (!pChecked->LoadBitmap(IDB_CHECKED) || !pUnchecked->LoadBitmap(IDB_UNCHECKED)) return -1;
    pMenu->SetMenuItemBitmaps(nPos, MF_BYPOSITION, pUnchecked, pChecked);
    ++nSet;
  }
  return nSet;
}

int TestLib_AskWithLibraryText(UINT nID) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return AfxMessageBox(nID, MB_YESNO);
}

CModuleState* TestLib_GetModuleState() { return AfxGetStaticModuleState(); }

void TestLib_ThrowArchiveException() { AfxThrowArchiveException(CArchiveException::endOfFile, L"library.grv"); }
