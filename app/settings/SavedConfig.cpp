/*
 * Maps the save settings table to members: opening the recordset or moving in it fills them, and
 * an update writes them back.
 */
#include "settings/SavedConfig.h"

#include "settings/LensmateSource.h"

IMPLEMENT_DYNAMIC(CSavedConfig, CRecordset)

CSavedConfig::CSavedConfig(CDatabase* pDatabase) : CRecordset(pDatabase), m_nID(0), m_nSaveType(0), m_bFirstSetting(0) {
  // Counts the four output columns below; a column added there must be counted here too.
  m_nFields = 4;
  m_nDefaultType = dynaset;
}

CString CSavedConfig::GetDefaultConnect() { return LensmateConnect(); }

CString CSavedConfig::GetDefaultSQL() { return L"[SavedConfig]"; }

void CSavedConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  RFX_Long(pFX, L"[nSaveType]", m_nSaveType);
  RFX_Text(pFX, L"[strSaveDirectory]", m_strSaveDirectory);
  RFX_Long(pFX, L"[bFirstSetting]", m_bFirstSetting);
}
