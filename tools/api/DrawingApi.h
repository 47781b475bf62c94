/*
 * Offers the library's drawing shapes to a host that has no tool object. The call works from its
 * arguments: a handle of {NULL, 1} is enough to draw, while {NULL, 5} draws nothing. Shapes come
 * in two groups, one taking its colours from the caller and one, prefixed Opp, taking none. C
 * linkage allows no overloads, so variants of a shape are told apart by a number in the name.
 */
#pragma once
// Drawing exports of Measurix. They need no object: the handle only has to be of kind 1 (the
// draw-tool token of QV_ToolDll_CreateDrawTool) or 2 (the calibration tool); with any other
// kind, or without a device context, nothing is drawn.

#include <framework/framework.h>
#include <windows.h>

#include "ToolHandle.h"

MEASURIX_API void QV_DrawTool_Line(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                   COLORREF crLine, COLORREF crExtend, int nOffset,
                                   int nMinLength, BOOL bSimple);
// The three circle forms differ in their input: three points here, cx, cy and a radius in Circle2,
// two points in Circle3.
MEASURIX_API void QV_DrawTool_Circle1(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      CPoint p3, COLORREF crLine, COLORREF crExtend, int nOffset,
                                      BOOL bSimple);
MEASURIX_API void QV_DrawTool_Circle2(HTOOLOBJECT hTool, CDC* pDC, int cx, int cy,
                                      double dRadius, COLORREF cr);
MEASURIX_API void QV_DrawTool_Circle3(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      COLORREF cr);
MEASURIX_API void QV_DrawTool_PlumbLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                        COLORREF cr, int nLength);
MEASURIX_API void QV_DrawTool_Point(HTOOLOBJECT hTool, CDC* pDC, int x, int y, COLORREF cr);
MEASURIX_API void QV_DrawTool_Ellipse(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      COLORREF cr);
MEASURIX_API void QV_DrawTool_Rect(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                   COLORREF cr);
// The CString is passed by value, so host and library must share the same MFC and runtime build.
MEASURIX_API void QV_DrawTool_AHLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                     COLORREF crLine, COLORREF crExtend, COLORREF crText,
                                     CString strText, int nTextPos);
// The only drawing export with a return value; the others give the caller no sign that nothing was
// drawn.
MEASURIX_API BOOL QV_DrawTool_Scale(HTOOLOBJECT hTool, CDC* pDC, COLORREF cr, int x1, int y1,
                                    int x2, int y2, double dStep, int nLongEvery, double dUnit,
                                    BOOL bOpposite, BOOL bLabel);
MEASURIX_API void QV_DrawTool_OppLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                      int nOffset, BOOL bSimple);
MEASURIX_API void QV_DrawTool_OppRect(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2);
MEASURIX_API void QV_DrawTool_OppEllipse(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2);
// The numbers do not match the coloured group: OppCircle1 takes the arguments of Circle2 without
// the colour, and OppCircle2 those of Circle3.
MEASURIX_API void QV_DrawTool_OppCircle1(HTOOLOBJECT hTool, CDC* pDC, int cx, int cy,
                                         double dRadius);
MEASURIX_API void QV_DrawTool_OppCircle2(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2);
MEASURIX_API void QV_DrawTool_OppPlumbLine(HTOOLOBJECT hTool, CDC* pDC, CPoint p1, CPoint p2,
                                           int nLength);
MEASURIX_API void QV_DrawTool_OppPoint(HTOOLOBJECT hTool, CDC* pDC, int x, int y);
