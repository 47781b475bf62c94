/*
 * Wraps a GDI device context handle in an object. Simple operations are inline calls that hand
 * m_hDC to the matching GDI function, while the overloads taking a POINT, RECT or CString unpack
 * it and forward to the basic form. What is selected or set here, such as pens, colours, mapping
 * mode and clipping, lives in the device context and affects later drawing until it is changed or
 * restored. The three window classes at the end tie the context's lifetime to a C++ scope and keep
 * the window handle beside it.
 */
#pragma once
// CDC: a device context with the drawing operations of the class library, and the device
// contexts of a window: CClientDC (client area), CWindowDC (whole window) and CPaintDC
// (between BeginPaint and EndPaint in WM_PAINT).

#include "framework/GdiObject.h"
#include "framework/Geometry.h"
#include "framework/String.h"

class CWnd;

class FRAMEWORK_API CDC : public CObject {
  DECLARE_DYNCREATE(CDC)
public:
  CDC() : m_hDC(nullptr), m_hAttribDC(nullptr) {}
  ~CDC() override;  // deletes a device context it holds (DeleteDC)

  operator HDC() const { return m_hDC; }
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC hDC);
  static void DeleteTempMap();
  BOOL Attach(HDC hDC);
  // Since the destructor deletes a context still held, a handle that has to outlive this object
  // must be detached first.
  HDC Detach();
  BOOL DeleteDC();
  BOOL CreateCompatibleDC(CDC* pDC);
  BOOL CreateDC(LPCWSTR lpszDriverName, LPCWSTR lpszDeviceName, LPCWSTR lpszOutput, const DEVMODEW* lpInitData);
  // The leading :: is needed in these wrappers: the member hides the GDI function of the same
  // name. The result identifies the saved state for RestoreDC, and 0 means failure.
  int SaveDC() { return ::SaveDC(m_hDC); }
  // A positive nSavedDC names a state returned by SaveDC, a negative one counts back, so -1
  // restores the latest. States saved after the restored one are discarded.
  BOOL RestoreDC(int nSavedDC) { return ::RestoreDC(m_hDC, nSavedDC); }
  int GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hDC, nIndex); }
  CWnd* GetWindow() const;

  // Selection: each returns the object that was selected before (a temporary wrapper when
  // the framework does not hold it), or NULL on failure.
  CGdiObject* SelectStockObject(int nIndex);
  // The pointer's static type picks the overload, so a bare nullptr is ambiguous and does not
  // compile. Keep the returned object and select it again before the new one is destroyed, because
  // GDI objects should not be deleted while selected.
  CPen* SelectObject(CPen* pPen);
  CBrush* SelectObject(CBrush* pBrush);
  CFont* SelectObject(CFont* pFont);
  CBitmap* SelectObject(CBitmap* pBitmap);
  CGdiObject* SelectObject(CGdiObject* pObject);
  // Raw handles such as HPEN or HFONT land here, as HGDIOBJ is a void pointer. For a region, GDI
  // returns a complexity code instead of the previous object, so that result must not be selected
  // back.
  HGDIOBJ SelectObject(HGDIOBJ hObject) { return ::SelectObject(m_hDC, hObject); }

  // Colours and modes.
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  COLORREF SetTextColor(COLORREF crColor) { return ::SetTextColor(m_hDC, crColor); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  COLORREF SetBkColor(COLORREF crColor) { return ::SetBkColor(m_hDC, crColor); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetBkMode(int nBkMode) { return ::SetBkMode(m_hDC, nBkMode); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  int SetROP2(int nDrawMode) { return ::SetROP2(m_hDC, nDrawMode); }
  int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
  int SetStretchBltMode(int nStretchMode) { return ::SetStretchBltMode(m_hDC, nStretchMode); }
  UINT GetTextAlign() const { return ::GetTextAlign(m_hDC); }
  UINT SetTextAlign(UINT nFlags) { return ::SetTextAlign(m_hDC, nFlags); }

  // Coordinates.
  int GetMapMode() const { return ::GetMapMode(m_hDC); }
  int SetMapMode(int nMapMode) { return ::SetMapMode(m_hDC, nMapMode); }
  CPoint GetViewportOrg() const;
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  CPoint OffsetViewportOrg(int nWidth, int nHeight);
  CPoint GetWindowOrg() const;
  CPoint SetWindowOrg(int x, int y);
  CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
  void DPtoLP(LPPOINT lpPoints, int nCount = 1) const { ::DPtoLP(m_hDC, lpPoints, nCount); }
  // A RECT is laid out as two POINTs, left-top and right-bottom, hence the count of 2. With
  // MM_TEXT and the viewport origin at (10,20), (10,20,110,70) becomes (0,0,100,50). In a mapping
  // mode whose y axis points up, top ends up greater than bottom.
  void DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
  void LPtoDP(LPPOINT lpPoints, int nCount = 1) const { ::LPtoDP(m_hDC, lpPoints, nCount); }
  void LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

  // Clipping.
  int GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }
  // Clipping can only shrink this way; to widen it again, bracket the call with SaveDC and
  // RestoreDC.
  int IntersectClipRect(int x1, int y1, int x2, int y2) { return ::IntersectClipRect(m_hDC, x1, y1, x2, y2); }
  int IntersectClipRect(LPCRECT lpRect) { return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  int ExcludeClipRect(int x1, int y1, int x2, int y2) { return ::ExcludeClipRect(m_hDC, x1, y1, x2, y2); }

  // Lines and figures.
  CPoint GetCurrentPosition() const;
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // Draws from the current position up to but not including the end point, then moves the position
  // there. From (0,0), LineTo(10,0) with a one-pixel pen paints x 0 to 9.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
  // The first four values bound the ellipse. The last two points only give directions from its
  // centre, so they need not lie on the curve.
  BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Arc(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd) {
    return Arc(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, ptStart.x, ptStart.y, ptEnd.x, ptEnd.y);
  }
  // Neither reads nor moves the current position, unlike LineTo.
  BOOL Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
  BOOL Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
  BOOL Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }
  BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  // x3 and y3 are the full width and height of the corner ellipse: 10 gives a corner radius of 5.
  BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) { return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3); }
  BOOL Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }
  BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
  BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return ::Pie(m_hDC, x1, y1, x2, y2, x3, y3, x4, y4);
  }
  void FillRect(LPCRECT lpRect, CBrush* pBrush);
  void FrameRect(LPCRECT lpRect, CBrush* pBrush);
  void InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }
  // Drawn by XOR, so a second call with the same rectangle removes it.
  void DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
  // Fills with crColor as the class library does: through the background colour, which
  // stays crColor afterwards.
  void FillSolidRect(LPCRECT lpRect, COLORREF crColor);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF crColor);
  void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
  BOOL DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
  BOOL DrawIcon(POINT point, HICON hIcon) { return DrawIcon(point.x, point.y, hIcon); }

  // Pixels and blocks.
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
  COLORREF SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
  COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
  // Reports only success, whereas SetPixel returns the colour actually painted, which may be an
  // approximation of crColor.
  BOOL SetPixelV(int x, int y, COLORREF crColor) { return ::SetPixelV(m_hDC, x, y, crColor); }
  BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop) { return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop); }
  BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
  BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                  int nSrcHeight, DWORD dwRop);

  // Text.
  BOOL TextOut(int x, int y, LPCWSTR lpszString, int nCount) { return ::TextOutW(m_hDC, x, y, lpszString, nCount); }
  // Passing the stored length means the text is not cut at an embedded null character.
  BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCWSTR lpszString, UINT nCount, LPINT lpDxWidths) {
    return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
  }
  // lpRect is also an output: with DT_CALCRECT nothing is drawn and the rectangle is resized to
  // fit the text. An nCount of -1 means a null-terminated string.
  int DrawText(LPCWSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) {
    return ::DrawTextW(m_hDC, lpszString, nCount, lpRect, nFormat);
  }
  int DrawText(const CString& str, LPRECT lpRect, UINT nFormat) { return DrawText(str, str.GetLength(), lpRect, nFormat); }
  CSize GetTextExtent(LPCWSTR lpszString, int nCount) const;
  CSize GetTextExtent(const CString& str) const { return GetTextExtent(str, str.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRICW lpMetrics) const { return ::GetTextMetricsW(m_hDC, lpMetrics); }

  HDC m_hDC;
  HDC m_hAttribDC;  // the same device context as m_hDC here

protected:
  // Selects pObject and returns the handle it replaced (NULL on failure or for NULL).
  HGDIOBJ SelectGdiObject(const CGdiObject* pObject);
};

