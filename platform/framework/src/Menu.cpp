// CMenu and its handle map.
#include "framework/Menu.h"

#include "HandleMap.h"
#include "framework/ModuleState.h"
#include "framework/Wnd.h"

// Ties a menu handle to a CMenu object and passes menu calls on to Windows. Attach and Detach keep
// m_hMenu and the handle map in step, and loading and destroying go through them. An object owns
// its menu: destroying the object destroys the menu unless Detach gave the handle away first.
IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
// The map is allocated once and never deleted, so menus destroyed during process exit can still
// reach it.
CHandleMap<HMENU, CMenu>& MenuMap() {
  static auto* map = new CHandleMap<HMENU, CMenu>([](CMenu* p, HMENU h) { p->m_hMenu = h; });
  return *map;
}
HBITMAP BitmapOf(const CBitmap* pBmp) { return pBmp ? static_cast<HBITMAP>(pBmp->m_hObject) : nullptr; }
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) { return MenuMap().FromHandle<CMenu>(hMenu); }

void CMenu::DeleteTempMap() { MenuMap().DeleteTemp(); }

BOOL CMenu::Attach(HMENU hMenu) {
  if (hMenu == nullptr) return FALSE;
  DestroyMenu();
  m_hMenu = hMenu;
  MenuMap().SetPermanent(hMenu, this);
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU hMenu = m_hMenu;
  if (hMenu != nullptr) MenuMap().RemovePermanent(hMenu, this);
  m_hMenu = nullptr;
  return hMenu;
}

// If loading fails, Attach gets null and returns before DestroyMenu, so the present menu stays
// attached.
BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName) { return Attach(::LoadMenuW(AfxGetResourceHandle(), lpszResourceName)); }

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detach runs first, so the map entry is gone before Windows can reuse the handle value.
  return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // With no buffer the call only returns the length, without the terminator. The second call
  // therefore passes one more.
  const int nLength = ::GetMenuStringW(m_hMenu, nIDItem, nullptr, 0, nFlags);
  if (nLength <= 0) {
    rString.Empty();
    return 0;
  }
  ::GetMenuStringW(m_hMenu, nIDItem, rString.GetBuffer(nLength), nLength + 1, nFlags);
  rString.ReleaseBuffer();
  return rString.GetLength();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  // MF_BITMAP makes Windows read the last argument as a bitmap handle instead of text.
  return ::AppendMenuW(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCWSTR>(BitmapOf(pBmp)));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  return ::InsertMenuW(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem, reinterpret_cast<LPCWSTR>(BitmapOf(pBmp)));
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked) {
  return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags, BitmapOf(pBmpUnchecked), BitmapOf(pBmpChecked));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}
