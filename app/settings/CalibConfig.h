#pragma once
// The calibrations: one row per magnification label, the size of one pixel in micrometres.

#include <framework/framework.h>

class CCalibConfig : public CRecordset {
  DECLARE_DYNAMIC(CCalibConfig)
public:
  explicit CCalibConfig(CDatabase* pDatabase = nullptr);

  // Restricts the rows to the one label, passed as a bound value so that no label can
  // change the statement (call before Open).
  void SelectLabel(const CString& strLabel);

  CString GetDefaultConnect() override;
  CString GetDefaultSQL() override;
  void DoFieldExchange(CFieldExchange* pFX) override;

  long m_nID;
  CString m_strScaleName;
  double m_dPerPixX;
  double m_dPerPixY;

private:
  CString m_strLabelParam;
};
