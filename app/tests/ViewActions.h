#pragma once
// What the view tests do to a view as a person would: mouse messages with the left button, a
// drag across it, and a command's check state read as a menu reads it before it opens.

#include <framework/framework.h>

namespace larkspire_test {

// A mouse message at pt in the view's client area; the left button is down for every message
// but a move.
void SendMouse(CWnd* pView, UINT nMessage, CPoint pt);
// Down at from, moves through the middle to to, up at to.
void DragWithLeftButton(CWnd* pView, CPoint from, CPoint to);
// 1 checked, 0 unchecked, -1 when no update handler set the check.
int CheckStateOf(CCmdTarget* pTarget, UINT nID);

}  // namespace larkspire_test
