#pragma once
// The distance dialog of one-axis calibration (modal): the real distance, in micrometres, of
// the measured line; OK only with a distance greater than zero.

#include <framework/framework.h>

class CDlgEnterDisOne : public CDialog {
 public:
  CDlgEnterDisOne();

  double m_dDis;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
