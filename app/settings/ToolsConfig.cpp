/*
 * Exchanges the tool colours with their table as long integers, so callers cast to and from
 * COLORREF.
 */
#include "settings/ToolsConfig.h"

#include "settings/LensmateSource.h"

IMPLEMENT_DYNAMIC(CToolsConfig, CRecordset)

CToolsConfig::CToolsConfig(CDatabase* pDatabase) : CRecordset(pDatabase), m_nID(0), m_cPrimary(0), m_cExtend(0) {
  // The two colours and the ID: keep this in step with the RFX calls.
  m_nFields = 3;
  m_nDefaultType = dynaset;
}

CString CToolsConfig::GetDefaultConnect() { return LensmateConnect(); }

CString CToolsConfig::GetDefaultSQL() { return L"[ToolsConfig]"; }

void CToolsConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  RFX_Long(pFX, L"[cPrimary]", m_cPrimary);
  RFX_Long(pFX, L"[cExtend]", m_cExtend);
}
