#pragma once
// CVFWVideoConfig: table VFWVideo of the "VideoConfig" data source, where the last recording
// path of the Video-for-Windows videos is kept between runs.
#include <framework/framework.h>

class CVFWVideoConfig : public CRecordset {
 public:
  explicit CVFWVideoConfig(CDatabase* pDatabase = nullptr);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID = 0;
  CString m_strPath;
};

// The path kept in the first row of the table; empty when there is none or the data source
// cannot be read.
CString ReadStoredRecordPath();
// Stores the path in the first row (a new row on an empty table). FALSE when the data source
// cannot be written: the path is then not kept, and nobody is told.
BOOL StoreRecordPath(const CString& strPath);
