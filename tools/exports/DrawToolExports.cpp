// Exports that forward to one tool's operation of the same name.
#include "api/DrawToolApi.h"

#include "exports/ObjectHandles.h"
#include "geometry/PlaneGeometry.h"

using namespace measurix;

// The handle test in ToolFromHandle comes first and needs both a non-null object and the draw-tool
// or calibration-tool kind. When it fails, a void export like this one simply returns, so the
// caller gets no sign that the event was dropped.
MEASURIX_API void QV_DrawTool_OnLButtonDown(HTOOLOBJECT hTool, CPoint pt) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->OnLButtonDown(pt);
}

MEASURIX_API void QV_DrawTool_OnLButtonUp(HTOOLOBJECT hTool, CPoint pt) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->OnLButtonUp(pt);
}

MEASURIX_API void QV_DrawTool_OnMouseMove(HTOOLOBJECT hTool, CDC* pDC, int x, int y, int nFlag) {
  // pDC goes to the tool as it came in; only the handle is tested here, so a null device context
  // reaches OnMouseMove.
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->OnMouseMove(pDC, x, y, nFlag);
}

MEASURIX_API void QV_DrawTool_MouseMoveRefresh(HTOOLOBJECT hTool, CDC* pDC, int nFlag) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->MouseMoveRefresh(pDC, nFlag);
}

MEASURIX_API void QV_DrawTool_OnDraw(HTOOLOBJECT hTool, CDC* pDC) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->OnDraw(pDC);
}

MEASURIX_API BOOL QV_DrawTool_Process(HTOOLOBJECT hTool) {
  CDrawTool* tool = ToolFromHandle(hTool);
  // FALSE stands both for a rejected handle and for a FALSE from Process itself, and a caller
  // cannot tell the two apart.
  return tool != nullptr ? tool->Process() : FALSE;
}

MEASURIX_API void QV_DrawTool_UnDo(HTOOLOBJECT hTool) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->UnDo();
}

MEASURIX_API void QV_DrawTool_Reset(HTOOLOBJECT hTool) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->Reset();
}

MEASURIX_API void QV_DrawTool_DrawObjectResult(HTOOLOBJECT hTool, CDC* pDC,
                                               CObjectResult* pResult) {
  CDrawTool* tool = ToolFromHandle(hTool);
  // All three pointers must be non-null before the tool is asked to draw; with any one missing the
  // call does nothing.
  if (tool != nullptr && pDC != nullptr && pResult != nullptr) tool->DrawObjectResult(pDC, pResult);
}

MEASURIX_API CObjectResult* QV_DrawTool_GetObjectResult(HTOOLOBJECT hTool) {
  CDrawTool* tool = ToolFromHandle(hTool);
  // Null is the answer for a rejected handle, so callers have to test the pointer before they use
  // it.
  return tool != nullptr ? tool->GetObjectResult() : nullptr;
}

MEASURIX_API void QV_DrawTool_DescribeResult(HTOOLOBJECT hTool, CObjectResult* pResult) {
  CDrawTool* tool = ToolFromHandle(hTool);
  if (tool != nullptr && pResult != nullptr) tool->DescribeResult(pResult);
}

MEASURIX_API BOOL QV_DrawTool_IsNeedProcess(HTOOLOBJECT hTool) {
  CDrawTool* tool = ToolFromHandle(hTool);
  return tool != nullptr ? tool->IsNeedProcess() : FALSE;
}

MEASURIX_API BOOL QV_DrawTool_IsNeedImage(HTOOLOBJECT hTool, int nEvent) {
  CDrawTool* tool = ToolFromHandle(hTool);
  return tool != nullptr ? tool->IsNeedImage(nEvent) : FALSE;
}

MEASURIX_API void QV_DrawTool_Init(HTOOLOBJECT hTool, CWnd* pWnd, int nPrepareDC, int nType,
                                   HTOOLOBJECT hResultList, int nVideoView) {
  // Only hTool decides whether Init runs. The list is optional: an hResultList of another kind
  // becomes null through OptionalResultList and the tool is still initialised, just without a
  // list.
  if (CDrawTool* tool = ToolFromHandle(hTool))
    tool->Init(pWnd, nPrepareDC, nType, OptionalResultList(hResultList), nVideoView);
}

