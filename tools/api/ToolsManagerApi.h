#pragma once
// Exports that drive a tools manager (a handle of kind 4 with an object). Any other handle
// does nothing and gives 0 or NULL.
#include <framework/framework.h>

#include "ToolHandle.h"
#include "record/ObjectResult.h"

typedef CArray<HTOOLOBJECT, const HTOOLOBJECT&> CToolHandleArray;

MEASURIX_API void QV_ToolsManager_Init(HTOOLOBJECT hManager, CWnd* pWnd, int nPrepareDC,
                                       HTOOLOBJECT hResultList);
MEASURIX_API void QV_ToolsManager_HangTools(HTOOLOBJECT hManager);
MEASURIX_API void QV_ToolsManager_ActiveTools(HTOOLOBJECT hManager);
MEASURIX_API void QV_ToolsManager_OnLButtonDown(HTOOLOBJECT hManager, CPoint pt);
MEASURIX_API void QV_ToolsManager_OnLButtonUp(HTOOLOBJECT hManager, CPoint pt);
MEASURIX_API void QV_ToolsManager_OnMouseMove(HTOOLOBJECT hManager, CDC* pDC, int x, int y,
                                              int nFlag);
MEASURIX_API void QV_ToolsManager_OnDraw(HTOOLOBJECT hManager, CDC* pDC);
MEASURIX_API void QV_ToolsManager_OnCommand(HTOOLOBJECT hManager, UINT nID);
MEASURIX_API void QV_ToolsManager_OnCommandUpdate(HTOOLOBJECT hManager, CCmdUI* pCmdUI);
// The tools that want the current picture before event nEvent, as {tool, 1} handles; the
// array belongs to the library and is refilled by every call.
MEASURIX_API CToolHandleArray* QV_ToolsManager_IsNeedImage(HTOOLOBJECT hManager, int nEvent);
MEASURIX_API void QV_ToolsManager_DrawObjectResult(HTOOLOBJECT hManager, CDC* pDC,
                                                   CObjectResult* pResult);
MEASURIX_API void QV_ToolsManager_MouseMoveRefresh(HTOOLOBJECT hManager, CDC* pDC, int nFlag);
MEASURIX_API void QV_ToolsManager_SetInfo(HTOOLOBJECT hManager, COLORREF crLine,
                                          COLORREF crMark, int nAppendValue, double dUnitX,
                                          double dUnitY, CString strUnit);
MEASURIX_API void QV_ToolsManager_SetTimes(HTOOLOBJECT hManager, double dTimes);
MEASURIX_API BOOL QV_ToolsManager_Process(HTOOLOBJECT hManager);
MEASURIX_API void QV_ToolsManager_Reset(HTOOLOBJECT hManager);
MEASURIX_API void QV_ToolsManager_UnDo(HTOOLOBJECT hManager);
MEASURIX_API int QV_ToolsManager_GetAppendValue(HTOOLOBJECT hManager);
