/*
 * Works out what covers a video picture: fixed strips of the frame, and a list of children ordered
 * by activation, from which those above a given child are read.
 */
#include "app/mainframe/FrameObstacles.h"

void AddFrameStrips(const CRect& rcFrame, const CRect& rcStatusBar, const CRect& rcSideBar, CRectArray& obstacles) {
  obstacles.Add(CRect(rcFrame.left, rcFrame.top, rcStatusBar.left, rcFrame.bottom));
  obstacles.Add(CRect(rcFrame.left, rcFrame.top, rcFrame.right, rcSideBar.top));
  obstacles.Add(CRect(rcFrame.left, rcStatusBar.top - 3, rcFrame.right, rcFrame.bottom));
  obstacles.Add(CRect(rcSideBar.left - 3, rcFrame.top, rcFrame.right, rcFrame.bottom));
}

void NoteActivation(CPtrArray& children, void* pChild) {
  const INT_PTR count = children.GetSize();
  if (count > 0 && children[count - 1] == pChild) return;
  // Backwards, so that RemoveAt shifts only entries already looked at.
  for (INT_PTR i = count - 1; i >= 0; --i) {
    if (children[i] == pChild) children.RemoveAt(i);
  }
  children.Add(pChild);
}

void ChildrenAbove(const CPtrArray& children, const void* pChild, CPtrArray& above) {
  bool found = false;
  for (INT_PTR i = 0; i < children.GetSize(); ++i) {
    if (found) above.Add(children[i]);
    // Tested after the Add, so pChild itself is not included.
    if (children[i] == pChild) found = true;
  }
}
