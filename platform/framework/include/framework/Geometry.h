/*
 * Adds constructors, operators and helpers to the plain Windows geometry structs without adding
 * any data, so an object can go wherever the API expects the struct. Points and sizes convert into
 * each other and do their arithmetic field by field. For a rectangle the operand decides the
 * meaning of an operator: a point or size moves it, a RECT pointer supplies four margins that grow
 * or shrink it, and & or | with a RECT intersects or unites. The classes refer to each other, so
 * operators returning a class that is still incomplete are declared inside the class and defined
 * near the end. Coordinate arithmetic is not checked for overflow.
 */
#pragma once
// CPoint, CSize and CRect: the Windows POINT, SIZE and RECT (32-bit fields, same layout) with
// the class library's operations. PtInRect, IntersectRect, UnionRect and SubtractRect follow
// the Windows rules (right and bottom edges are outside the rectangle).

#include "framework/Api.h"

class CSize;
class CRect;

// Must stay free of virtual functions and fields of its own: CRect reinterprets its edges as two
// of these.
class CPoint : public tagPOINT {
public:
  CPoint() noexcept { x = 0; y = 0; }
  CPoint(int initX, int initY) noexcept { x = initX; y = initY; }
  CPoint(POINT initPt) noexcept { x = initPt.x; y = initPt.y; }
  CPoint(SIZE initSize) noexcept { x = initSize.cx; y = initSize.cy; }
  // From the coordinates packed in a message's lParam (signed 16-bit x low, y high).
  explicit CPoint(LPARAM dwPoint) noexcept {
    // The cast to short keeps the sign: a low word of 0xFFF6 becomes -10, not 65526. Negative
    // coordinates are normal on a monitor left of or above the primary one.
    x = static_cast<short>(LOWORD(dwPoint));
    y = static_cast<short>(HIWORD(dwPoint));
  }

  void Offset(int xOffset, int yOffset) noexcept { x += xOffset; y += yOffset; }
  void Offset(POINT point) noexcept { Offset(point.x, point.y); }
  void Offset(SIZE size) noexcept { Offset(size.cx, size.cy); }
  void SetPoint(int X, int Y) noexcept { x = X; y = Y; }

  bool operator==(POINT point) const noexcept { return x == point.x && y == point.y; }
  bool operator!=(POINT point) const noexcept { return !(*this == point); }
  void operator+=(SIZE size) noexcept { Offset(size); }
  void operator-=(SIZE size) noexcept { Offset(-size.cx, -size.cy); }
  void operator+=(POINT point) noexcept { Offset(point); }
  void operator-=(POINT point) noexcept { Offset(-point.x, -point.y); }

