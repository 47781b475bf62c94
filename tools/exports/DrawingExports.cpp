// The drawing primitives as exports: each checks only the handle's kind and draws on the
// device context's handle.

#include "api/DrawingApi.h"
#include "drawing/DrawingPrimitives.h"

namespace {
// The device context to draw on, or null when the call must draw nothing.
HDC DrawingTarget(const HTOOLOBJECT& hTool, CDC* pDC) {
  // The object pointer is not looked at, because the primitives need no tool: a handle of the
  // right kind with a null pObject still draws here, whereas ToolFromHandle would reject it.
  if (hTool.nKind != kToolKindDrawTool && hTool.nKind != kToolKindCalibTool) return nullptr;
  // GetSafeHdc returns null for a CDC with no device context attached, so a wrong kind, a null pDC
  // and an unattached CDC all end in the same null. The HDC remains the property of the CDC and
  // must not be released or deleted by the code that draws on it.
  return pDC ? pDC->GetSafeHdc() : nullptr;
}
}  // namespace

MEASURIX_API void QV_DrawTool_Line(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                   COLORREF crLine, COLORREF crExtend, int nOffset,
                                   int nMinLength, BOOL bSimple) {
  // The handle is declared inside the condition, so it exists only where it is known to be
  // non-null. The void exports below follow the same pattern and draw nothing, without notice,
  // when there is no target.
  if (HDC hdc = DrawingTarget(hTool, pDC)) {
    drawing::Line(hdc, p1, p2, crLine, crExtend, nOffset, nMinLength, bSimple);
  }
}

MEASURIX_API void QV_DrawTool_Circle1(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      CPoint p3, COLORREF crLine, COLORREF crExtend, int nOffset,
                                      BOOL bSimple) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) {
    drawing::Circle1(hdc, p1, p2, p3, crLine, crExtend, nOffset, bSimple);
  }
}

MEASURIX_API void QV_DrawTool_Circle2(HTOOLOBJECT hTool, CDC* pDC, int cx, int cy,
                                      double dRadius, COLORREF cr) {
  // The radius stays a double up to the primitive; no rounding takes place in this layer.
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::Circle2(hdc, cx, cy, dRadius, cr);
}

MEASURIX_API void QV_DrawTool_Circle3(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      COLORREF cr) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::Circle3(hdc, p1, p2, cr);
}

MEASURIX_API void QV_DrawTool_PlumbLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                        COLORREF cr, int nLength) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::PlumbLine(hdc, p1, p2, cr, nLength);
}

MEASURIX_API void QV_DrawTool_Point(HTOOLOBJECT hTool, CDC* pDC, int x, int y, COLORREF cr) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::Point(hdc, x, y, cr);
}

MEASURIX_API void QV_DrawTool_Ellipse(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      COLORREF cr) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::Ellipse(hdc, p1, p2, cr);
}

MEASURIX_API void QV_DrawTool_Rect(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                   COLORREF cr) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::Rect(hdc, p1, p2, cr);
}

MEASURIX_API void QV_DrawTool_AHLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                     COLORREF crLine, COLORREF crExtend, COLORREF crText,
                                     CString strText, int nTextPos) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) {
    // The view is built from pointer and length, so the text is not scanned for a terminator and
    // embedded null characters are kept: "AB" gives a view of length 2, an empty string one of
    // length 0. It points into strText, which lives only until this call returns, so AHLine must
    // not keep the view. GetString has to yield wide characters here, which ties this line to a
    // Unicode build.
    drawing::AHLine(hdc, p1, p2, crLine, crExtend, crText,
                    std::wstring_view(strText.GetString(), strText.GetLength()), nTextPos);
  }
}

MEASURIX_API BOOL QV_DrawTool_Scale(HTOOLOBJECT hTool, CDC* pDC, COLORREF cr, int x1, int y1,
                                    int x2, int y2, double dStep, int nLongEvery, double dUnit,
                                    BOOL bOpposite, BOOL bLabel) {
  HDC hdc = DrawingTarget(hTool, pDC);
  // This is the one drawing export with a result, hence the early return in place of the usual
  // condition. A FALSE that comes from drawing::Scale looks the same to the caller as a missing
  // target.
  if (!hdc) return FALSE;
  return drawing::Scale(hdc, cr, x1, y1, x2, y2, dStep, nLongEvery, dUnit, bOpposite, bLabel);
}

MEASURIX_API void QV_DrawTool_OppLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      int nOffset, BOOL bSimple) {
  // The Opp exports from here on take no colour, so a caller cannot choose one; the target test is
  // the same as for the coloured primitives.
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppLine(hdc, p1, p2, nOffset, bSimple);
}

MEASURIX_API void QV_DrawTool_OppRect(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppRect(hdc, p1, p2);
}

MEASURIX_API void QV_DrawTool_OppEllipse(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppEllipse(hdc, p1, p2);
}

MEASURIX_API void QV_DrawTool_OppCircle1(HTOOLOBJECT hTool, CDC* pDC, int cx, int cy,
                                         double dRadius) {
  // Centre and radius are the arguments of Circle2, not of Circle1: the numbering of the Opp
  // circles is one lower than that of their coloured counterparts with the same parameters.
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppCircle1(hdc, cx, cy, dRadius);
}

MEASURIX_API void QV_DrawTool_OppCircle2(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2) {
  // Two points, as Circle3 takes them.
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppCircle2(hdc, p1, p2);
}

MEASURIX_API void QV_DrawTool_OppPlumbLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                           int nLength) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppPlumbLine(hdc, p1, p2, nLength);
}

MEASURIX_API void QV_DrawTool_OppPoint(HTOOLOBJECT hTool, CDC* pDC, int x, int y) {
  if (HDC hdc = DrawingTarget(hTool, pDC)) drawing::OppPoint(hdc, x, y);
}
