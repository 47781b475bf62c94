#pragma once
// CWndDraw: a transparent layered popup that a video view keeps exactly over its live picture,
// which the video back end paints in a window of its own. What the view draws into it shows;
// everything in the key colour is transparent, to the eye and to the mouse. It leaves
// transparent whatever covers the picture (the obstacles the main frame collects) and the
// parts outside the main window, and its own mouse hook hands a left click on the overlay to
// the view as WM_LBUTTONDOWN.

#include <framework/framework.h>

#include "app/mainframe/FrameObstacles.h"
#include "video/interface/VideoInterface.h"

class CWndDraw : public CWnd {
public:
  // Installs the overlay's own WH_MOUSE hook on the current thread.
  CWndDraw();
  // Destroys the window, removes the hook, frees the drawing objects.
  ~CWndDraw() override;

  // (Re)creates the window over pView, whose owner it becomes: FALSE when it cannot be made.
  BOOL CreateOver(CView* pView);
  // Moves the window over the owner's picture when it is not there (scroll bars left free).
  void Realign();

  CWnd* m_pOwner;
  VideoPaintCallback m_pfnPaint;  // the view's overlay-drawing routine
  void* m_pPaintUser;
  CBitmap m_bmpMemory;  // the owner's whole picture (its scroll size for a scroll view)
  CDC m_dcMemory;
  HHOOK m_hHook;
  COLORREF m_crKey;
  CRectArray* m_pObstacles;  // screen rectangles covering the picture, set by the view
  CBrush m_brKey;

protected:
  afx_msg void OnPaint();

  DECLARE_MESSAGE_MAP()

private:
  // The picture's size: the owner's client size, or its scroll size for a scroll view.
  CSize DrawingSize() const;
  static CSize MemorySizeFor(CSize sizeDrawing);  // at least one pixel each way
  BOOL MemoryFits(CSize sizeDrawing) const;
  void RebuildMemory();
  // Fills the part of a screen rectangle that the overlay covers, in memory coordinates.
  void FillScreenRect(CRect rcScreen, CPoint ptScroll);

  int m_nHookSlot;  // which of the hook procedures serves this overlay (-1: none)
};
