/*
 * Finishes the records of the measuring tools. A tool puts its geometry into m_result, and
 * StoreRecord then adds values, colours, type and text rows and hands the record to the result
 * list. StoreLine and StoreDistanceFromLine do both parts for figures that come down to one line.
 * Records hold picture coordinates, so points are converted from the view when stored and back to
 * it when drawn.
 */
#include "linetools/SingleValueTool.h"

#include <algorithm>

#include "geometry/PlaneGeometry.h"
#include "library/LibraryModule.h"
#include "linetools/MeasuringTools.h"
#include "resources/resource.h"

CSingleValueTool::CSingleValueTool(UINT nNameId, UINT nValueRowId)
    : CSingleValueTool(nNameId, {nValueRowId}) {}

CSingleValueTool::CSingleValueTool(UINT nNameId, std::initializer_list<UINT> valueRowIds)
    : m_bReady(FALSE),
      m_bProcessed(FALSE),
      m_ptMouse(0, 0),
      m_nNameId(nNameId),
      m_valueRowIds(valueRowIds) {}

CObjectResult* CSingleValueTool::GetObjectResult() { return &m_result; }

void CSingleValueTool::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(m_nNameId));
  AddUnitRow(pResult, UnitRowText());
  // A record read from a file may hold fewer values than the tool makes: their rows are left
  // out.
  for (size_t i = 0; i < m_valueRowIds.size(); ++i) {
    // With two row titles and one stored value, only the first value row is added.
    if (static_cast<INT_PTR>(i) >= pResult->m_arrValues.GetSize()) break;
    AddValueRow(pResult, measurix::LoadLibraryString(m_valueRowIds[i]),
                pResult->m_arrValues[static_cast<INT_PTR>(i)]);
  }
}

BOOL CSingleValueTool::IsNeedImage(int) { return FALSE; }

CString CSingleValueTool::UnitRowText() const { return m_strUnit; }

bool CSingleValueTool::AreStorable(std::initializer_list<double> values) {
  for (double value : values) {
    if (!linetools::IsStorableValue(value)) return false;
  }
  return true;
}

BOOL CSingleValueTool::Incomplete() {
  m_strError = measurix::LoadLibraryString(IDS_INCOMPLETE_DRAW);
  return FALSE;
}

void CSingleValueTool::TakeBackClick(int* pStep) {
  if (!IsActive()) return;
  // m_bProcessed is tested first, since a finished figure has no single click to give back.
  if (m_bProcessed) {
    Reset();
    return;
  }
  *pStep = std::max(0, *pStep - 1);
  // Whatever step is left, the figure now lacks a click and must not be processed.
  m_bReady = FALSE;
}

// The braces select the list overload; a plain value would make this function call itself without
// end.
void CSingleValueTool::StoreRecord(double value) { StoreRecord({value}); }

void CSingleValueTool::StoreRecord(std::initializer_list<double> values) {
  // Values and colours are appended, so the caller must have cleared m_result before putting in
  // its geometry.
  for (double value : values) m_result.m_arrValues.Add(value);
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_arrColors.Add(m_crMark);
  // The type and the values have to be in place before DescribeResult, which returns without
  // adding rows when the type differs and reads the values for its rows.
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  if (m_pResultList) m_pResultList->Add(&m_result);
}

void CSingleValueTool::StoreLine(CPoint ptFrom, CPoint ptTo, double value) {
  m_result.Clear();
  m_result.m_arrLines.Add(S_ObjectLine{DestToSrcPo(ptFrom), DestToSrcPo(ptTo)});
  StoreRecord(value);
}

BOOL CSingleValueTool::StoreDistanceFromLine(CPoint s, CPoint e, CPoint p) {
  // The points are in view pixels, so the zoom is divided out: at zoom 2 with unit pixels, a gap
  // of 30 view pixels is stored as 15.
  const double distance =
      geometry::CalibratedDistanceFromLine(s, e, p, m_dUnitX, m_dUnitY) / m_dTimes;
  // This test comes before Clear, so a failed measurement leaves m_result as it was.
  if (!linetools::IsStorableValue(distance)) return FALSE;
  // The stored perpendicular is the object's, so that the drawn line is as long as its label
  // says also for pixels that are not square; its foot is rounded once, in the picture.
  double footX = 0.0, footY = 0.0;
  geometry::CalibratedFootOnLine(s, e, p, m_dUnitX, m_dUnitY, &footX, &footY);
  // At zoom 2 a foot at (100, 50) in the view is stored as (50, 25).
  const CPoint foot(geometry::RoundHalfAway(DestToSrcDis(footX)),
                    geometry::RoundHalfAway(DestToSrcDis(footY)));
  m_result.Clear();
  m_result.m_arrLines.Add(S_ObjectLine{DestToSrcPo(p), foot});
  StoreRecord(distance);
  return TRUE;
}

void CSingleValueTool::DrawLineRecord(CDC* pDC, CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  if (!linetools::HasDimensionLine(*pResult)) return;
  const S_ObjectLine& line = pResult->m_arrLines[0];
  // The line follows the current zoom: at zoom 2 a stored end (20, 40) is drawn at (40, 80).
  linetools::DrawDimensionLine(pDC, *pResult, SrcToDestPo(line.ptStart), SrcToDestPo(line.ptEnd));
}