  CPoint operator+(SIZE size) const noexcept { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(SIZE size) const noexcept { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator-() const noexcept { return CPoint(-x, -y); }
  CPoint operator+(POINT point) const noexcept { return CPoint(x + point.x, y + point.y); }
  // The difference of two points is a size: (10,20) - (4,5) gives (6,15). Subtracting a size gives
  // a point instead.
  inline CSize operator-(POINT point) const noexcept;
  inline CRect operator+(const RECT* lpRect) const noexcept;
  // Yields the rectangle moved by the negated point, not the point minus each edge.
  inline CRect operator-(const RECT* lpRect) const noexcept;
};

class CSize : public tagSIZE {
public:
  CSize() noexcept { cx = 0; cy = 0; }
  CSize(int initCX, int initCY) noexcept { cx = initCX; cy = initCY; }
  CSize(SIZE initSize) noexcept { cx = initSize.cx; cy = initSize.cy; }
  CSize(POINT initPt) noexcept { cx = initPt.x; cy = initPt.y; }
  // Explicit, so that a plain integer does not silently become a size. The words are signed as in
  // CPoint: 0x0014000A gives cx 10 and cy 20.
  explicit CSize(DWORD dwSize) noexcept {
    cx = static_cast<short>(LOWORD(dwSize));
    cy = static_cast<short>(HIWORD(dwSize));
  }

  void SetSize(int CX, int CY) noexcept { cx = CX; cy = CY; }
  bool operator==(SIZE size) const noexcept { return cx == size.cx && cy == size.cy; }
  bool operator!=(SIZE size) const noexcept { return !(*this == size); }
  void operator+=(SIZE size) noexcept { cx += size.cx; cy += size.cy; }
  void operator-=(SIZE size) noexcept { cx -= size.cx; cy -= size.cy; }

  CSize operator+(SIZE size) const noexcept { return CSize(cx + size.cx, cy + size.cy); }
  CSize operator-(SIZE size) const noexcept { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const noexcept { return CSize(-cx, -cy); }
  CPoint operator+(POINT point) const noexcept { return CPoint(cx + point.x, cy + point.y); }
  CPoint operator-(POINT point) const noexcept { return CPoint(cx - point.x, cy - point.y); }
  inline CRect operator+(const RECT* lpRect) const noexcept;
  inline CRect operator-(const RECT* lpRect) const noexcept;
};

// Holds edges, not a position and a size, and nothing forces left <= right or top <= bottom.
// Methods that need ordered edges rely on the caller to run NormalizeRect first.
class CRect : public tagRECT {
public:
  CRect() noexcept { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) noexcept { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& srcRect) noexcept { ::CopyRect(this, &srcRect); }
  CRect(const RECT* lpSrcRect) noexcept { ::CopyRect(this, lpSrcRect); }
  // Point (10,20) with size (30,40) gives the edges (10,20,40,60).
  CRect(POINT point, SIZE size) noexcept {
    left = point.x; top = point.y; right = point.x + size.cx; bottom = point.y + size.cy;
  }
  CRect(POINT topLeft, POINT bottomRight) noexcept {
    left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y;
  }

  // No +1, because the right edge lies outside: left 10 and right 40 cover columns 10 to 39, a
  // width of 30. The result is negative while the edges are in reverse order.
  int Width() const noexcept { return right - left; }
  int Height() const noexcept { return bottom - top; }
  CSize Size() const noexcept { return CSize(Width(), Height()); }
  // Views left and top as a point in place, so writing through the reference changes the
  // rectangle. Offsetting only this corner resizes the rectangle rather than moving it.
  CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(this); }
  // One CPoint further on, 8 bytes, is where right and bottom lie; the size check at the end
  // guards this step.
  CPoint& BottomRight() noexcept { return *(reinterpret_cast<CPoint*>(this) + 1); }
  const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(this); }
  const CPoint& BottomRight() const noexcept { return *(reinterpret_cast<const CPoint*>(this) + 1); }
  // Division truncates towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2. Each sum has to
  // fit in 32 bits.
  CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
  // Hands out the object's own address, so an API call given it writes straight into this
  // rectangle. The pointer is good only as long as the object lives.
  operator LPRECT() noexcept { return this; }
  operator LPCRECT() const noexcept { return this; }

  // Empty: no area (width or height zero or negative). Null: all four coordinates zero.
  BOOL IsRectEmpty() const noexcept { return left >= right || top >= bottom; }
  // Stricter than empty: (5,5,5,5) is empty but not null.
  BOOL IsRectNull() const noexcept { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  // (0,0,10,10) contains (9,9) but not (10,10). The edges must be in order, or no point is found
  // inside.
  BOOL PtInRect(POINT point) const noexcept { return ::PtInRect(this, point); }
  // Compares edges, not areas, so two empty rectangles at different places are unequal.
  BOOL EqualRect(const RECT* lpRect) const noexcept {
    return left == lpRect->left && top == lpRect->top && right == lpRect->right && bottom == lpRect->bottom;
  }

  void SetRect(int x1, int y1, int x2, int y2) noexcept { left = x1; top = y1; right = x2; bottom = y2; }
  void SetRect(POINT topLeft, POINT bottomRight) noexcept { SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y); }
  void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
  // The leading :: is needed, since the unqualified name would find this member instead of the
  // Windows function.
  void CopyRect(const RECT* lpSrcRect) noexcept { ::CopyRect(this, lpSrcRect); }

  // Moves each side outwards, so the width grows by twice x: (10,10,20,20) with 2 and 3 becomes
  // (8,7,22,23).
  void InflateRect(int x, int y) noexcept { left -= x; top -= y; right += x; bottom += y; }
  void InflateRect(SIZE size) noexcept { InflateRect(size.cx, size.cy); }
  // The argument is four separate margins, one for each side, not an area.
  void InflateRect(const RECT* lpRect) noexcept {
    left -= lpRect->left; top -= lpRect->top; right += lpRect->right; bottom += lpRect->bottom;
  }
  void InflateRect(int l, int t, int r, int b) noexcept { left -= l; top -= t; right += r; bottom += b; }
  // Nothing stops the sides from crossing: edges 0 and 10 deflated by 6 become 6 and 4, which
  // IsRectEmpty reports as empty.
  void DeflateRect(int x, int y) noexcept { InflateRect(-x, -y); }
  void DeflateRect(SIZE size) noexcept { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(const RECT* lpRect) noexcept {
    left += lpRect->left; top += lpRect->top; right -= lpRect->right; bottom -= lpRect->bottom;
  }
  void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }

  void OffsetRect(int x, int y) noexcept { left += x; top += y; right += x; bottom += y; }
  void OffsetRect(POINT point) noexcept { OffsetRect(point.x, point.y); }
  void OffsetRect(SIZE size) noexcept { OffsetRect(size.cx, size.cy); }
  // Bottom is set first because Height() still needs the old top. With top 10, bottom 30 and y
  // 100, bottom becomes 120 and then top 100; the other order would lose the height.
  void MoveToY(int y) noexcept { bottom = Height() + y; top = y; }
  void MoveToX(int x) noexcept { right = Width() + x; left = x; }
  void MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
  void MoveToXY(POINT point) noexcept { MoveToXY(point.x, point.y); }

  // Swaps the coordinates so that left <= right and top <= bottom.
  void NormalizeRect() noexcept {
    // Each axis is treated on its own: (40,10,10,30) becomes (10,10,40,30).
    if (left > right) { LONG t = left; left = right; right = t; }
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }

  // Without an overlap this rectangle is set to all zeros and the result is FALSE.
  BOOL IntersectRect(const RECT* lpRect1, const RECT* lpRect2) noexcept { return ::IntersectRect(this, lpRect1, lpRect2); }
  // The smallest rectangle around both sources; an empty source is ignored.
  BOOL UnionRect(const RECT* lpRect1, const RECT* lpRect2) noexcept { return ::UnionRect(this, lpRect1, lpRect2); }
  // Cuts only when the second rectangle spans the first fully in one direction, since the result
  // must be a rectangle. (0,0,10,10) less (5,0,15,10) leaves (0,0,5,10), but less (5,5,15,15) it
  // stays whole.
  BOOL SubtractRect(const RECT* lpRectSrc1, const RECT* lpRectSrc2) noexcept {
    return ::SubtractRect(this, lpRectSrc1, lpRectSrc2);
  }

  CRect& operator=(const RECT& srcRect) noexcept { ::CopyRect(this, &srcRect); return *this; }
  bool operator==(const RECT& rect) const noexcept { return EqualRect(&rect) != FALSE; }
  bool operator!=(const RECT& rect) const noexcept { return EqualRect(&rect) == FALSE; }
  void operator+=(POINT point) noexcept { OffsetRect(point); }
  void operator+=(SIZE size) noexcept { OffsetRect(size); }
  // Grows by margins, unlike the point and size forms above, which move.
  void operator+=(const RECT* lpRect) noexcept { InflateRect(lpRect); }
  void operator-=(POINT point) noexcept { OffsetRect(-point.x, -point.y); }
  void operator-=(SIZE size) noexcept { OffsetRect(-size.cx, -size.cy); }
  void operator-=(const RECT* lpRect) noexcept { DeflateRect(lpRect); }
  void operator&=(const RECT& rect) noexcept { ::IntersectRect(this, this, &rect); }
  // An empty rectangle adds nothing, so a default CRect can start off a loop that gathers a
  // bounding box.
  void operator|=(const RECT& rect) noexcept { ::UnionRect(this, this, &rect); }

  CRect operator+(POINT pt) const noexcept { CRect r(*this); r.OffsetRect(pt); return r; }
  CRect operator-(POINT pt) const noexcept { CRect r(*this); r.OffsetRect(-pt.x, -pt.y); return r; }
  CRect operator+(SIZE size) const noexcept { CRect r(*this); r.OffsetRect(size); return r; }
  CRect operator-(SIZE size) const noexcept { CRect r(*this); r.OffsetRect(-size.cx, -size.cy); return r; }
  CRect operator+(const RECT* lpRect) const noexcept { CRect r(*this); r.InflateRect(lpRect); return r; }
  CRect operator-(const RECT* lpRect) const noexcept { CRect r(*this); r.DeflateRect(lpRect); return r; }
  CRect operator&(const RECT& rect2) const noexcept { CRect r; ::IntersectRect(&r, this, &rect2); return r; }
  CRect operator|(const RECT& rect2) const noexcept { CRect r; ::UnionRect(&r, this, &rect2); return r; }
  // Rounds each edge to the nearest integer on its own, so a width may differ by one from the
  // scaled width: edges 1 and 2 times 3/2 become 2 and 3, width 1, though 1 times 3/2 rounds to 2.
  // A zero divisor makes every edge -1.
  CRect MulDiv(int nMultiplier, int nDivisor) const noexcept {
    return CRect(::MulDiv(left, nMultiplier, nDivisor), ::MulDiv(top, nMultiplier, nDivisor),
                 ::MulDiv(right, nMultiplier, nDivisor), ::MulDiv(bottom, nMultiplier, nDivisor));
  }
};

inline CSize CPoint::operator-(POINT point) const noexcept { return CSize(x - point.x, y - point.y); }
// Copies the rectangle first, so the caller's stays unchanged, then picks the CRect operator that
// moves by a point.
inline CRect CPoint::operator+(const RECT* lpRect) const noexcept { return CRect(lpRect) + *this; }
inline CRect CPoint::operator-(const RECT* lpRect) const noexcept { return CRect(lpRect) - *this; }
inline CRect CSize::operator+(const RECT* lpRect) const noexcept { return CRect(lpRect) + *this; }
inline CRect CSize::operator-(const RECT* lpRect) const noexcept { return CRect(lpRect) - *this; }

// A field or virtual function added to one of these classes stops the build here, before
// BottomRight or an API call could read the wrong bytes.
static_assert(sizeof(CPoint) == 8 && sizeof(CSize) == 8 && sizeof(CRect) == 16, "Windows layouts");
