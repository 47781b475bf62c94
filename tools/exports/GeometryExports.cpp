// The plane-geometry functions as exports: each checks only the handle's kind.

#include "api/GeometryApi.h"
#include "geometry/PlaneGeometry.h"

namespace {
// Only the kind counts, since the functions below work on their arguments alone and never touch
// the tool. A handle of either kind passes even with a null pObject; result-list and manager
// handles are turned away.
bool AcceptsGeometry(const HTOOLOBJECT& hTool) {
  return hTool.nKind == kToolKindDrawTool || hTool.nKind == kToolKindCalibTool;
}
}  // namespace

MEASURIX_API BOOL QV_DrawTool_IsLineInRect(HTOOLOBJECT hTool, CPoint p1, CPoint p2, RECT rc) {
  return AcceptsGeometry(hTool) ? geometry::IsLineInRect(p1, p2, rc) : FALSE;
}

MEASURIX_API BOOL QV_DrawTool_IsLineTooShort(HTOOLOBJECT hTool, CPoint p1, CPoint p2, int nMin) {
  // A rejected handle gives FALSE, which reads as a line that is not too short.
  return AcceptsGeometry(hTool) ? geometry::IsLineTooShort(p1, p2, nMin) : FALSE;
}

MEASURIX_API BOOL QV_DrawTool_IsPointInALine(HTOOLOBJECT hTool, CPoint p1, CPoint p2, CPoint p3) {
  return AcceptsGeometry(hTool) ? geometry::IsPointInALine(p1, p2, p3) : FALSE;
}

MEASURIX_API CString QV_DrawTool_FloatToString(HTOOLOBJECT hTool, double dValue, int nDigits) {
  return AcceptsGeometry(hTool) ? geometry::FloatToString(dValue, nDigits) : CString();
}

MEASURIX_API BOOL QV_DrawTool_FindCircle1(HTOOLOBJECT hTool, CPoint p1, CPoint p2, CPoint p3,
                                          CPoint* pCentre, double* pRadius) {
  // With a rejected handle nothing is written through pCentre and pRadius, so they keep the
  // caller's values; test the result before reading them. FindCircle2 behaves the same way.
  return AcceptsGeometry(hTool) ? geometry::FindCircle1(p1, p2, p3, pCentre, pRadius) : FALSE;
}

MEASURIX_API BOOL QV_DrawTool_FindCircle2(HTOOLOBJECT hTool, CPoint p1, CPoint p2,
                                          CPoint* pCentre, double* pRadius) {
  return AcceptsGeometry(hTool) ? geometry::FindCircle2(p1, p2, pCentre, pRadius) : FALSE;
}

MEASURIX_API CPoint QV_DrawTool_FindPlumbPoint(HTOOLOBJECT hTool, CPoint p1, CPoint p2, CPoint p3) {
  return AcceptsGeometry(hTool) ? geometry::FindPlumbPoint(p1, p2, p3) : CPoint(0, 0);
}

MEASURIX_API double QV_DrawTool_FindLineLentch(HTOOLOBJECT hTool, CPoint p1, CPoint p2) {
  // A caller that divides by this length must expect 0.0, since a rejected handle yields it.
  return AcceptsGeometry(hTool) ? geometry::FindLineLentch(p1, p2) : 0.0;
}

MEASURIX_API BOOL QV_DrawTool_ReviseLineInRect(HTOOLOBJECT hTool, RECT rc, CPoint* p1, CPoint* p2) {
  // The points are passed by pointer for revision in place, and a rejected handle leaves both as
  // they were.
  return AcceptsGeometry(hTool) ? geometry::ReviseLineInRect(rc, p1, p2) : FALSE;
}

MEASURIX_API BOOL QV_DrawTool_ReviseRect(HTOOLOBJECT hTool, CPoint* p1, CPoint* p2, int left,
                                         int top, int right, int bottom) {
  return AcceptsGeometry(hTool) ? geometry::ReviseRect(p1, p2, left, top, right, bottom) : FALSE;
}

MEASURIX_API void QV_DrawTool_ReviseCircle(HTOOLOBJECT hTool, CPoint* pCentre, double* pRadius,
                                           int x, int y, double dRadius, int nTolerance) {
  // There is no return value, so a rejected handle leaves centre and radius unchanged without
  // telling the caller.
  if (AcceptsGeometry(hTool)) {
    geometry::ReviseCircle(pCentre, pRadius, x, y, dRadius, nTolerance);
  }
}
