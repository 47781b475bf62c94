#include "widthtools/ToolParallel.h"

#include <algorithm>

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "linetools/MeasuringTools.h"
#include "resources/resource.h"
#include "widthtools/WidthToolStrings.h"

CToolParallel::CToolParallel()
    : CSingleValueTool(IDS_PARALLEL_FALLBACK_NAME, {IDS_ROW_PARALLEL_DISTANCE}),
      m_pt1(0, 0),
      m_pt2(0, 0),
      m_pt3(0, 0),
      m_bDown(FALSE),
      m_ptAnchor(0, 0),
      m_nStep(0) {}

CToolParallel::~CToolParallel() = default;

void CToolParallel::OnLButtonDown(CPoint pt) {
  if (!IsActive()) return;
  if (m_nStep == 0) {
    ClearFigure();
    m_pt1 = pt;
  } else if (m_nStep == 1) {
    m_pt2 = pt;
  } else {
    m_pt3 = pt;
  }
  m_ptAnchor = m_ptMouse = pt;
  m_bDown = TRUE;
}

void CToolParallel::OnLButtonUp(CPoint) {
  if (!IsActive() || !m_bDown) return;
  m_bDown = FALSE;
  // Two equal points fix no line, and a third point on the line fixes no parallel: the click
  // is ignored and the user clicks again.
  if (m_nStep == 1 && m_pt1 == m_pt2) return;
  if (m_nStep == 2 && geometry::IsPointInALine(m_pt1, m_pt2, m_pt3)) return;
  m_nStep = (m_nStep + 1) % 3;
  if (m_nStep == 0) {
    m_bReady = TRUE;
    Process();
  }
}

linetools::CHoverBand::Strokes CToolParallel::BandFor(CPoint mouse) const {
  if (m_nStep == 1) {
    CPoint from = m_pt1, to = mouse;
    geometry::ExtendSegmentAcrossView(&from, &to);
    return [from, to](CDC* pDC) { drawing::OppLine(pDC->GetSafeHdc(), from, to, 10, TRUE); };
  }
  if (m_nStep == 2) {
    CPoint lineFrom = m_pt1, lineTo = m_pt2;
    geometry::ExtendSegmentAcrossView(&lineFrom, &lineTo);
    double a = 0.0, b = 0.0, c = 0.0;
    geometry::LineEquationFromPoints(m_pt1, m_pt2, &a, &b, &c);
    CPoint parallelFrom, parallelTo;
    geometry::ExtendLineAcrossView(a, b, a * mouse.x + b * mouse.y, &parallelFrom, &parallelTo);
    const CPoint foot = geometry::FindPlumbPoint(m_pt1, m_pt2, mouse);
    return [=](CDC* pDC) {
      const HDC hdc = pDC->GetSafeHdc();
      drawing::OppLine(hdc, lineFrom, lineTo, 10, TRUE);
      drawing::OppLine(hdc, parallelFrom, parallelTo, 10, TRUE);
      drawing::OppLine(hdc, foot, mouse, 10, TRUE);
    };
  }
  return nullptr;
}

void CToolParallel::OnMouseMove(CDC* pDC, int x, int y, int nFlag) {
  if (!IsActive() || m_bDown) return;
  m_band.Move(pDC, nFlag);
  m_ptMouse = CPoint(x, y);
  m_band.Show(pDC, BandFor(m_ptMouse));
}

void CToolParallel::MouseMoveRefresh(CDC* pDC, int nFlag) {
  if (!IsActive() || nFlag == 0) return;
  m_band.Forget();
  m_band.Show(pDC, BandFor(m_ptMouse));
}

void CToolParallel::OnDraw(CDC* pDC) {
  if (!IsActive() || pDC == nullptr) return;
  if (m_bProcessed) {
    if (m_pResultList == nullptr) DrawObjectResult(pDC, &m_result);
    return;
  }
  const HDC hdc = pDC->GetSafeHdc();
  if (m_nStep >= 1) drawing::Point(hdc, m_pt1.x, m_pt1.y, m_crMark);
  if (m_nStep == 2) drawing::Point(hdc, m_pt2.x, m_pt2.y, m_crMark);
}

BOOL CToolParallel::Process() {
  if (!IsActive()) return FALSE;
  if (!m_bReady) {
    m_strError = measurix::LoadLibraryString(IDS_INCOMPLETE_DRAW);
    return FALSE;
  }
  // A processed figure is not added a second time when the host processes again.
  if (m_bProcessed) return FALSE;
  const double distance =
      geometry::CalibratedDistanceFromLine(m_pt1, m_pt2, m_pt3, m_dUnitX, m_dUnitY) /
      m_dTimes;
  if (!linetools::IsStorableValue(distance)) return FALSE;
  const CPoint foot = geometry::FindPlumbPoint(m_pt1, m_pt2, m_pt3);
  m_result.Clear();
  m_result.m_arrLines.Add(S_ObjectLine{DestToSrcPo(m_pt3), DestToSrcPo(foot)});
  StoreRecord(distance);
  return TRUE;
}

void CToolParallel::UnDo() {
  if (!IsActive()) return;
  if (m_bProcessed) {
    Reset();
    return;
  }
  m_nStep = std::max(0, m_nStep - 1);
  m_bReady = FALSE;
}

void CToolParallel::ClearFigure() {
  m_bReady = FALSE;
  m_bDown = FALSE;
  m_bProcessed = FALSE;
  m_strError.Empty();
  m_nStep = 0;
  m_result.Clear();
}

void CToolParallel::Reset() {
  ClearFigure();
  // After a reset (a change of tool, a new picture) the host repaints: the first move draws
  // the band without erasing one.
  m_band.Forget();
}

void CToolParallel::DrawObjectResult(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (!linetools::HasDimensionLine(*pResult)) return;
  const S_ObjectLine& line = pResult->m_arrLines[0];
  linetools::DrawDimensionLine(pDC, *pResult, SrcToDestPo(line.ptStart), SrcToDestPo(line.ptEnd));
}

BOOL CToolParallel::IsNeedProcess() { return FALSE; }
