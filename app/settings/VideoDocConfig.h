#pragma once
// The unit and magnification label last used for live video (one row).

#include <framework/framework.h>

class CVideoDocConfig : public CRecordset {
  DECLARE_DYNAMIC(CVideoDocConfig)
public:
  explicit CVideoDocConfig(CDatabase* pDatabase = nullptr);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID;
  long m_nUnit;
  CString m_strScaleName;
};
