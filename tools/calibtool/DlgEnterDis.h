#pragma once
// The distance dialog of two-axis calibration (modal): the real distances, in micrometres,
// of the two measured lines; OK only with both greater than zero.

#include <framework/framework.h>

class CDlgEnterDis : public CDialog {
 public:
  CDlgEnterDis();

  double m_dDis1;
  double m_dDis2;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
