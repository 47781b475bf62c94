// Graphlet: the slots of the DirectShow video over its graph administrator.
#include "video/dshow/Graphlet.h"

#include "utils/ImageConverter.h"
#include "utils/ImageEncoders.h"
#include "video/dshow/AdminDShow.h"
#include "video/dshow/Dib.h"
#include "video/dshow/DlgCapture.h"
#include "video/dshow/GraphletModule.h"
#include "video/dshow/GraphletRegistry.h"
#include "video/interface/RecordPath.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/VideoParaSetingDlg.h"
#include "video/dshow/resources/resource.h"
#include "video/interface/VideoFrameCopy.h"

namespace {

// The stills of this back end are JPEG files of quality 80.
constexpr LONG kJpegQuality = 80;
constexpr COLORREF kColorKey = 0x00100010;
// VideoSetting starts the video again as in a scroll view.
constexpr int kRestartMode = 1;

// A file of its own in the temporary folder for a snapshot on its way into a frame buffer,
// so that neither two videos nor two programs share one; empty when none could be made.
CString MakeSnapshotPath() {
  wchar_t szFolder[MAX_PATH + 1] = {};
  const DWORD nFolder = ::GetTempPathW(MAX_PATH + 1, szFolder);
  if (nFolder == 0 || nFolder > MAX_PATH) return CString();
  wchar_t szPath[MAX_PATH] = {};
  if (::GetTempFileNameW(szFolder, L"gph", 0, szPath) == 0) return CString();
  return CString(szPath);
}

// Reads the BMP file at the path; FALSE when it cannot be opened or read.
BOOL ReadBitmapFile(LPCWSTR pszPath, CDib& dib) {
  CFile file;
  if (!file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  const BOOL bRead = dib.Read(&file);
  file.Abort();
  return bRead;
}

}  // namespace

Graphlet::Graphlet()
    : m_strRecordPath(L"c:\\Capture.avi"), m_pAdmin(nullptr), m_bReuseChoice(FALSE), m_bFirstStart(TRUE) {
  m_strDeviceName = L"DirectShow";
  graphlet::RegisterVideo(this);
}

Graphlet::~Graphlet() {
  graphlet::UnregisterVideo(this);
  delete m_pAdmin;
  m_pAdmin = nullptr;
  // The device list serves every administrator of the library: the others still hear plug
  // events through it, so it goes only with the last one.
  DestroyUnusedDeviceList();
}

void Graphlet::RefreshDeviceNames() {
  CLiveCapture& settings = m_pAdmin->GetCaptureSettings();
  settings.m_bNotify = FALSE;
  m_pAdmin->RefreshDeviceNames();
  settings.m_bNotify = TRUE;
}

BOOL Graphlet::Init() {
  if (m_pAdmin == nullptr) m_pAdmin = new CAdminDShow;
  RefreshDeviceNames();
  if (m_pAdmin->GetDeviceNames().IsEmpty()) return m_bInit;
  m_nWidth = 640;
  m_nHeight = 480;
  m_bInit = TRUE;
  return TRUE;
}

BOOL Graphlet::Start(CWnd* pView, int nMode) {
  // The chooser and the format pages come from this library's resources.
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!m_bInit) return FALSE;
  if (m_bStart) return TRUE;
  m_pView = pView;
  m_nMode = nMode;
  if (m_pAdmin == nullptr) return m_bStart;
  if (m_bFirstStart) {
    m_pAdmin->SetView(m_pView);
    if (!m_pAdmin->GetDeviceNames().IsEmpty() && m_pAdmin->ChooseDevice(m_bReuseChoice)) {
      m_strDeviceName = m_pAdmin->GetCurrentDeviceName();
      m_nWidth = m_pAdmin->GetPictureWidth();
      m_nHeight = m_pAdmin->GetPictureHeight();
      m_bFirstStart = FALSE;
      m_bReuseChoice = FALSE;
      m_bPause = FALSE;
      m_bStart = TRUE;
    }
  } else if (m_pAdmin->RunGraph()) {
    m_bPause = FALSE;
    m_bStart = TRUE;
  }
  // A graph built again after its camera was lost records no more.
  if (!m_pAdmin->IsRecording()) m_bSaving = FALSE;
  return m_bStart;
}

BOOL Graphlet::Stop() {
  if (!m_bStart || m_pAdmin == nullptr) return FALSE;
  m_pAdmin->StopGraph();
  m_bStart = FALSE;
  m_bPause = FALSE;
  return TRUE;
}

BOOL Graphlet::Pause(BOOL /*bPause*/) {
  if (!m_bStart || m_pAdmin == nullptr) return FALSE;
  if (m_pAdmin->PauseGraph()) {
    m_bStart = FALSE;
    m_bPause = TRUE;
  }
  return m_bPause;
}

BOOL Graphlet::GetImage(BYTE* pBuffer) {
  if (!m_bInit || !m_bStart || pBuffer == nullptr || m_pAdmin == nullptr) return FALSE;
  const CString strPath = MakeSnapshotPath();
  if (strPath.IsEmpty()) return FALSE;
  BOOL bCopied = FALSE;
  CDib dib;
  if (m_pAdmin->Snapshot(strPath) && ReadBitmapFile(strPath, dib)) {
    bCopied = CopyFrameToVideoBuffer(&dib.GetInfo()->bmiHeader, dib.GetBits(), dib.GetBitsSize(), m_nWidth,
                                     m_nHeight, pBuffer);
  }
  ::DeleteFileW(strPath);
  return bCopied;
}

