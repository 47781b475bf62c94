#pragma once
// The part of a measuring tool whose record is one line drawn as a dimension line: the line
// dragged from m_ptStart towards m_ptEnd with its rubber band from m_ptAnchor, the drawing of
// its records, Reset, and UnDo as Reset. The tools built on it process themselves.

#include "linetools/SingleValueTool.h"

class CDimensionLineTool : public CSingleValueTool {
 public:
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;

 protected:
  CDimensionLineTool(UINT nNameId, std::initializer_list<UINT> valueRowIds);

  // The band follows the mouse to (x, y): the previous band is erased first unless nFlag is
  // nonzero (the host has repainted it away).
  void MoveBand(CDC* pDC, int x, int y, int nFlag);
  // The band to m_ptMouse, drawn once (a straight line from m_ptAnchor unless a tool draws
  // its own).
  virtual void DrawBand(CDC* pDC);

  CPoint m_ptStart;
  CPoint m_ptEnd;
  BOOL m_bDown;
  CPoint m_ptAnchor;
};
