// CDC and the window device contexts.
#include "framework/Dc.h"

#include "HandleMap.h"
#include "framework/Wnd.h"

// Wraps GDI device contexts in CDC objects and keeps a process-wide map from handle to object.
// Attach and Detach are the two ways a handle enters and leaves an object, and both keep the map
// in step. The classes differ in how the handle goes back: CDC deletes it, CClientDC and CWindowDC
// release it to their window, and CPaintDC ends the paint. Each derived destructor detaches, so
// the CDC destructor that follows finds no handle to delete.
IMPLEMENT_DYNCREATE(CDC, CObject)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

namespace {
CHandleMap<HDC, CDC>& DcMap() {
  // Allocated once and not destroyed, so CDC objects that die during static destruction can still
  // call Detach.
  static auto* map = new CHandleMap<HDC, CDC>([](CDC* p, HDC h) { p->m_hDC = p->m_hAttribDC = h; });
  return *map;
}
}  // namespace

CDC::~CDC() {
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hDC) { return DcMap().FromHandle<CDC>(hDC); }

void CDC::DeleteTempMap() { DcMap().DeleteTemp(); }

// Refuses null and leaves the object unchanged, so the create functions and constructors can pass
// a system call's result straight in and test the answer.
BOOL CDC::Attach(HDC hDC) {
  if (hDC == nullptr) return FALSE;
  m_hDC = m_hAttribDC = hDC;
  DcMap().SetPermanent(hDC, this);
  return TRUE;
}

// Ownership passes to the caller, who must delete or release the handle. The map entry goes first,
// while the handle is still known.
HDC CDC::Detach() {
  HDC hDC = m_hDC;
  if (hDC != nullptr) DcMap().RemovePermanent(hDC, this);
  m_hDC = m_hAttribDC = nullptr;
  return hDC;
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  // Detached before deletion, so the map holds no entry for a handle value that Windows may hand
  // out again.
  return ::DeleteDC(Detach());
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) { return Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr)); }

BOOL CDC::CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData) {
  return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData));
}

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }

// Common path of the typed SelectObject overloads. It returns the previously selected object,
// which the caller needs to restore the context later; a missing object selects nothing, and
// HGDI_ERROR becomes null.
HGDIOBJ CDC::SelectGdiObject(const CGdiObject* pObject) {
  if (pObject == nullptr || pObject->m_hObject == nullptr) return nullptr;
  HGDIOBJ hOld = ::SelectObject(m_hDC, pObject->m_hObject);
  return hOld == HGDI_ERROR ? nullptr : hOld;
}

CGdiObject* CDC::SelectStockObject(int nIndex) {
  HGDIOBJ hOld = ::SelectObject(m_hDC, ::GetStockObject(nIndex));
  return hOld == HGDI_ERROR ? nullptr : CGdiObject::FromHandle(hOld);
}

CPen* CDC::SelectObject(CPen* pPen) { return CPen::FromHandle(static_cast<HPEN>(SelectGdiObject(pPen))); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return CBrush::FromHandle(static_cast<HBRUSH>(SelectGdiObject(pBrush))); }
CFont* CDC::SelectObject(CFont* pFont) { return CFont::FromHandle(static_cast<HFONT>(SelectGdiObject(pFont))); }
CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(SelectGdiObject(pBitmap)));
}
CGdiObject* CDC::SelectObject(CGdiObject* pObject) { return CGdiObject::FromHandle(SelectGdiObject(pObject)); }

CPoint CDC::GetViewportOrg() const {
  POINT point = {};
  ::GetViewportOrgEx(m_hDC, &point);
  return point;
}

// Returns the origin that was in force before the call. The point starts zeroed, so a failed call
// yields (0, 0).
CPoint CDC::SetViewportOrg(int x, int y) {
  POINT point = {};
  ::SetViewportOrgEx(m_hDC, x, y, &point);
  return point;
}

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT point = {};
  ::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &point);
  return point;
}

CPoint CDC::GetWindowOrg() const {
  POINT point = {};
  ::GetWindowOrgEx(m_hDC, &point);
  return point;
}

CPoint CDC::SetWindowOrg(int x, int y) {
  POINT point = {};
  ::SetWindowOrgEx(m_hDC, x, y, &point);
  return point;
}

CPoint CDC::GetCurrentPosition() const {
  POINT point = {};
  ::GetCurrentPositionEx(m_hDC, &point);
  return point;
}

CPoint CDC::MoveTo(int x, int y) {
  POINT point = {};
  ::MoveToEx(m_hDC, x, y, &point);
  return point;
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FillRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush) {
  ::FrameRect(m_hDC, lpRect, pBrush ? static_cast<HBRUSH>(pBrush->m_hObject) : nullptr);
}

// Opaque text output with no characters fills the rectangle in the background colour without
// creating a brush. The context keeps crColor as its background colour afterwards.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF crColor) {
  ::SetBkColor(m_hDC, crColor);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor) {
  const RECT rect = {x, y, x + cx, y + cy};
  FillSolidRect(&rect, crColor);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
             clrBottomRight);
}

// The negative widths draw inward from the far edge. For x = 0, y = 0, cx = 10, cy = 5 the right
// side spans 10 to 9, which is column 9, and the bottom is row 4. The top and left strips stop one
// pixel short, so the top-right and bottom-left corners take clrBottomRight.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
  FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
  FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
  FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop) {
  // A null source suits raster operations that read no source, such as PATCOPY.
  return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop) {
  return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc, nSrcWidth,
                      nSrcHeight, dwRop);
}

CSize CDC::GetTextExtent(LPCWSTR lpszString, int nCount) const {
  SIZE size = {};
  ::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
  return size;
}

// Without a window, GetDC(nullptr) gives the context of the whole screen. If the constructor
// throws, its destructor does not run, so nothing is released.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
  if (!Attach(::GetDC(m_hWnd))) AfxThrowResourceException();
}

CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Unlike CClientDC, this covers the whole window, including caption and borders.
CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
  if (!Attach(::GetWindowDC(m_hWnd))) AfxThrowResourceException();
}

CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

// Belongs in WM_PAINT handling, since BeginPaint also validates the update region.
CPaintDC::CPaintDC(CWnd* pWnd) : m_ps(), m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
  if (!Attach(::BeginPaint(m_hWnd, &m_ps))) AfxThrowResourceException();
}

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // After EndPaint the handle is no longer valid; detaching keeps the base destructor from
  // deleting it.
  Detach();
}
