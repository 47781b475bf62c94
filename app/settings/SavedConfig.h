#pragma once
// The save folder and still format (one row).

#include <framework/framework.h>

class CSavedConfig : public CRecordset {
  DECLARE_DYNAMIC(CSavedConfig)
public:
  explicit CSavedConfig(CDatabase* pDatabase = nullptr);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID;
  long m_nSaveType;          // 0 BMP, 1 JPG
  CString m_strSaveDirectory;
  long m_bFirstSetting;      // non-zero: the stored folder is not yet valid
};
