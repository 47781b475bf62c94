#pragma once
// The interface of the tools managers: the one object through which a host view drives all
// the tools it offers. The manager exports call these operations one to one.
#include <framework/framework.h>

#include "library/DrawTool.h"

class CToolsManagerBase {
 public:
  CToolsManagerBase() = default;
  CToolsManagerBase(const CToolsManagerBase&) = delete;
  CToolsManagerBase& operator=(const CToolsManagerBase&) = delete;
  virtual ~CToolsManagerBase() = default;

  virtual void Init(CWnd* pWnd, int nPrepareDC, CResultList* pList) = 0;
  virtual void HangTools() = 0;
  virtual void ActiveTools() = 0;
  virtual void OnLButtonDown(CPoint pt) = 0;
  virtual void OnLButtonUp(CPoint pt) = 0;
  virtual void OnMouseMove(CDC* pDC, int x, int y, int nFlag) = 0;
  virtual void OnDraw(CDC* pDC) = 0;
  virtual void OnCommand(UINT nID) = 0;
  virtual void OnCommandUpdate(CCmdUI* pCmdUI) = 0;
  // The manager's tools that want the picture before event nEvent, in dispatch order.
  virtual CTypedPtrArray<CPtrArray, CDrawTool*>* IsNeedImage(int nEvent) = 0;
  virtual void DrawObjectResult(CDC* pDC, CObjectResult* pResult) = 0;
  virtual void MouseMoveRefresh(CDC* pDC, int nFlag) = 0;
  virtual void SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX,
                       double dUnitY, CString strUnit) = 0;
  virtual void SetTimes(double dTimes) = 0;
  virtual BOOL Process() = 0;
  virtual void Reset() = 0;
  virtual void UnDo() = 0;
  virtual int GetAppendValue() = 0;
};
