// The TWAIN user-interface dialog: camera list, preview, property pages and the still hand-over.
#include "stillcapture/twainui/TwinoraDlg.h"

#include <olectl.h>

#include <cstring>

#include "stillcapture/twainui/PreviewLayout.h"
#include "stillcapture/twainui/StillWriter.h"
#include "resource.h"

namespace {

// Runs the dialog from the choice of a camera to the hand-over of a still. OnInitDialog lists the
// cameras that bear the family's DeviceName, SelectCamera builds the capture side of m_graph and
// reads the format into m_nWidth and m_nHeight, and BuildAndRunPreview shows the picture. The
// button, the one-shot timer and the snapshot poll all take their stills through CaptureStill,
// which copies a frame of the preview. m_deviceTable ties list positions to enumeration indexes.
// The preview is stopped before a camera change or the format page, and OnDestroy gives back what
// OnInitDialog set up.
struct ControlTexts {
  int nID;
  LPCWSTR lpszTraditional;
  LPCWSTR lpszSimplified;
  LPCWSTR lpszEnglish;
};

const ControlTexts kControlTexts[] = {
    {IDOK, L"擷取圖像", L"拍照快门", L"&Capture"},
    {IDC_VIDEO_CONTROL, L"畫質設定", L"图象设定...", L"&VideoControl"},
    {IDC_FORMAT_SETTING, L"影像設定", L"视频设定...", L"&FormatSetting"},
    {IDCANCEL, L"離開", L"退出", L"&Exit"},
    {IDC_FORMAT_GROUP, L"影像格式", L"视频格式", L"Format"},
    {IDC_IMAGE_SIZE_LABEL, L"影像尺寸：", L"输出大小:", L"Image  Size :"},
    {IDC_PREVIEW_SIZE_LABEL, L"預覽尺寸：", L"预览大小:", L"PreviewSize :"},
};

// Whole language ids are compared, not primary languages, so another Chinese locale such as Hong
// Kong (3076) gets the English texts.
constexpr LANGID kTraditionalChinese = 1028;
constexpr LANGID kSimplifiedChinese = 2052;
// How long a still waits for the preview's first frame.
constexpr DWORD kFirstFrameWaitMs = 10000;

}  // namespace

BEGIN_MESSAGE_MAP(CTwinoraDlg, CDialog)
  ON_BN_CLICKED(IDC_VIDEO_CONTROL, &CTwinoraDlg::OnVideoControl)
  ON_BN_CLICKED(IDC_FORMAT_SETTING, &CTwinoraDlg::OnFormatSetting)
  ON_CBN_SELCHANGE(IDC_DEVICE_LIST, &CTwinoraDlg::OnSelectDevice)
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(twinora::WM_TWAIN_SETSOURCE, &CTwinoraDlg::OnSetSource)
END_MESSAGE_MAP()

CTwinoraDlg::CTwinoraDlg(LPCWSTR lpszFamily, const twinora::TwinoraMode& mode, CWnd* pParentWnd)
    : CDialog(IDD_TWINORA_DIALOG, pParentWnd), m_strFamily(lpszFamily), m_mode(mode), m_nCurrentDevice(-1),
      m_nWidth(0), m_nHeight(0), m_hSource(nullptr), m_hWindowMapping(nullptr), m_bInitialised(FALSE),
      m_bComStarted(FALSE) {}

CTwinoraDlg::~CTwinoraDlg() {
  // Covers a dialog that goes without OnDestroy; that handler sets the member to null, so the
  // handle is not closed twice.
  if (m_hWindowMapping != nullptr) ::CloseHandle(m_hWindowMapping);
}

CString CTwinoraDlg::UserKeyPath() const { return L"SOFTWARE\\Corvane\\" + m_strFamily; }

CString CTwinoraDlg::CaptureKeyPath() const { return L"SYSTEM\\Corvane\\" + m_strFamily + L"\\Capture"; }

