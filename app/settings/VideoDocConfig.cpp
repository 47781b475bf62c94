/*
 * Links the live video settings row to members, with the label held as text and the unit as a raw
 * index.
 */
#include "settings/VideoDocConfig.h"

#include "settings/LensmateSource.h"

IMPLEMENT_DYNAMIC(CVideoDocConfig, CRecordset)

CVideoDocConfig::CVideoDocConfig(CDatabase* pDatabase) : CRecordset(pDatabase), m_nID(0), m_nUnit(0) {
  // One for each RFX call in DoFieldExchange; a mismatch breaks the column binding.
  m_nFields = 3;
  m_nDefaultType = dynaset;
}

CString CVideoDocConfig::GetDefaultConnect() { return LensmateConnect(); }

CString CVideoDocConfig::GetDefaultSQL() { return L"[VideoDocConfig]"; }

void CVideoDocConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  RFX_Long(pFX, L"[nUnit]", m_nUnit);
  RFX_Text(pFX, L"[strScaleName]", m_strScaleName);
}
