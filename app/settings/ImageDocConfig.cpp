/*
 * Binds the image document table's row to members through record field exchange, on the shared
 * settings data source.
 */
#include "settings/ImageDocConfig.h"

#include "settings/LensmateSource.h"

IMPLEMENT_DYNAMIC(CImageDocConfig, CRecordset)

CImageDocConfig::CImageDocConfig(CDatabase* pDatabase) : CRecordset(pDatabase), m_nID(0), m_nUnit(0) {
  // Must equal the number of output columns exchanged in DoFieldExchange.
  m_nFields = 2;
  m_nDefaultType = dynaset;
}

CString CImageDocConfig::GetDefaultConnect() { return LensmateConnect(); }

CString CImageDocConfig::GetDefaultSQL() { return L"[ImageDocConfig]"; }

void CImageDocConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  RFX_Long(pFX, L"[nUnit]", m_nUnit);
}
