#pragma once
// The application's side of Open Video as the video document sees it: the video that the next
// video document takes; and what the documents keep for the whole run: the calibration rows
// told to be left out. The program's application object derives from it.

#include <framework/framework.h>

#include "settings/SettingsStore.h"

class CVideoInterface;

class CVideoApp : public CWinApp {
  DECLARE_DYNAMIC(CVideoApp)
public:
  explicit CVideoApp(LPCWSTR lpszAppName = nullptr) : CWinApp(lpszAppName) {}

  CVideoInterface* m_pCurrentVideo = nullptr;  // the video the next video document takes
  CCalibrationWarnings m_calibrationWarnings;    // each unusable calibration row told once a run
};

// The running application as a CVideoApp; NULL when the application is of another kind.
CVideoApp* AfxGetVideoApp();
// The running application's calibration warnings; NULL when it is of another kind.
CCalibrationWarnings* AfxGetCalibrationWarnings();