CString CTwinoraDlg::ReadDeviceName(int nMaxChars) const {
  const CString strKey = CaptureKeyPath();
  std::vector<wchar_t> text(static_cast<std::size_t>(nMaxChars) + 1, L'\0');
  HKEY hKey = nullptr;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, strKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS) return CString();
  // The value is read with its length, cut to the buffer and terminated: a registry text need
  // not end in a null.
  DWORD nType = 0;
  // One character less than asked for: with nMaxChars 80 the query may fill 79 characters, or 158
  // bytes, of the 81-character buffer.
  DWORD nBytes = static_cast<DWORD>((nMaxChars - 1) * sizeof(wchar_t));
  LONG nResult = ::RegQueryValueExW(hKey, L"DeviceName", nullptr, &nType, reinterpret_cast<BYTE*>(text.data()), &nBytes);
  if (nResult == ERROR_MORE_DATA) {
    // Longer than the program reads: its first nMaxChars - 1 characters.
    std::vector<BYTE> whole(nBytes + sizeof(wchar_t), 0);
    DWORD nWhole = nBytes;
    nResult = ::RegQueryValueExW(hKey, L"DeviceName", nullptr, &nType, whole.data(), &nWhole);
    nBytes = static_cast<DWORD>((nMaxChars - 1) * sizeof(wchar_t));
    if (nResult == ERROR_SUCCESS) std::memcpy(text.data(), whole.data(), nBytes);
  }
  ::RegCloseKey(hKey);
  if (nResult != ERROR_SUCCESS || (nType != REG_SZ && nType != REG_EXPAND_SZ)) return CString();
  // nBytes is at most (nMaxChars - 1) characters on both paths, so the index stays inside the
  // buffer; an odd byte count rounds down.
  text[nBytes / sizeof(wchar_t)] = L'\0';
  return CString(text.data());
}

BOOL CTwinoraDlg::WriteUserValue(LPCWSTR lpszName, DWORD nValue) const {
  HKEY hKey = nullptr;
  if (::RegCreateKeyExW(HKEY_CURRENT_USER, UserKeyPath(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &hKey, nullptr) !=
      ERROR_SUCCESS)
    return FALSE;
  const LONG nResult =
      ::RegSetValueExW(hKey, lpszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&nValue), sizeof(nValue));
  ::RegCloseKey(hKey);
  return nResult == ERROR_SUCCESS;
}

void CTwinoraDlg::Warn(const std::wstring& text, LPCWSTR lpszCaption) {
  MessageBox(text.c_str(), lpszCaption, MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

BOOL CTwinoraDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HICON hIcon = ::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(hIcon));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(hIcon));
  SetTexts();
  // Remembered so that OnDestroy balances it only after success; S_FALSE, COM already started on
  // this thread, counts as success and needs its CoUninitialize too.
  m_bComStarted = SUCCEEDED(::CoInitialize(nullptr));

  // On failure the close is only posted, so the rest of this method still runs, with an empty
  // m_deviceTable, before the dialog goes.
  if (!EnumerateCameras(static_cast<int>(::GetProfileIntW(L"morvik", L"VideoDevice", 0)))) {
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
  }
  const BOOL bListed = !m_deviceTable.empty();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), bListed && m_mode.twain && m_mode.buttons);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_VIDEO_CONTROL), bListed && m_mode.buttons);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FORMAT_SETTING), bListed && m_mode.buttons);
  // Must be set before SelectCamera, which builds and runs the preview only when it is TRUE.
  m_bInitialised = TRUE;
  SelectCamera();
  CreateWindowMapping();
  // Started after the camera is chosen, since a still needs the capture side of the graph.
  if (m_mode.timer != 0) SetTimer(m_mode.timer, m_mode.elapseMs, nullptr);
  // Comes after SelectCamera, which reads the width and height shown here.
  ShowSizes();
  return TRUE;
}

void CTwinoraDlg::SetTexts() {
  const LANGID nLanguage = GetLanguage();
  for (const ControlTexts& texts : kControlTexts) {
    LPCWSTR lpszText = nLanguage == kTraditionalChinese  ? texts.lpszTraditional
                       : nLanguage == kSimplifiedChinese ? texts.lpszSimplified
                                                         : texts.lpszEnglish;
    ::SetDlgItemTextW(m_hWnd, texts.nID, lpszText);
  }
}

