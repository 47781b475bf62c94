/*
 * Passes frame moves on to the active view, since a child window gets no WM_MOVE when only its
 * parent moves.
 */
#include "documents/VideoChildFrame.h"

IMPLEMENT_DYNCREATE(CVideoChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CVideoChildFrame, CMDIChildWnd)
  ON_WM_MOVE()
END_MESSAGE_MAP()

CVideoChildFrame::CVideoChildFrame() = default;

CVideoChildFrame::~CVideoChildFrame() = default;

void CVideoChildFrame::OnMove(int, int) {
  Default();
  if (CView* pView = GetActiveView()) pView->SendMessage(WM_MOVE, 0, 0);
}
