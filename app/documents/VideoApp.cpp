/*
 * Finds the running application and its shared state, answering null when the application object
 * is of another class.
 */
#include "documents/VideoApp.h"

IMPLEMENT_DYNAMIC(CVideoApp, CWinApp)

CVideoApp* AfxGetVideoApp() {
  CWinApp* pApp = AfxGetApp();
  return pApp != nullptr && pApp->IsKindOf(RUNTIME_CLASS(CVideoApp)) ? static_cast<CVideoApp*>(pApp) : nullptr;
}

CCalibrationWarnings* AfxGetCalibrationWarnings() {
  CVideoApp* pApp = AfxGetVideoApp();
  return pApp != nullptr ? &pApp->m_calibrationWarnings : nullptr;
}
