#include "video/vfw/VFWVideo.h"

#include <algorithm>
#include <cstring>

#include "video/interface/VideoFrameCopy.h"
#include "video/vfw/DlgCapture.h"
#include "video/vfw/DlgSetting.h"
#include "video/interface/RecordPath.h"
#include "video/vfw/VFWImageConverter.h"
#include "video/vfw/VFWVideoConfig.h"

namespace {

constexpr wchar_t kCaptureWindowName[] = L"Capture  Window";
// The recording path a new video starts with, until the stored one is read.
constexpr wchar_t kDefaultRecordPath[] = L"c:\\Capture.avi";
constexpr int kProbeWidth = 320;
constexpr int kProbeHeight = 240;
constexpr UINT kPreviewRateMs = 8;

std::vector<CVFWVideo*>& Registry() {
  static std::vector<CVFWVideo*> videos;
  return videos;
}

// The probe window hangs below the foreground window only when that window is one of this
// process's: a child of another program's window would tie the two programs' input together
// and hand the driver's dialogs to a window this process does not own.
HWND ProbeParent() {
  const HWND hForeground = GetForegroundWindow();
  if (!hForeground) return nullptr;
  DWORD dwProcess = 0;
  GetWindowThreadProcessId(hForeground, &dwProcess);
  return dwProcess == GetCurrentProcessId() ? hForeground : nullptr;
}

// A file of its own in the temporary folder, made empty; empty text when none can be made.
CString MakeTemporaryFile() {
  wchar_t szFolder[MAX_PATH + 1] = {};
  const DWORD nLength = GetTempPathW(MAX_PATH + 1, szFolder);
  if (nLength == 0 || nLength > MAX_PATH) return CString();
  wchar_t szFile[MAX_PATH] = {};
  if (GetTempFileNameW(szFolder, L"vfw", 0, szFile) == 0) return CString();
  return CString(szFile);
}

BOOL SaveFrameAsDib(HWND hCapture, const CString& strPath) {
  return hCapture && capFileSaveDIB(hCapture, static_cast<LPCWSTR>(strPath));
}

BOOL ShowSourceDialog(HWND hCapture) { return capDlgVideoSource(hCapture); }
BOOL ShowFormatDialog(HWND hCapture) { return capDlgVideoFormat(hCapture); }

}  // namespace

const std::vector<CVFWVideo*>& CVFWVideo::Instances() { return Registry(); }

CVFWVideo::CVFWVideo() : m_strRecordPath(kDefaultRecordPath) {
  m_strDeviceName = L"VFWVideo";
  Registry().push_back(this);
  const CString strStored = ReadStoredRecordPath();
  if (PassesNameTest(strStored)) m_strRecordPath = strStored;
}

CVFWVideo::~CVFWVideo() {
  m_frozenFrame.clear();
  auto& videos = Registry();
  videos.erase(std::remove(videos.begin(), videos.end(), this), videos.end());
  StoreRecordPath(m_strRecordPath);
}

CVFWVideo* CVFWVideo::FindByCaptureWindow(HWND hCapture) {
  if (!hCapture) return nullptr;
  for (CVFWVideo* pVideo : Registry())
    if (pVideo->m_hCapture == hCapture) return pVideo;
  return nullptr;
}

LRESULT CALLBACK CVFWVideo::OnCaptureError(HWND hCapture, int nID, LPCWSTR) {
  CVFWVideo* pVideo = FindByCaptureWindow(hCapture);
  if (pVideo && nID != 0) pVideo->m_bInit = FALSE;
  return TRUE;
}

LRESULT CALLBACK CVFWVideo::OnCaptureFrame(HWND hCapture, LPVIDEOHDR pHeader) {
  CVFWVideo* pVideo = FindByCaptureWindow(hCapture);
  if (!pVideo || !pVideo->m_bPause || !pHeader || !pHeader->lpData) return TRUE;
  if (pVideo->m_bFreezePending) {
    pVideo->m_frozenFrame.assign(pHeader->lpData, pHeader->lpData + pHeader->dwBufferLength);
  } else if (!pVideo->m_frozenFrame.empty()) {
    const std::size_t nBytes =
        std::min<std::size_t>(pVideo->m_frozenFrame.size(), pHeader->dwBufferLength);
    std::memcpy(pHeader->lpData, pVideo->m_frozenFrame.data(), nBytes);
  }
  pVideo->m_bFreezePending = FALSE;
  return TRUE;
}

