// Exports of the calibration tool: its dialog and the calibration it produced.
#include "api/CalibToolApi.h"

#include "exports/ObjectHandles.h"
#include "library/ObjectFactories.h"

using namespace measurix;

namespace {

// The calibration operations, when the handle is a calibration tool that they serve.
const CalibrationOperations* OperationsFor(const HTOOLOBJECT& hTool) {
  if (CalibToolFromHandle(hTool) == nullptr) return nullptr;
  return Factories().calibration;
}

}  // namespace

MEASURIX_API void QV_CalibTool_CreateCalibDlg(HTOOLOBJECT hTool, CWnd* pParent,
                                              CString strLabel) {
  if (const CalibrationOperations* ops = OperationsFor(hTool))
    ops->createCalibDlg(CalibToolFromHandle(hTool), pParent, strLabel);
}

MEASURIX_API BOOL QV_CalibTool_IsCalibDlgExist(HTOOLOBJECT hTool) {
  const CalibrationOperations* ops = OperationsFor(hTool);
  return ops != nullptr ? ops->isCalibDlgExist(CalibToolFromHandle(hTool)) : FALSE;
}

MEASURIX_API BOOL QV_CalibTool_IsCalibOK(HTOOLOBJECT hTool) {
  const CalibrationOperations* ops = OperationsFor(hTool);
  return ops != nullptr ? ops->isCalibOK(CalibToolFromHandle(hTool)) : FALSE;
}

MEASURIX_API S_CalibData QV_CalibTool_GetCalibData(HTOOLOBJECT hTool) {
  const CalibrationOperations* ops = OperationsFor(hTool);
  if (ops != nullptr) return ops->getCalibData(CalibToolFromHandle(hTool));
  return S_CalibData{CString(), 0.0, 0.0};
}