// Fills the list and m_deviceTable in step, because SelectCamera uses the list position as an
// index into the table. With cameras A, B, A and DeviceName A, the table is {0, 2} and the lines
// are "A" and "A #2"; a saved index of 2 then selects position 1.
BOOL CTwinoraDlg::EnumerateCameras(int nSavedIndex) {
  const CString strDeviceName = ReadDeviceName(80);
  const std::optional<std::vector<std::wstring>> names = twinora::VideoInputNames();
  if (!names) {
    Warn(L"Sorry, you have no video capture hardware");
    return FALSE;
  }
  HWND hList = ::GetDlgItem(m_hWnd, IDC_DEVICE_LIST);
  ::SendMessageW(hList, CB_RESETCONTENT, 0, 0);
  m_deviceTable.clear();
  int nRemembered = -1;
  for (int e = 0; e < static_cast<int>(names->size()); ++e) {
    // An empty DeviceName names no camera.
    if (strDeviceName.IsEmpty() || (*names)[static_cast<std::size_t>(e)] != static_cast<LPCWSTR>(strDeviceName))
      continue;
    m_deviceTable.push_back(e);
    CString strLine = strDeviceName;
    if (m_deviceTable.size() > 1) strLine.Format(L"%s #%d", static_cast<LPCWSTR>(strDeviceName), static_cast<int>(m_deviceTable.size()));
    ::SendMessageW(hList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCWSTR>(strLine)));
    // The saved value is an enumeration index, so it is turned into a list position here; if it
    // matches no listed camera, the first line is selected.
    if (e == nSavedIndex) nRemembered = static_cast<int>(m_deviceTable.size()) - 1;
  }
  if (m_deviceTable.empty()) {
    Warn(L"Device not Ready");
    return FALSE;
  }
  ::SendMessageW(hList, CB_SETCURSEL, nRemembered >= 0 ? nRemembered : 0, 0);
  return TRUE;
}

void CTwinoraDlg::SelectCamera() {
  if (m_deviceTable.empty()) {
    ::SetDlgItemTextW(m_hWnd, IDC_MESSAGE, L"No Corvane Camera Detected");
    StopPreview();
    return;
  }
  int nPosition = static_cast<int>(::SendDlgItemMessageW(m_hWnd, IDC_DEVICE_LIST, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL gives -1 when nothing is selected; the first camera stands in.
  if (nPosition < 0 || nPosition >= static_cast<int>(m_deviceTable.size())) nPosition = 0;
  const int nDevice = m_deviceTable[static_cast<std::size_t>(nPosition)];
  // Choosing the current camera again leaves its running preview alone.
  if (m_graph.HasCapture() && m_graph.Device() == nDevice) return;
  // Set before the build, so OnDestroy saves the user's choice even when the camera fails to open.
  m_nCurrentDevice = nDevice;
  // The old preview is stopped and its graph released before the next camera is built into the
  // same m_graph.
  StopPreview();
  m_graph.Release();
  if (!m_graph.BuildCapture(nDevice)) {
    Warn(m_graph.Error());
    return;
  }
  m_graph.ReadFormat(m_nWidth, m_nHeight);
  if (m_bInitialised) BuildAndRunPreview();
}

void CTwinoraDlg::BuildAndRunPreview() {
  if (!m_graph.BuildPreview(m_hWnd)) {
    Warn(m_graph.Error());
    return;
  }
  // The window is placed after BuildPreview and before Run, so the picture starts in its final
  // position.
  m_graph.PlaceWindow(twinora::LayoutFor(m_nWidth, m_nHeight).window);
  if (!m_graph.Run()) {
    Warn(m_graph.Error());
    return;
  }
  // Written only once Run has succeeded; OnDestroy sets the value back to 0.
  WriteUserValue(L"TwainApRunning", 1);
}

void CTwinoraDlg::StopPreview() {
  if (!m_graph.Running()) return;
  if (!m_graph.Stop()) Warn(m_graph.Error());
  Invalidate();
}

void CTwinoraDlg::ShowSizes() {
  const twinora::PreviewLayout layout = twinora::LayoutFor(m_nWidth, m_nHeight);
  ::SetDlgItemTextW(m_hWnd, IDC_IMAGE_SIZE, layout.imageSize.c_str());
  ::SetDlgItemTextW(m_hWnd, IDC_PREVIEW_SIZE, layout.previewSize.c_str());
  // MoveWindow wants width and height, not corners. A 176 x 144 format gives a frame at (84, 88)
  // of 184 x 152.
  const RECT& frame = layout.frame;
  ::MoveWindow(::GetDlgItem(m_hWnd, IDC_PREVIEW_FRAME), frame.left, frame.top, frame.right - frame.left,
               frame.bottom - frame.top, TRUE);
}

void CTwinoraDlg::CreateWindowMapping() {
  const CString strName = ReadDeviceName(256);
  if (strName.IsEmpty()) return;
  // The handle stays open in m_hWindowMapping until OnDestroy: a named block exists only while
  // something holds it, and the data source looks it up by this name. The view can go as soon as
  // the handle value is written.
  m_hWindowMapping = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          twinora::kWindowMappingSize, strName);
  if (m_hWindowMapping == nullptr) return;
  void* pView = ::MapViewOfFile(m_hWindowMapping, FILE_MAP_WRITE, 0, 0, twinora::kWindowMappingSize);
  if (pView == nullptr) return;
  // Window handles keep their meaning in 32 bits, which is what the block holds.
  const DWORD nWindow = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_hWnd));
  std::memcpy(pView, &nWindow, sizeof(nWindow));
  ::UnmapViewOfFile(pView);
}

