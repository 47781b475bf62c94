#pragma once
// The picture and video tools managers: each embeds one tool of every class in the managed
// tool table that belongs to its kind of view, keeps the active tool type, turns tool
// commands into activation and the window's class cursor, and passes the view's events on to
// its tools (only the active tool reacts to them). Both work alike; they differ in their set
// of tools and in what they tell the tools at Init.
#include <memory>
#include <vector>

#include "library/ToolsManagerBase.h"

class CToolsManager : public CToolsManagerBase {
 public:
  ~CToolsManager() override;

  void Init(CWnd* pWnd, int nPrepareDC, CResultList* pList) override;
  void HangTools() override;
  void ActiveTools() override;
  void OnLButtonDown(CPoint pt) override;
  void OnLButtonUp(CPoint pt) override;
  void OnMouseMove(CDC* pDC, int x, int y, int nFlag) override;
  void OnDraw(CDC* pDC) override;
  void OnCommand(UINT nID) override;
  void OnCommandUpdate(CCmdUI* pCmdUI) override;
  CTypedPtrArray<CPtrArray, CDrawTool*>* IsNeedImage(int nEvent) override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  void MouseMoveRefresh(CDC* pDC, int nFlag) override;
  void SetInfo(COLORREF crLine, COLORREF crMark, int nAppendValue, double dUnitX, double dUnitY,
               CString strUnit) override;
  void SetTimes(double dTimes) override;
  BOOL Process() override;
  void Reset() override;
  void UnDo() override;
  int GetAppendValue() override;

 protected:
  // bVideoView: the tools of a live-video view (no magnifier).
  explicit CToolsManager(bool bVideoView);

  int m_nActiveType;
  // The embedded tools, owned by the manager, with the type each is given at Init; the
  // tools in dispatch order are m_arrTools.
  std::vector<std::unique_ptr<CDrawTool>> m_embeddedTools;
  std::vector<int> m_embeddedTypes;
  CTypedPtrArray<CPtrArray, CDrawTool*> m_arrTools;
  CTypedPtrArray<CPtrArray, CDrawTool*> m_arrNeedImage;
  BOOL m_bToolsActive;
  CWnd* m_pWnd;

 private:
  // The first tool in dispatch order whose table row has command id nID, or NULL.
  CDrawTool* FindToolByCommand(UINT nID) const;
  // Makes ICON nIconID of the library the class cursor of the host window, when there is one.
  void SetWindowCursor(UINT nIconID) const;

  const bool m_bVideoView;
};

class CToolsManagerImage : public CToolsManager {
 public:
  CToolsManagerImage();
};

class CToolsManagerVideo : public CToolsManager {
 public:
  CToolsManagerVideo();
};
