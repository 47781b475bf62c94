#pragma once
// CShapeCross: the cross-hair ruler, a vertical and a horizontal line through a movable centre,
// each drawn as a calibrated ruler from the centre to the edges of the owner's picture. The
// user drags either line; a press near both takes the vertical one.

#include "app/ruler/Shape.h"

class CShapeCross : public CShape {
public:
  enum DragMode { dragNone = 0, dragVertical = 1, dragHorizontal = 2 };

  CShapeCross();
  ~CShapeCross() override;

  // Starts dragging the line under the point (the owner captures the mouse in every case).
  void OnLButtonDown(int x, int y) override;
  // While dragging, moves the line to the point when that lies inside the owner's client area
  // and repaints the owner: TRUE. Otherwise shows the sizing cursor near a line: FALSE.
  BOOL OnMouseMove(int x, int y) override;
  void OnLButtonUp(int x, int y) override;
  // The four rulers from the centre to the edges (nothing while the owner has no window).
  void Draw(CDC* pDC) override;
  // dragVertical within 2 pixels of the vertical line, else dragHorizontal within 2 pixels of
  // the horizontal line, else dragNone.
  int HitTest(int x, int y) const;

  COLORREF m_crColor;
  CWnd* m_pOwner;
  int m_nX;
  int m_nY;
  CRect m_rcClient;  // the owner's client rectangle, taken whenever needed
  int m_nDragMode;
  double m_dScaleX;  // size of a picture pixel along X, in the unit shown
  double m_dScaleY;
  double m_dZoom;    // screen pixels per picture pixel

private:
  void TakeClientRect();
};