HWND CVFWVideo::OpenCaptureWindow(DWORD dwStyle, int nWidth, int nHeight, HWND hParent) {
  m_hCapture = capCreateCaptureWindowW(kCaptureWindowName, dwStyle, 0, 0, nWidth, nHeight, hParent, 0);
  if (!m_hCapture) return nullptr;
  capSetCallbackOnStatus(m_hCapture, nullptr);
  capSetCallbackOnFrame(m_hCapture, nullptr);
  capSetCallbackOnError(m_hCapture, nullptr);
  return m_hCapture;
}

void CVFWVideo::CloseCaptureWindow() {
  if (!m_hCapture) return;
  capSetCallbackOnStatus(m_hCapture, nullptr);
  capSetCallbackOnError(m_hCapture, nullptr);
  capSetCallbackOnFrame(m_hCapture, nullptr);
  capCaptureAbort(m_hCapture);
  capDriverDisconnect(m_hCapture);
  DestroyWindow(m_hCapture);
  m_hCapture = nullptr;
}

BOOL CVFWVideo::Init() {
  if (m_bInit) return TRUE;
  m_bInit = TRUE;
  const HWND hParent = ProbeParent();
  // Without a window of this process to hang below, the probe is a hidden window of its own.
  const DWORD dwStyle = hParent ? WS_CHILD : WS_POPUP;
  if (!OpenCaptureWindow(dwStyle, kProbeWidth, kProbeHeight, hParent)) {
    m_bInit = FALSE;
    return FALSE;
  }
  capSetCallbackOnError(m_hCapture, &CVFWVideo::OnCaptureError);
  // A driver that does not connect gives no picture, whether or not it reported why.
  if (!capDriverConnect(m_hCapture, 0)) {
    m_bInit = FALSE;
  } else {
    CAPDRIVERCAPS caps{};
    if (capDriverGetCaps(m_hCapture, &caps, sizeof(caps))) {
      if (caps.fHasDlgVideoSource) capDlgVideoSource(m_hCapture);
      if (caps.fHasDlgVideoFormat) capDlgVideoFormat(m_hCapture);
    }
    CAPSTATUS status{};
    if (capGetStatus(m_hCapture, &status, sizeof(status))) {
      m_nWidth = static_cast<int>(status.uiImageWidth);
      m_nHeight = static_cast<int>(status.uiImageHeight);
    }
    if (m_nWidth <= 0 || m_nHeight <= 0) m_bInit = FALSE;
  }
  CloseCaptureWindow();
  return m_bInit;
}

BOOL CVFWVideo::Start(CWnd* pView, int nMode) {
  if (!m_bInit) return FALSE;
  Stop();
  m_pView = pView;
  m_nMode = nMode;
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const HWND hView = pView ? pView->GetSafeHwnd() : nullptr;
    if (!hView ||
        !OpenCaptureWindow(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, m_nWidth,
                           m_nHeight, hView))
      return FALSE;
    if (!capDriverConnect(m_hCapture, 0)) {
      CloseCaptureWindow();
      return FALSE;
    }
  }
  CAPDRIVERCAPS caps{};
  capDriverGetCaps(m_hCapture, &caps, sizeof(caps));
  capPreviewRate(m_hCapture, kPreviewRateMs);
  capPreview(m_hCapture, TRUE);
  m_bStart = TRUE;
  m_bPause = FALSE;
  return TRUE;
}

BOOL CVFWVideo::Stop() {
  if (!m_bInit || !m_bStart) return TRUE;
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // Aborting ends a recording too; the file is closed whole.
    CloseCaptureWindow();
  }
  m_frozenFrame.clear();
  m_bFreezePending = FALSE;
  m_bSaving = FALSE;
  m_bStart = FALSE;
  m_bPause = FALSE;
  return TRUE;
}

BOOL CVFWVideo::Pause(BOOL bPause) {
  if (!m_bInit || !m_bStart) return FALSE;
  m_bPause = bPause;
  if (bPause) {
    m_bFreezePending = TRUE;
    capSetCallbackOnFrame(m_hCapture, &CVFWVideo::OnCaptureFrame);
    capPreview(m_hCapture, FALSE);
  } else {
    m_frozenFrame.clear();
    m_bFreezePending = FALSE;
    capSetCallbackOnFrame(m_hCapture, nullptr);
    capPreview(m_hCapture, TRUE);
  }
  return TRUE;
}

void CVFWVideo::Release() {
  if (!m_bInit) return;
  Stop();
  m_bInit = FALSE;
}