class FRAMEWORK_API CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)
public:
  explicit CClientDC(CWnd* pWnd);  // NULL: the screen; a failure raises CResourceException
  ~CClientDC() override;

protected:
  // ReleaseDC needs the window as well as the context. A context obtained from GetDC must go back
  // that way and not through DeleteDC, which matters because the base destructor runs after this
  // class's own.
  HWND m_hWnd;
};

class FRAMEWORK_API CWindowDC : public CDC {
  DECLARE_DYNAMIC(CWindowDC)
public:
  // The origin is the window's top-left corner, frame included, so coordinates differ from those
  // of a client context.
  explicit CWindowDC(CWnd* pWnd);
  ~CWindowDC() override;

protected:
  HWND m_hWnd;
};

// Make one per WM_PAINT: BeginPaint validates the update region, so a second one in the same
// handler would find nothing left to paint.
class FRAMEWORK_API CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
public:
  explicit CPaintDC(CWnd* pWnd);  // BeginPaint; a failure raises CResourceException
  ~CPaintDC() override;          // EndPaint

  // Filled by BeginPaint and needed again by EndPaint, so it must stay intact for the object's
  // lifetime; rcPaint holds the area to redraw.
  PAINTSTRUCT m_ps;

protected:
  HWND m_hWnd;
};
