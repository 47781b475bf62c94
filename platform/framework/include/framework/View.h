#pragma once
// CView: a window that shows a document. It paints through OnDraw on a device context that
// OnPrepareDC has prepared (scrolling views move the origin there); code that draws into a
// view outside its paint, or maps its logical coordinates to device coordinates, prepares a
// device context the same way.
//
// A view made by a document template's frame belongs to its document (GetDocument) from its
// creation to its destruction, gets OnInitialUpdate once before it is first shown and OnUpdate
// whenever the document's UpdateAllViews is called; it routes the commands it does not handle
// to its document. Such a view is deleted with its window.

#include "framework/Wnd.h"

struct CPrintInfo;
class CDocument;
class CFrameWnd;

class FRAMEWORK_API CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  // Sets up pDC (mapping mode, origins) for drawing the view's logical coordinates; pInfo is
  // NULL on the screen. Nothing to set up in a plain view.
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);

  CDocument* GetDocument() const { return m_pDocument; }
  virtual void OnInitialUpdate();  // OnUpdate(NULL, 0, NULL)
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCTW& cs) override;
  // The scroll bars (a person's scrolling) move the view by sizeScroll pixels; TRUE when it
  // moved. A plain view does not scroll.
  virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

protected:
  CView();
  ~CView() override;  // leaves its document

  // Draws the view in logical coordinates on a prepared device context.
  virtual void OnDraw(CDC* pDC) = 0;
  // The document changed (pSender: the view that changed it): the default repaints.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  void PostNcDestroy() override;

  afx_msg int OnCreate(LPCREATESTRUCTW lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  // A click makes the view the active view of its frame (and its frame the active MDI child).
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

  CDocument* m_pDocument;

  DECLARE_MESSAGE_MAP()

private:
  BOOL m_bDeleteWithWindow;  // made by a frame from its CCreateContext
  friend class CDocument;
  friend class CFrameWnd;
};