// Takes the size from the graph, creates the shared block, writes the header, asks the driver, and
// then copies the preview's frame behind the header. The result is FALSE at the first step that
// fails, and the data source is told only when everything is done.
BOOL CTwinoraDlg::CaptureStill() {
  if (!m_graph.HasCapture()) return FALSE;
  int nWidth = 0, nHeight = 0;
  m_graph.ReadFormat(nWidth, nHeight);
  twinora::ComPtr<IAMCameraControl> control;
  if (!m_graph.CameraControl(control) || !m_graph.SourceSize(nWidth, nHeight)) return FALSE;
  // Checked before the block is made, so that header and pixels fit the DWORD size passed below:
  // 320 x 240 needs 40 + 230400 = 230440 bytes.
  const std::optional<std::uint64_t> nPixelBytes = twinora::StillPixelBytes(nWidth, nHeight);
  if (!nPixelBytes) return FALSE;
  const std::uint64_t nBlock = sizeof(BITMAPINFOHEADER) + *nPixelBytes;
  HANDLE hBlock = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(nBlock),
                                       twinora::kStillBlockName);
  if (hBlock == nullptr) {
    Warn(L"Memory allocation error", L"Error");
    return FALSE;
  }
  BYTE* pView = static_cast<BYTE*>(::MapViewOfFile(hBlock, FILE_MAP_WRITE, 0, 0, static_cast<SIZE_T>(nBlock)));
  if (pView == nullptr) {
    ::CloseHandle(hBlock);
    Warn(L"Memory mapping error", L"Error");
    return FALSE;
  }
  const BITMAPINFOHEADER header = twinora::StillHeader(nWidth, nHeight);
  std::memcpy(pView, &header, sizeof(header));
  // The driver is asked as the contract says (Windows NT: -1 for the address), though no
  // driver of the package fills the block: the pixels are the frame the preview showed.
  const HRESULT hr = control->Set(twinora::kCamCmdChannel, -1, twinora::kCamCmdFetchStill);
  const std::optional<twinora::PreviewFrame> frame = m_graph.LastFrame(kFirstFrameWaitMs);
  BOOL bDone = FALSE;
  // The block was sized from the source's format, so a frame of another size is dropped; the pixel
  // count is compared as well because it sets the length of the copy.
  if (SUCCEEDED(hr) && frame && frame->width == nWidth && frame->height == nHeight &&
      frame->pixels.size() == *nPixelBytes) {
    std::memcpy(pView + sizeof(header), frame->pixels.data(), frame->pixels.size());
    // Without a data source to serve, no file is written and the filled block alone counts as
    // done.
    bDone = !m_mode.twain || twinora::WriteStillFile(twinora::StillFilePath(0), header, frame->pixels);
  }
  ::UnmapViewOfFile(pView);
  ::CloseHandle(hBlock);
  // Sent after the file is complete, since the receiver may read it while handling the message;
  // SendMessage returns only when it has.
  if (bDone && m_hSource != nullptr)
    ::SendMessageW(m_hSource, twinora::WM_TWAIN_IMAGEREADY, 2, 1);
  return bDone;
}