BOOL CVFWVideo::GetImage(BYTE* pBuffer) {
  if (!m_bInit || !m_bStart || !pBuffer) return FALSE;
  const CString strTemporary = MakeTemporaryFile();
  if (strTemporary.IsEmpty()) return FALSE;
  BOOL bCopied = FALSE;
  if (SaveFrameAsDib(m_hCapture, strTemporary)) {
    CVFWImageConverter converter;
    std::vector<BYTE> bits;
    std::vector<BYTE> header;
    if (converter.LoadFromFile(strTemporary) && converter.ConvertToDIB(bits, header) &&
        header.size() >= sizeof(BITMAPINFOHEADER)) {
      BITMAPINFOHEADER info;
      std::memcpy(&info, header.data(), sizeof(info));
      // The rows are as wide as the file's own picture, whatever size the video was given.
      bCopied = CopyFrameToVideoBuffer(&info, bits.data(), bits.size(), m_nWidth, m_nHeight, pBuffer);
    }
    converter.Release();
  }
  DeleteFileW(strTemporary);
  return bCopied;
}

BOOL CVFWVideo::SaveBMPFile(CString strPath) {
  if (!m_bInit || !m_bStart) return FALSE;
  return SaveFrameAsDib(m_hCapture, strPath);
}

BOOL CVFWVideo::SaveJPGFile(CString strPath) {
  if (!m_bInit || !m_bStart) return FALSE;
  if (!SaveFrameAsDib(m_hCapture, strPath)) return FALSE;
  // The frame is on disk as a BMP; it becomes the form the extension names, or stays a BMP
  // when the extension names none.
  CImageConverter converter;
  return converter.LoadFromFile(strPath) && converter.SaveToFile(strPath);
}

void CVFWVideo::FullScreen(BOOL) {}

void CVFWVideo::VideoSetting() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgSetting dialog(this);
  dialog.DoModal();
}

int CVFWVideo::GetPanintMode() { return VIDEO_PAINT_OVERLAY; }

void CVFWVideo::VedeoScroll(double, double) {}

COLORREF CVFWVideo::GetColorKey() { return 0; }

void CVFWVideo::SaveVideo(CString strPath) {
  // A request while a recording runs would be refused by the window and must not end the
  // running recording's state: it is not taken.
  CAPSTATUS status{};
  if (m_bSaving && m_hCapture && capGetStatus(m_hCapture, &status, sizeof(status)) && status.fCapturingNow) return;
  if (!PassesNameTest(strPath)) strPath = m_strRecordPath;
  CString strChosen;
  {
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CDlgCapture dialog(this, strPath);
    if (dialog.DoModal() != IDOK) return;
    strChosen = dialog.GetPath();
  }
  m_strRecordPath = strChosen;
  // Recording is running only when the window took the sequence capture.
  BOOL bStarted = FALSE;
  if (m_hCapture && capFileSetCaptureFile(m_hCapture, static_cast<LPCWSTR>(strChosen))) {
    CAPTUREPARMS params{};
    if (capCaptureGetSetup(m_hCapture, &params, sizeof(params))) {
      params.fYield = TRUE;  // the capture runs on the window's own thread
      params.fCaptureAudio = FALSE;
      params.vKeyAbort = 0;
      params.fAbortLeftMouse = FALSE;
      params.fAbortRightMouse = FALSE;
      params.fLimitEnabled = FALSE;
      params.fMCIControl = FALSE;
      if (capCaptureSetSetup(m_hCapture, &params, sizeof(params)))
        bStarted = capCaptureSequence(m_hCapture);
    }
  }
  m_bSaving = bStarted;
}

void CVFWVideo::StopSave() {
  if (m_hCapture) capCaptureStop(m_hCapture);
  m_bSaving = FALSE;
}

void CVFWVideo::ShowSizeDialog(BOOL (*pfnShow)(HWND)) {
  if (!m_hCapture) return;
  pfnShow(m_hCapture);
  CAPSTATUS status{};
  if (!capGetStatus(m_hCapture, &status, sizeof(status))) return;
  // Only a new width restarts the picture; a new height alone keeps the window as it is.
  if (static_cast<int>(status.uiImageWidth) == m_nWidth) return;
  m_nWidth = static_cast<int>(status.uiImageWidth);
  m_nHeight = static_cast<int>(status.uiImageHeight);
  CWnd* pView = m_pView;
  const int nMode = m_nMode;
  Stop();
  Start(pView, nMode);
}

void CVFWVideo::ShowVideoSourceDialog() { ShowSizeDialog(&ShowSourceDialog); }

void CVFWVideo::ShowVideoFormatDialog() { ShowSizeDialog(&ShowFormatDialog); }

void CVFWVideo::ShowCompressionDialog() {
  if (m_hCapture) capDlgVideoCompression(m_hCapture);
}

