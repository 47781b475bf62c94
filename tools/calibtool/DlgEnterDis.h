#pragma once
// The distance dialog of two-axis calibration (modal): the real distances, in micrometres,
// of the two measured lines; OK only with both greater than zero and, when they give pixel
// sizes, plausible ones.

#include <framework/framework.h>

#include "calibtool/PixelSize.h"

class CDlgEnterDis : public CDialog {
 public:
  CDlgEnterDis();

  double m_dDis1;
  double m_dDis2;
  // The two measured perpendiculars, in picture pixels.
  calibtool::Perpendicular m_perpendicular1;
  calibtool::Perpendicular m_perpendicular2;
  // After OK: the pixel sizes the two distances give, solved on the object; 0 when they have
  // no solution.
  double m_dSizeX = 0.0;
  double m_dSizeY = 0.0;

 protected:
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
};
