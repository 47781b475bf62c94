/*
 * Turns a finished angle figure into a record and shows such records again, as rows of text or as
 * a drawing. The derived tools collect the clicks and, from Process, pass the view points and arm
 * vectors to StoreAngle, which fills m_result. Their OnDraw hands that record to DrawObjectResult
 * when there is no result list.
 */
#include "angletools/AngleTool.h"

#include "angletools/AngleToolStrings.h"
#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "linetools/MeasuringTools.h"
#include "resources/resource.h"

CAngleTool::CAngleTool()
    : CSingleValueTool(IDS_ANGLE_FALLBACK_NAME, IDS_ROW_ANGLE),
      m_lines{},
      m_bDown(FALSE),
      m_ptAnchor(0, 0),
      m_nStep(0) {
  // The host's SetInfo replaces it; the angle rows show their own unit text anyway.
  m_strUnit = measurix::LoadLibraryString(IDS_ANGLE_UNIT);
}

void CAngleTool::UnDo() {
  if (IsActive()) Reset();
}

void CAngleTool::Reset() {
  m_bReady = FALSE;
  m_bDown = FALSE;
  m_bProcessed = FALSE;
  // After a reset the next move erases nothing: the host repaints when tools change.
  m_band.Forget();
  m_strError.Empty();
  // The old points stay in m_lines; from step 0 the next presses overwrite them before they are
  // read.
  m_nStep = 0;
  m_result.Clear();
}

BOOL CAngleTool::IsNeedProcess() { return FALSE; }

void CAngleTool::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(IDS_ANGLE_FALLBACK_NAME));
  S_ResultDescribe unit;
  unit.strName = measurix::LoadLibraryString(IDS_ROW_UNIT);
  unit.strValue = measurix::LoadLibraryString(IDS_ANGLE_UNIT);
  pResult->m_arrDescribe.Add(unit);
  if (pResult->m_arrValues.GetSize() >= 1) {
    AddValueRow(pResult, measurix::LoadLibraryString(IDS_ROW_ANGLE), pResult->m_arrValues[0]);
  }
}

void CAngleTool::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pDC == nullptr || pResult->m_nToolType != m_nType) return;
  // Guards the fixed indexes below: a record stripped of its value is not drawn at all.
  if (pResult->m_arrLines.GetSize() != 2 || pResult->m_arrColors.GetSize() < 2 ||
      pResult->m_arrValues.GetSize() != 1) {
    return;
  }
  const HDC hdc = pDC->GetSafeHdc();
  const COLORREF crLine = pResult->m_arrColors[0];
  const COLORREF crText = pResult->m_arrColors[1];
  for (int i = 0; i < 2; ++i) {
    const S_ObjectLine& line = pResult->m_arrLines[i];
    drawing::Line(hdc, SrcToDestPo(line.ptStart), SrcToDestPo(line.ptEnd), crLine, crLine, 10, 1,
                  TRUE);
  }
  CString text;
  text.Format(L"%.3f", pResult->m_arrValues[0]);
  const CPoint vertex = SrcToDestPo(pResult->m_arrLines[0].ptEnd);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, crText);
  HPEN pen = CreatePen(PS_SOLID, 1, crText);
  HGDIOBJ previous = SelectObject(hdc, pen);
  TextOutW(hdc, vertex.x, vertex.y + 2, text.GetString(), text.GetLength());
  SelectObject(hdc, previous);
  DeleteObject(pen);
}

BOOL CAngleTool::StoreAngle(CPoint e1, CPoint o, CPoint e2, double ux, double uy, double vx,
                            double vy) {
  // With pixels 2 wide and 1 high, arms (100, 0) and (100, -100) become (200, 0) and (200, -100):
  // 26.565 degrees, not 45.
  const double angle = geometry::ScaledAngleDegrees(ux, uy, vx, vy, m_dUnitX, m_dUnitY);
  // Tested before Clear, so a rejected angle leaves m_result as it was.
  if (!linetools::IsStorableValue(angle)) return FALSE;
  m_result.Clear();
  // Rounding can merge points: at zoom 10, view points (100, 100) and (104, 100) both become (10,
  // 10). The angle therefore comes from the vectors passed in, not from these stored lines.
  const CPoint vertex = DestToSrcPo(o);
  m_result.m_arrLines.Add(S_ObjectLine{DestToSrcPo(e1), vertex});
  m_result.m_arrLines.Add(S_ObjectLine{DestToSrcPo(e2), vertex});
  StoreRecord(angle);
  return TRUE;
}
