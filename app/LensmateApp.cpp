/*
 * Carries the application from start to exit. InitInstance sets up the converter, OLE and the
 * registry profile, passes the instance and module checks, loads the save settings, registers the
 * two document templates, shows the frame and only then starts the capture pipe. A failed check or
 * settings read sets m_bStartFailed, which ExitInstance consults before it stores settings. A
 * capture request comes from the pipe thread through the frame's window to OnCaptureRequest, and a
 * picture to open goes through OpenImageFile.
 */
#include "LensmateApp.h"

#include <commctrl.h>

#include "app/mainframe/MainFrame.h"
#include "capture/CaptureTarget.h"
#include "capture/SnapshotRelays.h"
#include "documents/ImageChildFrame.h"
#include "documents/ImageDoc.h"
#include "documents/ImageView.h"
#include "documents/VideoChildFrame.h"
#include "documents/VideoDoc.h"
#include "documents/VideoView.h"
#include "resource.h"
#include "settings/DlgSaveSetting.h"
#include "startup/AppDirectory.h"
#include "startup/ModuleCheck.h"
#include "startup/SaveSettings.h"

#include "platform/standins/grainlyze/GrainlyzeApi.h"
#include "tools/api/ToolDllApi.h"
#include "utils/ImageConverterModule.h"
#include "video/manager/Feedwright.h"

namespace {

// Names the mutex for both OpenMutexW and CreateMutexW; the two calls must use the same text or a
// second start would not find the first.
constexpr wchar_t kInstanceName[] = L"Velmor Grainview";

class CAboutDlg : public CDialog {
public:
  CAboutDlg() : CDialog(IDD_ABOUTBOX) {}
};

}  // namespace

BEGIN_MESSAGE_MAP(CLensmateApp, CVideoApp)
  ON_COMMAND(ID_APP_ABOUT, &CLensmateApp::OnAppAbout)
  ON_COMMAND(ID_FILE_NEW, &CLensmateApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup)
  ON_COMMAND(ID_OPEN_VIDEO, &CLensmateApp::OnOpenVideo)
  ON_UPDATE_COMMAND_UI(ID_OPEN_VIDEO, &CLensmateApp::OnUpdateOpenVideo)
  ON_COMMAND(ID_OPEN_IMAGE, &CLensmateApp::OnOpenImage)
  ON_COMMAND(ID_SAVE_SETTINGS, &CLensmateApp::OnSaveSettings)
  ON_COMMAND(ID_DEVICE_MANAGEMENT, &CLensmateApp::OnDeviceManagement)
END_MESSAGE_MAP()

CLensmateApp theApp;

// Runs while theApp is constructed, before InitInstance, so the video manager is up for everything
// the start does. The null members let the exit path run after a start that ended early.
CLensmateApp::CLensmateApp()
    : m_pVideoTemplate(nullptr),
      m_pImageTemplate(nullptr),
      m_hInstanceMutex(nullptr),
      m_bStartFailed(FALSE) {
  QV_VideoManager_InitVideoManager();
}

CLensmateApp::~CLensmateApp() {
  // The pipe thread is asked to end and waited for (never killed: it may be copying a relay);
  // the programs are put back only when it ran in this process and has ended.
  const BOOL bEnded = m_capturePipe.Stop(kStopWaitMilliseconds);
  // Stop also returns TRUE when no thread ever ran, hence the extra WasStarted test. The mask from
  // RelaysTaken is complete only once the thread has ended.
  if (m_capturePipe.WasStarted() && bEnded) RestoreRelays(GetWindowsFolder(), m_capturePipe.RelaysTaken());
  // The mutex name lives as long as a handle to it is open, so a new start is refused until the
  // snapshot programs have been put back.
  if (m_hInstanceMutex != nullptr) ::CloseHandle(m_hInstanceMutex);
  QV_VideoManager_ReleaseVideoManager();
}

