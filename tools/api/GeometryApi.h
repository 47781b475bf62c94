#pragma once
// Plane-geometry exports of Measurix. They need no object: the handle only has to be of
// kind 1 (the draw-tool token of QV_ToolDll_CreateDrawTool) or 2 (the calibration tool);
// any other kind gives the neutral result.

#include <framework/framework.h>
#include <windows.h>

#include "ToolHandle.h"

MEASURIX_API BOOL QV_DrawTool_IsLineInRect(HTOOLOBJECT hTool, CPoint p1, CPoint p2, RECT rc);
MEASURIX_API BOOL QV_DrawTool_IsLineTooShort(HTOOLOBJECT hTool, CPoint p1, CPoint p2, int nMin);
MEASURIX_API BOOL QV_DrawTool_IsPointInALine(HTOOLOBJECT hTool, CPoint p1, CPoint p2, CPoint p3);
MEASURIX_API CString QV_DrawTool_FloatToString(HTOOLOBJECT hTool, double dValue, int nDigits);
MEASURIX_API BOOL QV_DrawTool_FindCircle1(HTOOLOBJECT hTool, CPoint p1, CPoint p2, CPoint p3,
                                          CPoint* pCentre, double* pRadius);
MEASURIX_API BOOL QV_DrawTool_FindCircle2(HTOOLOBJECT hTool, CPoint p1, CPoint p2,
                                          CPoint* pCentre, double* pRadius);
MEASURIX_API CPoint QV_DrawTool_FindPlumbPoint(HTOOLOBJECT hTool, CPoint p1, CPoint p2, CPoint p3);
MEASURIX_API double QV_DrawTool_FindLineLentch(HTOOLOBJECT hTool, CPoint p1, CPoint p2);
MEASURIX_API BOOL QV_DrawTool_ReviseLineInRect(HTOOLOBJECT hTool, RECT rc, CPoint* p1, CPoint* p2);
MEASURIX_API BOOL QV_DrawTool_ReviseRect(HTOOLOBJECT hTool, CPoint* p1, CPoint* p2, int left,
                                         int top, int right, int bottom);
MEASURIX_API void QV_DrawTool_ReviseCircle(HTOOLOBJECT hTool, CPoint* pCentre, double* pRadius,
                                           int x, int y, double dRadius, int nTolerance);
