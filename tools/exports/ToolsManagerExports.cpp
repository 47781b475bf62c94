// Exports that forward to a tools manager's operation of the same name.
#include "api/ToolsManagerApi.h"

#include "exports/ObjectHandles.h"
#include "library/LibraryModule.h"

using namespace measurix;

// A handle that gives no manager turns the call into a no-op, as in the other void exports here.
// The result list is optional: Init runs whatever OptionalResultList returns, so hResultList does
// not decide whether the manager is set up.
MEASURIX_API void QV_ToolsManager_Init(HTOOLOBJECT hManager, CWnd* pWnd, int nPrepareDC,
                                       HTOOLOBJECT hResultList) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager))
    manager->Init(pWnd, nPrepareDC, OptionalResultList(hResultList));
}

MEASURIX_API void QV_ToolsManager_HangTools(HTOOLOBJECT hManager) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->HangTools();
}

MEASURIX_API void QV_ToolsManager_ActiveTools(HTOOLOBJECT hManager) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->ActiveTools();
}

// The point is passed on in the coordinates the host supplied; no conversion happens at this
// layer.
MEASURIX_API void QV_ToolsManager_OnLButtonDown(HTOOLOBJECT hManager, CPoint pt) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->OnLButtonDown(pt);
}

MEASURIX_API void QV_ToolsManager_OnLButtonUp(HTOOLOBJECT hManager, CPoint pt) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->OnLButtonUp(pt);
}

MEASURIX_API void QV_ToolsManager_OnMouseMove(HTOOLOBJECT hManager, CDC* pDC, int x, int y,
                                              int nFlag) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager))
    manager->OnMouseMove(pDC, x, y, nFlag);
}

MEASURIX_API void QV_ToolsManager_OnDraw(HTOOLOBJECT hManager, CDC* pDC) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->OnDraw(pDC);
}

MEASURIX_API void QV_ToolsManager_OnCommand(HTOOLOBJECT hManager, UINT nID) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->OnCommand(nID);
}

// Both pointers are needed before the update is forwarded, so a call without a command UI object
// leaves the manager untouched.
MEASURIX_API void QV_ToolsManager_OnCommandUpdate(HTOOLOBJECT hManager, CCmdUI* pCmdUI) {
  CToolsManagerBase* manager = ManagerFromHandle(hManager);
  if (manager != nullptr && pCmdUI != nullptr) manager->OnCommandUpdate(pCmdUI);
}

// NULL means the handle gave no manager, while an empty array means the manager named no tool for
// this event. Callers have to treat the two differently.
MEASURIX_API CToolHandleArray* QV_ToolsManager_IsNeedImage(HTOOLOBJECT hManager, int nEvent) {
  CToolsManagerBase* manager = ManagerFromHandle(hManager);
  if (manager == nullptr) return nullptr;
  // One library-owned array serves each call, whichever manager is asked. A host that needs the
  // handles beyond its next call must copy them first, since RemoveAll discards the previous
  // answer.
  CToolHandleArray& handles = NeedImageHandles();
  handles.RemoveAll();
  if (CTypedPtrArray<CPtrArray, CDrawTool*>* tools = manager->IsNeedImage(nEvent)) {
    // Each tool is wrapped as a draw-tool handle without being remembered for deletion, because it
    // stays the property of its manager. The host may use the handle but cannot destroy the tool
    // by passing it to QV_ToolDll_DeleteObject.
    for (INT_PTR i = 0; i < tools->GetSize(); ++i)
      handles.Add(MakeHandle(tools->GetAt(i), kToolKindDrawTool));
  }
  return &handles;
}

// Drawing needs the manager, the device context and the result together; if one is missing nothing
// is drawn.
MEASURIX_API void QV_ToolsManager_DrawObjectResult(HTOOLOBJECT hManager, CDC* pDC,
                                                   CObjectResult* pResult) {
  CToolsManagerBase* manager = ManagerFromHandle(hManager);
  if (manager != nullptr && pDC != nullptr && pResult != nullptr)
    manager->DrawObjectResult(pDC, pResult);
}

MEASURIX_API void QV_ToolsManager_MouseMoveRefresh(HTOOLOBJECT hManager, CDC* pDC, int nFlag) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager))
    manager->MouseMoveRefresh(pDC, nFlag);
}

// The colours, the append value, the two pixel sizes and the unit text travel in a single call, so
// the manager receives them as one set.
MEASURIX_API void QV_ToolsManager_SetInfo(HTOOLOBJECT hManager, COLORREF crLine,
                                          COLORREF crMark, int nAppendValue, double dUnitX,
                                          double dUnitY, CString strUnit) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager))
    manager->SetInfo(crLine, crMark, nAppendValue, dUnitX, dUnitY, strUnit);
}

MEASURIX_API void QV_ToolsManager_SetTimes(HTOOLOBJECT hManager, double dTimes) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->SetTimes(dTimes);
}

// FALSE covers both a handle without a manager and a Process that itself returned FALSE.
MEASURIX_API BOOL QV_ToolsManager_Process(HTOOLOBJECT hManager) {
  CToolsManagerBase* manager = ManagerFromHandle(hManager);
  return manager != nullptr ? manager->Process() : FALSE;
}

MEASURIX_API void QV_ToolsManager_Reset(HTOOLOBJECT hManager) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->Reset();
}

MEASURIX_API void QV_ToolsManager_UnDo(HTOOLOBJECT hManager) {
  if (CToolsManagerBase* manager = ManagerFromHandle(hManager)) manager->UnDo();
}

// The 0 for a handle without a manager cannot be told from a real append value of 0.
MEASURIX_API int QV_ToolsManager_GetAppendValue(HTOOLOBJECT hManager) {
  CToolsManagerBase* manager = ManagerFromHandle(hManager);
  return manager != nullptr ? manager->GetAppendValue() : 0;
}
