/*
 * Drives a view with synchronous window messages, so its handlers have run by the time a call
 * returns, and reads check states by routing a command update into a probe.
 */
#include "ViewActions.h"

namespace larkspire_test {

namespace {

class CCheckProbe : public CCmdUI {
public:
  void SetCheck(int nCheck) override { m_nCheck = nCheck; }
  void SetRadio(BOOL bOn) override { m_nCheck = bOn ? 1 : 0; }
  // The probe has no menu or control behind it for the base version to act on.
  void Enable(BOOL) override {}
  void SetText(LPCWSTR) override {}
  int m_nCheck = -1;
};

}  // namespace

void SendMouse(CWnd* pView, UINT nMessage, CPoint pt) {
  pView->SendMessage(nMessage, nMessage == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
}

void DragWithLeftButton(CWnd* pView, CPoint from, CPoint to) {
  SendMouse(pView, WM_LBUTTONDOWN, from);
  SendMouse(pView, WM_MOUSEMOVE, CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
  SendMouse(pView, WM_MOUSEMOVE, to);
  SendMouse(pView, WM_LBUTTONUP, to);
}

int CheckStateOf(CCmdTarget* pTarget, UINT nID) {
  CCheckProbe probe;
  probe.m_nID = nID;
  probe.DoUpdate(pTarget, FALSE);
  return probe.m_nCheck;
}

}  // namespace larkspire_test
