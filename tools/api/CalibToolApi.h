#pragma once
// Exports of the calibration tool (a handle of kind 2 with an object): its dialog and the
// calibration it produced. Any other handle does nothing and gives FALSE or an empty entry.
#include <framework/framework.h>

#include "ToolHandle.h"

// One calibration entry: the magnification label and the size of one picture pixel along
// X and Y in micrometres.
struct S_CalibData {
  CString strName;
  double dX;
  double dY;
};

MEASURIX_API void QV_CalibTool_CreateCalibDlg(HTOOLOBJECT hTool, CWnd* pParent,
                                              CString strLabel);
MEASURIX_API BOOL QV_CalibTool_IsCalibDlgExist(HTOOLOBJECT hTool);
MEASURIX_API BOOL QV_CalibTool_IsCalibOK(HTOOLOBJECT hTool);
MEASURIX_API S_CalibData QV_CalibTool_GetCalibData(HTOOLOBJECT hTool);
