#pragma once
// The calibration window (modeless): one row of micrometres per pixel along X and Y per
// measured distance, their averages in two edit boxes the user may overwrite, Delete, the
// choice of one- or two-axis calibration, OK and Cancel.

#include <framework/framework.h>

#include "api/CalibToolApi.h"

class CToolCalib;

class CDlgCalib : public CDialog {
 public:
  explicit CDlgCalib(CToolCalib* pTool);

  // A row from the calibration tool; the averages follow.
  void AddCalibRow(double dX, double dY);

  CListCtrl m_listRows;
  CString m_strName;
  double m_dAvgX;
  double m_dAvgY;
  BOOL m_bOK;
  CArray<S_CalibData, const S_CalibData&> m_arrCalib;
  CToolCalib* m_pTool;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void DoDataExchange(CDataExchange* pDX) override;

  afx_msg void OnDelete();
  afx_msg void OnOneDim();
  afx_msg void OnTwoDim();

  DECLARE_MESSAGE_MAP()

 private:
  void InsertRow(int nIndex, const S_CalibData& row);
  void ComputeAverages();
  // The fields shown again, when the window is open.
  void ShowFields();
};
