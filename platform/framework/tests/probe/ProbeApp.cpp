// A program built on the framework as the system's programs are: one global application object
// and the framework's entry. Its exit code tells the test what the entry did:
// 10 + the shell command of its command line after a start (COM initialised), 20 after a refused start ("refuse"
// on the command line); 50 more when AfxGetApp() was not this object.
#include <framework/framework.h>

class CProbeApp : public CWinApp {
public:
  BOOL InitInstance() override {
    ParseCommandLine(m_cmdInfo);
    if (m_cmdInfo.m_strFileName == L"refuse") return FALSE;
    if (!AfxOleInit()) return FALSE;
    CFrameWnd* pFrame = new CFrameWnd;
    if (!pFrame->Create(nullptr, L"Probe", WS_OVERLAPPEDWINDOW)) return FALSE;
    m_pMainWnd = pFrame;
    m_bStarted = TRUE;
    // The loop runs until the main window goes.
    pFrame->PostMessage(WM_CLOSE);
    return TRUE;
  }

  int ExitInstance() override {
    CWinApp::ExitInstance();
    const int nOwn = AfxGetApp() == this ? 0 : 50;
    return nOwn + (m_bStarted ? 10 + static_cast<int>(m_cmdInfo.m_nShellCommand) : 20);
  }

private:
  CCommandLineInfo m_cmdInfo;
  BOOL m_bStarted = FALSE;
};

CProbeApp theApp;