BOOL CLensmateApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES};
  ::InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  // The capture reads each still back through the converter; ExitInstance, which runs after a
  // failed start too, stops it.
  ImageConverterModuleStartup();

  if (!AfxOleInit()) {
    AfxMessageBox(IDS_OLE_INIT_FAILED);
    return FALSE;
  }
  EnableControlContainer();
  // The key has to be set before LoadStdProfileSettings, which reads the recent-file list (up to 4
  // entries) from the profile under it.
  SetRegistryKey(L"Local AppWizard-Generated Applications");
  LoadStdProfileSettings(4);

  // The module check runs only when no other instance was found. Returning FALSE skips the message
  // loop but still leads to ExitInstance, so the flag is what keeps it from storing settings.
  if (!CheckSingleInstance() || !CheckModules()) {
    m_bStartFailed = TRUE;
    return FALSE;
  }

  try {
    LoadSaveSettings();
  } catch (CDBException& e) {
    // The data source is the installation's: without it nothing can be kept, so the start
    // ends, and the exit writes nothing either.
    m_bStartFailed = TRUE;
    CString strMessage =
        L"Larkspire cannot start: its settings data source \"Lensmate\" cannot be read. Install the program again.";
    if (!e.m_strError.IsEmpty()) strMessage += L"\n\n" + e.m_strError;
    AfxMessageBox(strMessage, MB_ICONSTOP);
    return FALSE;
  }

  // AddDocTemplate hands each template to the framework, which deletes it at exit; the members are
  // plain pointers for opening and searching documents and must not be deleted here.
  m_pVideoTemplate = new CMultiDocTemplate(IDR_VIDEOTYPE, RUNTIME_CLASS(CVideoDoc), RUNTIME_CLASS(CVideoChildFrame),
                                           RUNTIME_CLASS(CVideoView));
  AddDocTemplate(m_pVideoTemplate);
  m_pImageTemplate = new CMultiDocTemplate(IDR_IMAGETYPE, RUNTIME_CLASS(CImageDoc), RUNTIME_CLASS(CImageChildFrame),
                                           RUNTIME_CLASS(CImageView));
  AddDocTemplate(m_pImageTemplate);

  CMainFrame* pMainFrame = new CMainFrame;
  // The frame gets the templates before LoadFrame, so they are in place while its windows are
  // being created.
  pMainFrame->SetDocumentTemplates(m_pVideoTemplate, m_pImageTemplate);
  if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    delete pMainFrame;
    return FALSE;
  }
  m_pMainWnd = pMainFrame;

  pMainFrame->DragAcceptFiles(TRUE);
  // Shell registration goes through the registered document templates, so these two calls have to
  // follow AddDocTemplate.
  EnableShellOpen();
  RegisterShellFileTypes(TRUE);

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  pMainFrame->ShowWindow(SW_SHOWMAXIMIZED);
  pMainFrame->UpdateWindow();

  // The target is attached before the pipe thread starts; a connection accepted with no target
  // would be dropped. The lambda holds this, which is sound because the application object
  // outlives the frame's window.
  AttachCaptureTarget(pMainFrame->GetSafeHwnd(), &m_capturePipe, [this] { OnCaptureRequest(); });
  m_capturePipe.Start(GetWindowsFolder(), GetAppDirectory());
  return TRUE;
}

BOOL CLensmateApp::CheckSingleInstance() {
  // A handle here means another instance holds the name. It is kept in the member and closed by
  // the destructor.
  m_hInstanceMutex = ::OpenMutexW(MUTEX_ALL_ACCESS, FALSE, kInstanceName);
  if (m_hInstanceMutex != nullptr) {
    ::MessageBoxW(nullptr, L"Velmor Grainview has already been running\uFF01", L"Start-up failed",
                  MB_ICONINFORMATION);
    return FALSE;
  }
  // TRUE makes this thread the owner at once, which the ReleaseMutex in ExitInstance relies on.
  m_hInstanceMutex = ::CreateMutexW(nullptr, TRUE, kInstanceName);
  return TRUE;
}

BOOL CLensmateApp::CheckModules() {
  return ModuleNamesMatch(
      {QV_VideoManager_GetModuleNames(), QV_ImageAnalysis_GetModuleNames(), QV_ToolDll_GetModuleNames()});
}