BOOL CTwinoraDlg::ClearButtonStatus() {
  const DWORD nZero = 0;
  if (::RegSetKeyValueW(HKEY_LOCAL_MACHINE, CaptureKeyPath(), L"SnapShotStatus", REG_DWORD, &nZero, sizeof(nZero)) ==
      ERROR_SUCCESS)
    return TRUE;
  twinora::ComPtr<IAMCameraControl> control;
  // The new status, 0, goes in the value's place and the sub-command in the flags' place. The &&
  // keeps control from being used when the graph has none to give.
  return m_graph.CameraControl(control) &&
         SUCCEEDED(control->Set(twinora::kCamCmdChannel, 0, twinora::kCamCmdSetSnapShotStatus));
}

void CTwinoraDlg::PollSnapshot() {
  // The drivers set the button's press in their Capture key; the user key's status is asked
  // for as well, for whoever writes it there (missing counts as a request).
  DWORD nPressed = 0;
  DWORD nBytes = sizeof(nPressed);
  if (::RegGetValueW(HKEY_LOCAL_MACHINE, CaptureKeyPath(), L"SnapShotStatus", RRF_RT_REG_DWORD, nullptr, &nPressed,
                     &nBytes) != ERROR_SUCCESS)
    nPressed = 0;
  // The defaults differ: a missing driver value means no press, a missing user value means a
  // request. With both missing, the first poll takes a still and writes 0 to the user key, and the
  // next poll returns early.
  DWORD nStatus = 1;
  // RegGetValueW overwrites the size it is given, so it is set again for each call.
  nBytes = sizeof(nStatus);
  if (::RegGetValueW(HKEY_CURRENT_USER, UserKeyPath(), L"SnapShotStatus", RRF_RT_REG_DWORD, nullptr, &nStatus,
                     &nBytes) != ERROR_SUCCESS)
    nStatus = 1;
  if (nPressed == 0 && nStatus == 0) return;
  // The result is not used: a failed still clears the request too, and is not tried again at the
  // next poll.
  CaptureStill();
  // A status that cannot be cleared would capture on every poll: the poll stops instead.
  BOOL bCleared = TRUE;
  if (nPressed != 0) bCleared = ClearButtonStatus();
  // The write stands left of && so that it happens even when the driver's status could not be
  // cleared.
  if (nStatus != 0) bCleared = WriteUserValue(L"SnapShotStatus", 0) && bCleared;
  if (!bCleared) KillTimer(twinora::kSnapshotPollTimer);
  PauseAfterPoll();
}

void CTwinoraDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == twinora::kOneCaptureTimer) {
    // Stopped before the capture: a warning box runs its own message loop, in which a live timer
    // would fire again.
    KillTimer(twinora::kOneCaptureTimer);
    CaptureStill();
  } else if (nIDEvent == twinora::kSnapshotPollTimer) {
    PollSnapshot();
  }
}

void CTwinoraDlg::OnOK() {
  // Of the modes ParseMode returns, only "TWAIN" has both flags, so the button does nothing in the
  // others. CDialog::OnOK is not called because it would end the dialog.
  if (m_mode.twain && m_mode.buttons) CaptureStill();
}

void CTwinoraDlg::OnCancel() {
  StopPreview();
  m_graph.Release();
  CDialog::OnCancel();
}

void CTwinoraDlg::OnSelectDevice() { SelectCamera(); }

