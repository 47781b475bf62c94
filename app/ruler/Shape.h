#pragma once
// CShape: the base of the shapes a view draws over its picture and lets the user drag. The
// virtual operations keep this slot order: destructor, OnLButtonDown, OnMouseMove,
// OnLButtonUp, Draw. Coordinates are the owning view's logical coordinates.

#include <framework/framework.h>

class CShape {
public:
  virtual ~CShape() = default;
  virtual void OnLButtonDown(int /*x*/, int /*y*/) {}
  // TRUE while the shape is being dragged (the view then keeps the mouse from its tools).
  virtual BOOL OnMouseMove(int /*x*/, int /*y*/) { return FALSE; }
  virtual void OnLButtonUp(int /*x*/, int /*y*/) {}
  virtual void Draw(CDC* /*pDC*/) {}
};
