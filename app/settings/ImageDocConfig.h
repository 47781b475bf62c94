#pragma once
// The unit of new image documents (one row).

#include <framework/framework.h>

class CImageDocConfig : public CRecordset {
  DECLARE_DYNAMIC(CImageDocConfig)
public:
  explicit CImageDocConfig(CDatabase* pDatabase = nullptr);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID;
  long m_nUnit;
};
