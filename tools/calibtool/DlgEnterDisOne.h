#pragma once
// The distance dialog of one-axis calibration (modal): the real distance, in micrometres, of
// the measured line; OK only with a distance greater than zero that gives a plausible pixel
// size.

#include <framework/framework.h>

class CDlgEnterDisOne : public CDialog {
 public:
  CDlgEnterDisOne();

  double m_dDis;
  // The measured distance in pixels; the typed distance divided by it is the pixel size.
  double m_dPixels;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
