/*
 * Builds and finishes the records of figures with several measured values. A derived tool checks
 * its values with AreStorable, puts the geometry into m_result and calls StoreRecord, which
 * describes the record and passes it on.
 */
#include "areatools/AreaTool.h"

#include "library/LibraryModule.h"
#include "linetools/MeasuringTools.h"

CAreaTool::CAreaTool(UINT nNameId, std::initializer_list<UINT> valueRowIds)
    : m_bReady(FALSE),
      m_bProcessed(FALSE),
      m_ptMouse(0, 0),
      m_nNameId(nNameId),
      m_valueRowIds(valueRowIds) {}

CObjectResult* CAreaTool::GetObjectResult() { return &m_result; }

void CAreaTool::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(m_nNameId));
  AddUnitRow(pResult);
  // A record from a file may hold fewer values than the tool writes: rows only for those.
  for (size_t i = 0; i < m_valueRowIds.size() && static_cast<INT_PTR>(i) < pResult->m_arrValues.GetSize();
       ++i) {
    AddValueRow(pResult, measurix::LoadLibraryString(m_valueRowIds[i]),
                pResult->m_arrValues[static_cast<INT_PTR>(i)]);
  }
}

BOOL CAreaTool::IsNeedProcess() { return FALSE; }

BOOL CAreaTool::IsNeedImage(int) { return FALSE; }

bool CAreaTool::AreStorable(std::initializer_list<double> values) {
  for (double v : values) {
    if (!linetools::IsStorableValue(v)) return false;
  }
  return true;
}

void CAreaTool::StoreRecord(std::initializer_list<double> values) {
  for (double v : values) m_result.m_arrValues.Add(v);
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_arrColors.Add(m_crMark);
  // The type and values must be set before DescribeResult, which rejects a foreign type and makes
  // rows only for values present. The list comes last, so it receives a complete record.
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  if (m_pResultList) m_pResultList->Add(&m_result);
}
