#pragma once
// The two tool colours (one row).

#include <framework/framework.h>

class CToolsConfig : public CRecordset {
  DECLARE_DYNAMIC(CToolsConfig)
public:
  explicit CToolsConfig(CDatabase* pDatabase = nullptr);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID;
  long m_cPrimary;  // COLORREF of the lines
  long m_cExtend;   // COLORREF of the marks and texts
};
