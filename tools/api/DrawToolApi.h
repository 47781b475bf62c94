/*
 * Lets a host drive one measuring tool through functions with C linkage. Mouse calls build the
 * figure, Process turns it into a record, and GetObjectResult and DrawObjectResult give access to
 * the outcome. The handle travels by value, so {NULL, 1} is accepted as an argument but reaches no
 * tool here. C linkage keeps parameter types out of the export name, so host and library must be
 * rebuilt together when a signature changes.
 */
#pragma once
// Exports that drive one tool (a handle of kind 1 or 2 with an object): each calls the tool's
// operation of the same name. Any other handle does nothing and gives 0, FALSE, NULL,
// (0, 0) or nothing.
#include <framework/framework.h>

#include "ToolHandle.h"
#include "record/ObjectResult.h"

MEASURIX_API void QV_DrawTool_OnLButtonDown(HTOOLOBJECT hTool, CPoint pt);
// For the rectangle tool the release finishes the figure and runs Process itself, so a later
// Process call returns FALSE instead of adding the record twice.
MEASURIX_API void QV_DrawTool_OnLButtonUp(HTOOLOBJECT hTool, CPoint pt);
MEASURIX_API void QV_DrawTool_OnMouseMove(HTOOLOBJECT hTool, CDC* pDC, int x, int y, int nFlag);
MEASURIX_API void QV_DrawTool_MouseMoveRefresh(HTOOLOBJECT hTool, CDC* pDC, int nFlag);
MEASURIX_API void QV_DrawTool_OnDraw(HTOOLOBJECT hTool, CDC* pDC);
MEASURIX_API BOOL QV_DrawTool_Process(HTOOLOBJECT hTool);
MEASURIX_API void QV_DrawTool_UnDo(HTOOLOBJECT hTool);
MEASURIX_API void QV_DrawTool_Reset(HTOOLOBJECT hTool);
MEASURIX_API void QV_DrawTool_DrawObjectResult(HTOOLOBJECT hTool, CDC* pDC,
                                               CObjectResult* pResult);
// The area tools return the address of their own member record: the caller must not delete it, and
// Reset empties it.
MEASURIX_API CObjectResult* QV_DrawTool_GetObjectResult(HTOOLOBJECT hTool);
MEASURIX_API void QV_DrawTool_DescribeResult(HTOOLOBJECT hTool, CObjectResult* pResult);
MEASURIX_API BOOL QV_DrawTool_IsNeedProcess(HTOOLOBJECT hTool);
MEASURIX_API BOOL QV_DrawTool_IsNeedImage(HTOOLOBJECT hTool, int nEvent);
MEASURIX_API void QV_DrawTool_Init(HTOOLOBJECT hTool, CWnd* pWnd, int nPrepareDC, int nType,
                                   HTOOLOBJECT hResultList, int nVideoView);
MEASURIX_API void QV_DrawTool_SetTypeFlag(HTOOLOBJECT hTool, int nActiveType);
MEASURIX_API int QV_DrawTool_GetType(HTOOLOBJECT hTool);
MEASURIX_API void QV_DrawTool_SetInfo(HTOOLOBJECT hTool, COLORREF crLine, COLORREF crMark,
                                      int nAppendValue, double dUnitX, double dUnitY,
                                      CString strUnit);
MEASURIX_API void QV_DrawTool_SetTimes(HTOOLOBJECT hTool, double dTimes);
MEASURIX_API int QV_DrawTool_SrcToDestDis(HTOOLOBJECT hTool, double d);
// View and picture positions differ by the zoom: the rectangle tool stores picture positions and
// converts them back with SrcToDestPo when drawing.
MEASURIX_API CPoint QV_DrawTool_SrcToDestPo(HTOOLOBJECT hTool, CPoint pt);
MEASURIX_API int QV_DrawTool_DestToSrcDis(HTOOLOBJECT hTool, double d);
MEASURIX_API CPoint QV_DrawTool_DestToSrcPo(HTOOLOBJECT hTool, CPoint pt);
MEASURIX_API void QV_DrawTool_ChangeResultList(HTOOLOBJECT hTool, HTOOLOBJECT hResultList);
MEASURIX_API void QV_DrawTool_OnCommand(HTOOLOBJECT hTool, UINT nID);
MEASURIX_API void QV_DrawTool_OnCommandUpdate(HTOOLOBJECT hTool, CCmdUI* pCmdUI);
MEASURIX_API int QV_DrawTool_GetAppendValue(HTOOLOBJECT hTool);
MEASURIX_API void QV_DrawTool_AttachImage(HTOOLOBJECT hTool, S_ImageData image);
MEASURIX_API void QV_DrawTool_DetachImage(HTOOLOBJECT hTool);
