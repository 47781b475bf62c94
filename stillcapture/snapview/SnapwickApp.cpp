// The snapshot viewer program: one modal window, no owner, whatever the command line says; the
// program's exit code is 1. SNAPWICK_FAMILY, a build setting, names the chip family whose keys
// the build reads: Snapwick.exe is the Zentra3 family's, Snapwick5x.exe the Zentra5 family's,
// so each device monitor's viewer finds its own family's snapshot. SNAPWICK_PROGRAM, the
// program's name, heads its report of a fault no one handles.
#include <framework/framework.h>

#include "stillcapture/snapview/SnapshotDlg.h"
#include "utils/UnhandledFaultReport.h"

#ifndef SNAPWICK_FAMILY
#error SNAPWICK_FAMILY names the chip family of the build
#endif

class CSnapwickApp : public CWinApp {
public:
  CSnapwickApp() : CWinApp(L"Snapwick") {}

  BOOL InitInstance() override {
    EndOnUnhandledFaults(SNAPWICK_PROGRAM);
    CSnapshotDlg dialog(SNAPWICK_FAMILY);
    dialog.DoModal();
    return FALSE;
  }

  int ExitInstance() override {
    CWinApp::ExitInstance();
    return 1;
  }
};

CSnapwickApp theApp;
