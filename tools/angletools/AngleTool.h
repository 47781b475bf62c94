#pragma once
// What the two angle tools share: the record (two lines from the arms' ends to the vertex and
// the angle in degrees), its rows with the unit "degrees", its drawing with the angle written
// below the vertex, Reset, UnDo as Reset, and the hover band between clicks.

#include "library/DrawTool.h"
#include "linetools/HoverBand.h"
#include "linetools/SingleValueTool.h"

class CAngleTool : public CSingleValueTool {
 public:
  void UnDo() override;
  void Reset() override;
  void DrawObjectResult(CDC* pDC, CObjectResult* pResult) override;
  void DescribeResult(CObjectResult* pResult) override;
  BOOL IsNeedProcess() override;

 protected:
  CAngleTool();

  // Process for a complete figure: the arms run from the view points e1 and e2 to the view
  // vertex o, which are stored converted to picture points. The angle is that of the arms
  // (ux, uy) and (vx, vy), picture vectors from the vertex, on the object (scaled by the pixel
  // size). Nothing is stored, FALSE, when the angle does not exist (an arm without length) or
  // is not a number.
  BOOL StoreAngle(CPoint e1, CPoint o, CPoint e2, double ux, double uy, double vx, double vy);

  // The two arms, or the two clicked lines (view coordinates).
  S_ObjectLine m_lines[2];
  BOOL m_bDown;
  CPoint m_ptAnchor;
  int m_nStep;
  // The band between clicks, erased exactly when it is on screen.
  linetools::CHoverBand m_band;
};