int CLensmateApp::ExitInstance() {
  // After a refused second start the handle is set but this thread does not own the mutex; the
  // release then fails and changes nothing.
  if (m_hInstanceMutex != nullptr) ::ReleaseMutex(m_hInstanceMutex);
  // A start that ended before the settings were read (OLE failed) has no folder to keep: writing
  // its empty text would lose the stored one.
  if (!m_bStartFailed && !g_strSaveDirectory.IsEmpty()) StoreSaveSettings();
  ImageConverterModuleShutdown();
  return CWinApp::ExitInstance();
}

CDocument* CLensmateApp::OpenDocumentFile(LPCWSTR lpszFileName) {
  // The framework passes a null name to ask for a new untitled document; that opens nothing here,
  // and OnOpenVideo goes to the video template directly instead.
  return lpszFileName != nullptr ? OpenImageFile(lpszFileName) : nullptr;
}

CDocument* CLensmateApp::OpenImageFile(const CString& strPath) {
  if (m_pImageTemplate == nullptr || strPath.IsEmpty()) return nullptr;
  // GetNextDoc moves pos on before the paths are compared, so the continue below cannot repeat a
  // document.
  for (POSITION pos = m_pImageTemplate->GetFirstDocPosition(); pos != nullptr;) {
    CImageDoc* pDoc = static_cast<CImageDoc*>(m_pImageTemplate->GetNextDoc(pos));
    // Paths are compared as exact text, case included.
    if (pDoc->m_strFilePath != strPath) continue;
    POSITION viewPos = pDoc->GetFirstViewPosition();
    CView* pView = viewPos != nullptr ? pDoc->GetNextView(viewPos) : nullptr;
    // An already open document is returned even when it has no view or frame to raise, so the
    // picture is not loaded a second time.
    if (pView != nullptr && pView->GetParentFrame() != nullptr) pView->GetParentFrame()->BringWindowToTop();
    return pDoc;
  }
  return m_pImageTemplate->OpenDocumentFile(strPath, TRUE);
}

void CLensmateApp::OnAppAbout() {
  CAboutDlg aboutDlg;
  aboutDlg.DoModal();
}

// Started without a file, ProcessShellCommand issues the File New command; the empty handler lets
// the program come up with no document.
void CLensmateApp::OnFileNew() {}

void CLensmateApp::OnOpenVideo() {
  // The current video is chosen before the document is created, so it is already set while the
  // document, frame and view come into being.
  m_pCurrentVideo = QV_VideoManager_GetVideo();
  m_pVideoTemplate->OpenDocumentFile(nullptr, TRUE);
}

// The count is asked for again at each update: 0 greys the command, 1 or more enables it.
void CLensmateApp::OnUpdateOpenVideo(CCmdUI* pCmdUI) { pCmdUI->Enable(QV_VideoManager_GetUsableVideoNum() > 0); }

void CLensmateApp::OnOpenImage() {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  L"Image Files(.bmp.jpg)|*.bmp;*.jpg||");
  dlg.m_ofn.lpstrTitle = L"Open Image";
  if (dlg.DoModal() == IDOK) OpenImageFile(dlg.GetPathName());
}

void CLensmateApp::OnSaveSettings() {
  CDlgSaveSetting dlg;
  // The dialog starts from the current values, and anything but OK leaves both globals as they
  // were. Nothing is stored at this point; StoreSaveSettings is called from ExitInstance.
  dlg.SetValues(g_nSaveType, g_strSaveDirectory);
  if (dlg.DoModal() != IDOK) return;
  g_nSaveType = ValidSaveType(dlg.m_nSaveType);
  // A typed folder without its backslash would make every capture land beside it.
  g_strSaveDirectory = WithTrailingBackslash(dlg.m_strSaveDirectory);
  // The image bar shows the new folder (not created here: a folder not yet there is shown as
  // text only).
  CMainFrame* pMainFrame = static_cast<CMainFrame*>(m_pMainWnd);
  if (pMainFrame != nullptr) pMainFrame->m_wndBarImage.ShowFolder(g_strSaveDirectory);
}

void CLensmateApp::OnDeviceManagement() { QV_VideoManager_VideoManagerConfig(); }

void CLensmateApp::OnCaptureRequest() { SendCaptureToFirstVideoView(m_pVideoTemplate); }