void Graphlet::Release() {
  m_bInit = FALSE;
  delete m_pAdmin;
  m_pAdmin = nullptr;
}

BOOL Graphlet::SaveBMPFile(CString strPath) {
  if (!m_bInit || !m_bStart || m_pAdmin == nullptr) return FALSE;
  return m_pAdmin->Snapshot(strPath);
}

BOOL Graphlet::SaveJPGFile(CString strPath) {
  if (m_pAdmin == nullptr) return FALSE;
  // No still, or one that cannot be read back: nothing is at the path for the host to use.
  if (!m_pAdmin->Snapshot(strPath)) return FALSE;
  CDib dib;
  if (!ReadBitmapFile(strPath, dib)) {
    ::DeleteFileW(strPath);
    return FALSE;
  }
  // An extension without an encoder leaves the BMP still in place, which is still the picture.
  if (MimeTypeFromExtension(ExtensionFromPath(strPath)) == nullptr) return TRUE;
  // The encoder that failed may have left the BMP or a part of its own file at the path: a
  // host would take either for the picture it asked for, so nothing stays.
  CImageConverter converter(kJpegQuality);
  if (!converter.LoadFromDIB(dib.GetInfo(), dib.GetBits()) || !converter.SaveToFile(strPath)) {
    ::DeleteFileW(strPath);
    return FALSE;
  }
  return TRUE;
}

void Graphlet::FullScreen(BOOL bOn) {
  if (m_bPause || !bOn || m_pAdmin == nullptr) return;
  IVideoWindow* pWindow = m_pAdmin->GetVideoWindow();
  if (pWindow != nullptr) pWindow->put_FullScreenMode(OATRUE);
}

void Graphlet::LeaveFullScreen() {
  if (m_pAdmin == nullptr) return;
  IVideoWindow* pWindow = m_pAdmin->GetVideoWindow();
  if (pWindow == nullptr) return;
  long lMode = OAFALSE;
  if (SUCCEEDED(pWindow->get_FullScreenMode(&lMode)) && lMode != OAFALSE) pWindow->put_FullScreenMode(OAFALSE);
}

HWND Graphlet::GetShownViewWindow() const {
  if (!m_bStart || m_pView == nullptr) return nullptr;
  const HWND hView = m_pView->GetSafeHwnd();
  return hView != nullptr && ::IsWindowVisible(hView) ? hView : nullptr;
}

void Graphlet::VideoSetting() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_pAdmin == nullptr) return;
  m_pAdmin->RefreshCompressors();
  CVideoParaSetingDlg dialog(m_pAdmin->GetCompressorNames(), m_pView);
  const INT_PTR nChoice = dialog.DoModal();
  switch (nChoice) {
    case CVideoParaSetingDlg::CHOICE_VIDEO_SAVE:
      if (!dialog.m_strSavePath.IsEmpty()) m_pAdmin->SetRecordPath(dialog.m_strSavePath);
      break;
    case CVideoParaSetingDlg::CHOICE_STREAM_FORMAT:
      // A new administrator builds the graph again on the remembered device, asking for the
      // capture format once more.
      Stop();
      delete m_pAdmin;
      m_pAdmin = new CAdminDShow;
      m_pAdmin->RefreshDeviceNames();
      m_bFirstStart = TRUE;
      m_bReuseChoice = TRUE;
      Start(m_pView, kRestartMode);
      break;
    case CVideoParaSetingDlg::CHOICE_IMAGE_PARAMETERS:
      m_pAdmin->ShowDevicePropertyPages();
      break;
    default:
      break;
  }
  if (!dialog.m_strCompressor.IsEmpty()) m_pAdmin->SetCompressor(dialog.m_strCompressor);
}

int Graphlet::GetPanintMode() { return VIDEO_PAINT_OVERLAY; }

void Graphlet::VedeoScroll(double /*x*/, double /*y*/) {}

COLORREF Graphlet::GetColorKey() { return kColorKey; }

void Graphlet::SaveVideo(CString strPath) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (m_bSaving || m_pAdmin == nullptr) return;
  if (!PassesNameTest(strPath)) strPath = m_strRecordPath;
  m_pAdmin->RefreshCompressors();
  const CString strNoCompression = graphlet::LoadLibraryString(IDS_NO_COMPRESSION);
  CStringArray compressors;
  compressors.Add(strNoCompression);
  compressors.Append(m_pAdmin->GetCompressorNames());
  CDlgCapture dialog(strPath, compressors, m_pView);
  if (dialog.DoModal() != IDOK) return;
  strPath = dialog.m_strPath;
  m_strRecordPath = strPath;
  m_pAdmin->SetCompressor(dialog.m_strCompressor == strNoCompression ? CString() : dialog.m_strCompressor);
  if (!m_pAdmin->GetCaptureSettings().m_strRecordPath.IsEmpty() && m_pAdmin->StartRecording(strPath)) {
    m_bSaving = TRUE;
  }
}

void Graphlet::StopSave() {
  if (!m_bSaving || m_pAdmin == nullptr) return;
  // The recording ends with its graph even when live video cannot be built again (its camera
  // is gone): the video is then stopped, and a later Start builds it on the camera again.
  if (m_pAdmin->IsRecording() && !m_pAdmin->StopRecording()) {
    m_bStart = FALSE;
    m_bPause = FALSE;
  }
  m_bSaving = FALSE;
}
