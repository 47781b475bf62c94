// The enabled back ends in table VideoManager of "VideoConfig".
#include "video/manager/ManagerConfig.h"

IMPLEMENT_DYNAMIC(CManagerConfig, CRecordset)

CManagerConfig::CManagerConfig(CDatabase* pDatabase) : CRecordset(pDatabase), m_nID(0) {
  m_nFields = 2;
  m_nDefaultType = snapshot;
}

CString CManagerConfig::GetDefaultConnect() { return DataSourceConnect(L"VideoConfig"); }

CString CManagerConfig::GetDefaultSQL() { return L"[VideoManager]"; }

void CManagerConfig::DoFieldExchange(CFieldExchange* pFX) {
  pFX->SetFieldType(CFieldExchange::outputColumn);
  RFX_Long(pFX, L"[nID]", m_nID);
  RFX_Text(pFX, L"[strVideoName]", m_strVideoName, 255);
}

void ReadEnabledNames(CStringArray& names) {
  CManagerConfig config;
  config.Open();
  names.RemoveAll();
  while (!config.IsEOF()) {
    names.Add(config.m_strVideoName);
    config.MoveNext();
  }
  config.Close();
}

void WriteEnabledNames(const CStringArray& names) {
  // The delete and the adds are one change: a failure between them would otherwise leave the
  // table without the back ends the user had enabled.
  CDatabase database;
  database.OpenEx(DataSourceConnect(L"VideoConfig"));
  if (!database.BeginTrans()) AfxThrowDBException(AFX_SQL_ERROR, &database, SQL_NULL_HSTMT);
  CManagerConfig config(&database);
  config.Open();
  while (!config.IsEOF()) {
    config.Delete();
    config.MoveNext();
  }
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    config.AddNew();
    config.m_strVideoName = names[i];
    config.Update();
  }
  config.Close();
  if (!database.CommitTrans()) AfxThrowDBException(AFX_SQL_ERROR, &database, SQL_NULL_HSTMT);
  // Leaving by an exception closes the database, which rolls the transaction back.
}
