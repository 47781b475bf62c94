#include "linetools/SingleValueTool.h"

#include "library/LibraryModule.h"

CSingleValueTool::CSingleValueTool(UINT nNameId, UINT nValueRowId)
    : m_bReady(FALSE),
      m_bProcessed(FALSE),
      m_ptMouse(0, 0),
      m_nNameId(nNameId),
      m_nValueRowId(nValueRowId) {}

CObjectResult* CSingleValueTool::GetObjectResult() { return &m_result; }

void CSingleValueTool::DescribeResult(CObjectResult* pResult) {
  if (pResult == nullptr || pResult->m_nToolType != m_nType) return;
  AddModeRow(pResult, measurix::LoadLibraryString(m_nNameId));
  AddUnitRow(pResult);
  if (pResult->m_arrValues.GetSize() >= 1) {
    AddValueRow(pResult, measurix::LoadLibraryString(m_nValueRowId), pResult->m_arrValues[0]);
  }
}

BOOL CSingleValueTool::IsNeedImage(int) { return FALSE; }

void CSingleValueTool::StoreRecord(double value) {
  m_result.m_arrValues.Add(value);
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_arrColors.Add(m_crMark);
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  if (m_pResultList) m_pResultList->Add(&m_result);
}
