#include "linetools/SingleValueTool.h"

#include "library/LibraryModule.h"
#include "linetools/MeasuringTools.h"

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

void CSingleValueTool::StoreRecord(double value) { StoreRecord({value}); }

void CSingleValueTool::StoreRecord(std::initializer_list<double> values) {
  for (double value : values) m_result.m_arrValues.Add(value);
  m_result.m_arrColors.Add(m_crLine);
  m_result.m_arrColors.Add(m_crMark);
  m_result.m_nToolType = m_nType;
  DescribeResult(&m_result);
  m_bProcessed = TRUE;
  if (m_pResultList) m_pResultList->Add(&m_result);
}
