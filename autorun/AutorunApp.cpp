// The disc menu program: its window, run modally, is the whole program; the command line is
// not read.
#include <framework/framework.h>

#include "autorun/AutorunDlg.h"

class CAutorunApp : public CWinApp {
public:
  CAutorunApp() : CWinApp(L"Autorun") {}

  BOOL InitInstance() override {
    CAutorunDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
  }
};

CAutorunApp theApp;
