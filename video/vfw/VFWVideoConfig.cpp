#include "video/vfw/VFWVideoConfig.h"

namespace {

constexpr wchar_t kDataSource[] = L"VideoConfig";
constexpr int kMaxPathLength = 255;

}  // namespace

CVFWVideoConfig::CVFWVideoConfig(CDatabase* pDatabase) : CRecordset(pDatabase) {
  m_nFields = 2;
  m_nDefaultType = dynaset;
}

CString CVFWVideoConfig::GetDefaultConnect() { return DataSourceConnect(kDataSource); }

CString CVFWVideoConfig::GetDefaultSQL() { return L"[VFWVideo]"; }

void CVFWVideoConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  RFX_Text(pFX, L"[strPath]", m_strPath, kMaxPathLength);
}

// A video is made and destroyed by the host, which expects neither to fail: a data source that
// cannot be reached leaves the path as it is instead of raising out of a constructor or
// destructor.
CString ReadStoredRecordPath() {
  try {
    CVFWVideoConfig config;
    config.Open();
    CString strPath;
    if (!config.IsEOF()) strPath = config.m_strPath;
    config.Close();
    return strPath;
  } catch (CDBException&) {
    return CString();
  }
}

BOOL StoreRecordPath(const CString& strPath) {
  try {
    CVFWVideoConfig config;
    config.Open();
    if (!config.CanUpdate()) return FALSE;
    if (config.IsEOF())
      config.AddNew();
    else
      config.Edit();
    config.m_strPath = strPath;
    // Update is FALSE (nothing written) when the row already holds this path.
    config.Update();
    config.Close();
    return TRUE;
  } catch (CDBException&) {
    return FALSE;
  }
}
