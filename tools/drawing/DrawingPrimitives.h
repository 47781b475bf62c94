#pragma once
// Drawing primitives of the measuring tools, on a GDI device context.
//
// Coloured primitives create solid one-pixel pens (and dotted ones where said) per call and
// restore the previous pen and brush; the Opp* rubber-band primitives draw with R2_NOT and
// the pen the device context holds, so drawing a figure twice restores the picture. Closed
// figures are hollow. Real coordinates become pixels as trunc(v + 0.5).

#include <framework/framework.h>
#include <windows.h>

#include <string_view>

namespace drawing {

void Line(HDC hdc, CPoint p1, CPoint p2, COLORREF crLine, COLORREF crExtend, int nOffset,
          int nMinLength, BOOL bSimple);
void Circle1(HDC hdc, CPoint p1, CPoint p2, CPoint p3, COLORREF crLine, COLORREF crExtend,
             int nOffset, BOOL bSimple);
void Circle2(HDC hdc, int cx, int cy, double dRadius, COLORREF cr);
void Circle3(HDC hdc, CPoint p1, CPoint p2, COLORREF cr);
void Ellipse(HDC hdc, CPoint p1, CPoint p2, COLORREF cr);
void Rect(HDC hdc, CPoint p1, CPoint p2, COLORREF cr);
void Point(HDC hdc, int x, int y, COLORREF cr);
void PlumbLine(HDC hdc, CPoint p1, CPoint p2, COLORREF cr, int nLength);
// Dimension line with end bars, arrowheads and an optional label.
void AHLine(HDC hdc, CPoint p1, CPoint p2, COLORREF crLine, COLORREF crExtend, COLORREF crText,
            std::wstring_view text, int nTextPos);
// Ruler on a horizontal or vertical segment; FALSE (nothing drawn) when it is shorter than
// 20 pixels, oblique, or its step or long-tick spacing cannot give a finite ruler.
BOOL Scale(HDC hdc, COLORREF cr, int x1, int y1, int x2, int y2, double dStep, int nLongEvery,
           double dUnit, BOOL bOpposite, BOOL bLabel);
// Arc of the circle through three points, from p3 or p2 counter-clockwise through p1.
void DrawArc3(HDC hdc, COLORREF crLine, CPoint p1, CPoint p2, CPoint p3);

void OppLine(HDC hdc, CPoint p1, CPoint p2, int nOffset, BOOL bSimple);
void OppRect(HDC hdc, CPoint p1, CPoint p2);
void OppEllipse(HDC hdc, CPoint p1, CPoint p2);
void OppCircle1(HDC hdc, int cx, int cy, double dRadius);
void OppCircle2(HDC hdc, CPoint p1, CPoint p2);
void OppPlumbLine(HDC hdc, CPoint p1, CPoint p2, int nLength);
void OppPoint(HDC hdc, int x, int y);
void OppArc3(HDC hdc, CPoint p1, CPoint p2, CPoint p3);

// Where the dimension line's label goes, given its extent; FALSE for a position other than
// -1, 0 and 1.
BOOL DimensionLabelOrigin(CPoint p1, CPoint p2, SIZE extent, int nTextPos, CPoint* pOrigin);

}  // namespace drawing