MEASURIX_API void QV_DrawTool_SetTypeFlag(HTOOLOBJECT hTool, int nActiveType) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->SetTypeFlag(nActiveType);
}

MEASURIX_API int QV_DrawTool_GetType(HTOOLOBJECT hTool) {
  CDrawTool* tool = ToolFromHandle(hTool);
  return tool != nullptr ? tool->GetType() : 0;
}

MEASURIX_API void QV_DrawTool_SetInfo(HTOOLOBJECT hTool, COLORREF crLine, COLORREF crMark,
                                      int nAppendValue, double dUnitX, double dUnitY,
                                      CString strUnit) {
  // strUnit is a CString passed by value across the export, so caller and library must agree on
  // the CString layout and on the memory manager behind it.
  if (CDrawTool* tool = ToolFromHandle(hTool))
    tool->SetInfo(crLine, crMark, nAppendValue, dUnitX, dUnitY, strUnit);
}

MEASURIX_API void QV_DrawTool_SetTimes(HTOOLOBJECT hTool, double dTimes) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->SetTimes(dTimes);
}

MEASURIX_API int QV_DrawTool_SrcToDestDis(HTOOLOBJECT hTool, double d) {
  CDrawTool* tool = ToolFromHandle(hTool);
  // The tool converts first and the result is rounded afterwards. With a conversion that doubles,
  // 1.4 becomes 2.8 and then 3; rounding d first would give 1 and then 2.
  return tool != nullptr ? geometry::RoundHalfAway(tool->SrcToDestDis(d)) : 0;
}

MEASURIX_API CPoint QV_DrawTool_SrcToDestPo(HTOOLOBJECT hTool, CPoint pt) {
  CDrawTool* tool = ToolFromHandle(hTool);
  // (0, 0) is also an ordinary coordinate, so it cannot serve as a test for a rejected handle.
  return tool != nullptr ? tool->SrcToDestPo(pt) : CPoint(0, 0);
}

MEASURIX_API int QV_DrawTool_DestToSrcDis(HTOOLOBJECT hTool, double d) {
  CDrawTool* tool = ToolFromHandle(hTool);
  // As in SrcToDestDis, d keeps its fraction through the conversion and is rounded to an int only
  // at the end.
  return tool != nullptr ? geometry::RoundHalfAway(tool->DestToSrcDis(d)) : 0;
}

MEASURIX_API CPoint QV_DrawTool_DestToSrcPo(HTOOLOBJECT hTool, CPoint pt) {
  CDrawTool* tool = ToolFromHandle(hTool);
  return tool != nullptr ? tool->DestToSrcPo(pt) : CPoint(0, 0);
}

MEASURIX_API void QV_DrawTool_ChangeResultList(HTOOLOBJECT hTool, HTOOLOBJECT hResultList) {
  // A handle that is not a result list changes nothing.
  if (hResultList.nKind != kToolKindResultList) return;
  // The kind was tested separately above because ResultListFromHandle returns null both for a
  // wrong kind and for a list handle without an object. The second case gets this far, and the
  // tool then receives a null list, while a wrong kind leaves its present list in place.
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->ChangeResultList(ResultListFromHandle(hResultList));
}

MEASURIX_API void QV_DrawTool_OnCommand(HTOOLOBJECT hTool, UINT nID) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->OnCommand(nID);
}

MEASURIX_API void QV_DrawTool_OnCommandUpdate(HTOOLOBJECT hTool, CCmdUI* pCmdUI) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->OnCommandUpdate(pCmdUI);
}

MEASURIX_API int QV_DrawTool_GetAppendValue(HTOOLOBJECT hTool) {
  CDrawTool* tool = ToolFromHandle(hTool);
  return tool != nullptr ? tool->GetAppendValue() : 0;
}

MEASURIX_API void QV_DrawTool_AttachImage(HTOOLOBJECT hTool, S_ImageData image) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->AttachImage(image);
}

MEASURIX_API void QV_DrawTool_DetachImage(HTOOLOBJECT hTool) {
  if (CDrawTool* tool = ToolFromHandle(hTool)) tool->DetachImage();
}
