#include "linetools/ToolHandLine.h"

#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "linetools/LineToolStrings.h"
#include "linetools/MeasuringTools.h"

CToolHandLine::CToolHandLine()
    : m_ptStart(0, 0),
      m_ptEnd(0, 0),
      m_bDown(FALSE),
      m_bReady(FALSE),
      m_bProcessed(FALSE),
      m_ptMouse(0, 0),
      m_ptAnchor(0, 0) {}

CToolHandLine::~CToolHandLine() = default;

void CToolHandLine::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  Reset();
  m_ptStart = m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolHandLine::OnLButtonUp(CPoint pt) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  if (geometry::IsLineTooShort(m_ptStart, pt, kMinStroke)) return;
  m_ptEnd = pt;
  m_bReady = TRUE;
  Process();
}

void CToolHandLine::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive() || !m_bDown) return;
  if (nFlag == 0) linetools::DrawLineBand(pDC, m_ptAnchor, m_ptMouse);
  m_ptMouse = CPoint(x, y);
  linetools::DrawLineBand(pDC, m_ptAnchor, m_ptMouse);
}

void CToolHandLine::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || !m_bDown || nFlag == 0) return;
  linetools::DrawLineBand(pDC, m_ptAnchor, m_ptMouse);
}

void CToolHandLine::OnDraw(CDC* pDC) {
  if (!IsActive()) return;
  if (m_bProcessed && m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
}

BOOL CToolHandLine::Process() {
  // A processed figure is not added a second time when the host processes again.
  if (!IsActive() || !m_bReady || m_bProcessed) return FALSE;
  m_result.Clear();
  S_ObjectLine line{DestToSrcPo(m_ptStart), DestToSrcPo(m_ptEnd)};
  const double length = linetools::CalibratedLength(line.ptStart, line.ptEnd, m_dUnitX, m_dUnitY);
  if (!linetools::IsStorableValue(length)) return FALSE;
  m_result.m_arrLines.Add(line);
  m_result.m_arrValues.Add(length);
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_arrColors.Add(m_crMark);
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  if (m_pResultList) m_pResultList->Add(&m_result);
  return TRUE;
}

void CToolHandLine::UnDo() {
  if (IsActive()) Reset();
}

void CToolHandLine::Reset() {
  m_bReady = FALSE;
  m_bDown = FALSE;
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_result.Clear();
}

void CToolHandLine::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (!linetools::HasDimensionLine(*pResult)) return;
  const S_ObjectLine& line = pResult->m_arrLines[0];
  linetools::DrawDimensionLine(pDC, *pResult, SrcToDestPo(line.ptStart), SrcToDestPo(line.ptEnd));
}

CObjectResult* CToolHandLine::GetObjectResult() { return &m_result; }

void CToolHandLine::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(IDS_LINE_FALLBACK_NAME));
  AddUnitRow(pResult);
  if (pResult->m_arrValues.GetSize() >= 1) {
    AddValueRow(pResult, measurix::LoadLibraryString(IDS_ROW_LINE_LENGTH),
                pResult->m_arrValues[0]);
  }
}

BOOL CToolHandLine::IsNeedProcess() { return FALSE; }

BOOL CToolHandLine::IsNeedImage(int) { return FALSE; }
