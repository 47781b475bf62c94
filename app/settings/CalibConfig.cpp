#include "settings/CalibConfig.h"

#include "settings/LensmateSource.h"
#include "settings/SettingsStore.h"

IMPLEMENT_DYNAMIC(CCalibConfig, CRecordset)

CCalibConfig::CCalibConfig(CDatabase* pDatabase)
    : CRecordset(pDatabase), m_nID(0), m_dPerPixX(0.0), m_dPerPixY(0.0) {
  m_nFields = 4;
  m_nDefaultType = dynaset;
}

void CCalibConfig::SelectLabel(const CString& strLabel) {
  m_strFilter = L"[strScaleName] = ?";
  m_strLabelParam = strLabel;
  m_nParams = 1;
}

CString CCalibConfig::GetDefaultConnect() { return LensmateConnect(); }

CString CCalibConfig::GetDefaultSQL() { return L"[CalibConfig]"; }

void CCalibConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  // One character more than the column holds: a stored label too long for it reads as such,
  // instead of as another label cut short.
  RFX_Text(pFX, L"[strScaleName]", m_strScaleName, kSettingsTextMax + 1);
  RFX_Double(pFX, L"[dPerPixX]", m_dPerPixX);
  RFX_Double(pFX, L"[dPerPixY]", m_dPerPixY);
  if (m_nParams > 0) {
    pFX->SetFieldType(CFieldExchange::param);
    RFX_Text(pFX, L"[strScaleName]", m_strLabelParam);
  }
}