void CTwinoraDlg::OnVideoControl() {
  IBaseFilter* pFilter = m_graph.CaptureFilter();
  if (pFilter == nullptr) return;
  twinora::ComPtr<ISpecifyPropertyPages> pages;
  if (FAILED(pFilter->QueryInterface(IID_ISpecifyPropertyPages, pages.Out()))) return;
  CAUUID ids{};
  if (SUCCEEDED(pages->GetPages(&ids))) {
    // GetPages allocates the page list and the caller must free it, so it is released after the
    // frame closes.
    ShowPropertyFrame(pFilter, ids);
    ::CoTaskMemFree(ids.pElems);
  }
}

void CTwinoraDlg::OnFormatSetting() {
  if (!m_graph.HasCapture()) return;
  // The order matters: stop, take the preview apart, show the page, read the format again,
  // rebuild. A connected stream may refuse a new format.
  StopPreview();
  // The format changes the connections: the preview is built again after the page.
  m_graph.TearDownPreview();
  twinora::ComPtr<IAMStreamConfig> config;
  *&config = m_graph.StreamConfig();
  twinora::ComPtr<ISpecifyPropertyPages> pages;
  if (!config || FAILED(config->QueryInterface(IID_ISpecifyPropertyPages, pages.Out()))) {
    Warn(L"Can't Find StreamConfig Interface");
  } else {
    CAUUID ids{};
    if (SUCCEEDED(pages->GetPages(&ids))) {
      ShowPropertyFrame(config.get(), ids);
      ::CoTaskMemFree(ids.pElems);
    }
  }
  // Reached even when no page could be shown, because the preview has already been taken down and
  // must be rebuilt.
  m_graph.ReadFormat(m_nWidth, m_nHeight);
  BuildAndRunPreview();
  ShowSizes();
}

void CTwinoraDlg::ShowPropertyFrame(IUnknown* pObject, const CAUUID& pages) {
  // A frame owned by the dialog disables it while it is up; Wine's frame takes no owner, and
  // Exit, Capture, the camera list or a second frame would then run inside the frame's loop,
  // on a graph the frame's handler goes on using. The dialog takes no input itself, and is
  // active again afterwards, as the owner of a modal frame is.
  const bool bWasActive = ::GetForegroundWindow() == m_hWnd;
  // EnableWindow returns nonzero if the window was already disabled; in that case it is left
  // disabled afterwards.
  const BOOL bWasDisabled = ::EnableWindow(m_hWnd, FALSE);
  ::OleCreatePropertyFrame(m_hWnd, 30, 30, nullptr, 1, &pObject, pages.cElems, pages.pElems, 0, 0, nullptr);
  if (!bWasDisabled) ::EnableWindow(m_hWnd, TRUE);
  if (bWasActive) ::SetForegroundWindow(m_hWnd);
}

LRESULT CTwinoraDlg::OnSetSource(WPARAM wParam, LPARAM) {
  // A null handle means no data source, and both announcements are then skipped.
  m_hSource = reinterpret_cast<HWND>(wParam);
  return 1;
}

void CTwinoraDlg::OnDestroy() {
  KillTimer(twinora::kOneCaptureTimer);
  KillTimer(twinora::kSnapshotPollTimer);
  // The graph holds COM objects, so it must be released before CoUninitialize below.
  m_graph.Release();
  ::WriteProfileStringW(L"morvik", L"VideoDevice", std::to_wstring(m_nCurrentDevice).c_str());
  if (m_bComStarted) ::CoUninitialize();
  m_bComStarted = FALSE;
  ::PostQuitMessage(0);
  // PostQuitMessage only queues the quit, so the source is still told and the remaining steps
  // still run.
  if (m_hSource != nullptr) {
    ::SendMessageW(m_hSource, twinora::WM_TWAIN_UICLOSED, 0, 0);
    m_hSource = nullptr;
  }
  WriteUserValue(L"TwainApRunning", 0);
  if (m_hWindowMapping != nullptr) ::CloseHandle(m_hWindowMapping);
  m_hWindowMapping = nullptr;
  CDialog::OnDestroy();
}
