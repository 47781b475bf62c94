// GDI object wrappers and their handle map.
#include "framework/GdiObject.h"

#include <cstdlib>

#include "HandleMap.h"
#include "framework/Dc.h"
#include "framework/ModuleState.h"

// Wraps GDI handles in objects and keeps one map from handle to object, through which FromHandle
// finds the attached object or makes a temporary wrapper. Creation calls hand the new handle to
// Attach, which records the object as permanent; Detach undoes that, and DeleteObject detaches
// before the system deletes. The constructors that take drawing parameters throw when creation
// fails, while the methods that create or load return FALSE.
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {
CHandleMap<HGDIOBJ, CGdiObject>& GdiMap() {
  // The map is allocated once and never deleted, so a wrapper destroyed during static destruction
  // can still reach it. The setter writes m_hObject directly: going through Attach would register
  // a temporary as permanent.
  static auto* map = new CHandleMap<HGDIOBJ, CGdiObject>([](CGdiObject* p, HGDIOBJ h) { p->m_hObject = h; });
  return *map;
}
}  // namespace

BOOL CResourceException::GetErrorMessage(LPWSTR lpszError, UINT nMaxError, PUINT pnHelpContext) const {
  if (pnHelpContext != nullptr) *pnHelpContext = 0;
  return AfxCopyErrorMessage(L"A required resource was unavailable.", lpszError, nMaxError);
}

void AfxThrowResourceException() { throw CResourceException(); }

// Deletes the handle of an attached object. A temporary has its handle set to null by DeleteTemp
// first, so nothing is deleted for it.
CGdiObject::~CGdiObject() { DeleteObject(); }

template <class T>
T* CGdiObject::FromHandleAs(HGDIOBJ hObject) {
  return GdiMap().FromHandle<T>(hObject);
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return FromHandleAs<CGdiObject>(hObject); }
CPen* CPen::FromHandle(HPEN hPen) { return FromHandleAs<CPen>(hPen); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return FromHandleAs<CBrush>(hBrush); }
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return FromHandleAs<CBitmap>(hBitmap); }
CFont* CFont::FromHandle(HFONT hFont) { return FromHandleAs<CFont>(hFont); }

void CGdiObject::DeleteTempMap() { GdiMap().DeleteTemp(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
  // A failed creation call arrives here as null: the object keeps what it held and the caller gets
  // FALSE.
  if (hObject == nullptr) return FALSE;
  DeleteObject();
  m_hObject = hObject;
  GdiMap().SetPermanent(hObject, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ hObject = m_hObject;
  if (hObject != nullptr) GdiMap().RemovePermanent(hObject, this);
  m_hObject = nullptr;
  return hObject;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // Detach runs first, so the map has forgotten the handle before the system frees it and can give
  // the same value to a new object.
  return ::DeleteObject(Detach());
}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor) {
  if (!CreatePen(nPenStyle, nWidth, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(COLORREF crColor) {
  if (!CreateSolidBrush(crColor)) AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor) {
  if (!CreateHatchBrush(nIndex, crColor)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap) {
  if (!CreatePatternBrush(pBitmap)) AfxThrowResourceException();
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap) {
  return pBitmap != nullptr && Attach(::CreatePatternBrush(static_cast<HBITMAP>(pBitmap->GetSafeHandle())));
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName) {
  return Attach(::LoadBitmapW(AfxGetResourceHandle(), lpszResourceName));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
  return pDC != nullptr && Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

BOOL CFont::CreatePointFont(int nPointSize, LPCWSTR lpszFaceName, CDC* pDC) {
  LOGFONTW logFont = {};
  logFont.lfCharSet = DEFAULT_CHARSET;
  logFont.lfHeight = nPointSize;
  lstrcpynW(logFont.lfFaceName, lpszFaceName ? lpszFaceName : L"", LF_FACESIZE);
  // Tenths of a point to logical units of the device.
  HDC hDC = pDC != nullptr ? pDC->m_hDC : ::GetDC(nullptr);
  // At 96 pixels per inch, 120 (12 points) gives 96 * 120 / 720 = 16 pixels.
  POINT pt = {0, ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), nPointSize, 720)};
  ::DPtoLP(hDC, &pt, 1);
  // Converting the origin too and subtracting it cancels any shift of the device context's origin,
  // leaving a pure distance.
  POINT ptOrg = {0, 0};
  ::DPtoLP(hDC, &ptOrg, 1);
  // A negative height asks for the character height; a positive one would mean the cell height.
  logFont.lfHeight = -std::abs(pt.y - ptOrg.y);
  if (pDC == nullptr) ::ReleaseDC(nullptr, hDC);
  return CreateFontIndirect(&logFont);
}
