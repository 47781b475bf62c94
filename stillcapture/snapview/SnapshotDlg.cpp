#include "stillcapture/snapview/SnapshotDlg.h"

#include <commctrl.h>

#include "resource.h"
#include "stillcapture/snapview/SnapshotBmp.h"

namespace {

// What the registry holds as text is read into this many characters at most; a longer value
// counts as missing.
constexpr DWORD kWorkingFolderChars = 128;
constexpr DWORD kPositionChars = 32;
// The status bar's first part ends this far left of the picture's right edge.
constexpr int kSizePartWidth = 70;

constexpr LANGID kLangTraditionalChinese = 1028;
constexpr LANGID kLangSimplifiedChinese = 2052;

// A REG_SZ value as text; empty when the key or value is missing, of another type, or longer
// than nMaxChars. The value need not end in a NUL.
CString ReadRegistryText(HKEY hRoot, const CString& strKey, LPCWSTR lpszValue, DWORD nMaxChars) {
  HKEY hKey = nullptr;
  if (::RegOpenKeyExW(hRoot, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return CString();
  std::vector<wchar_t> buffer(nMaxChars + 1, L'\0');
  DWORD nType = 0;
  DWORD nBytes = nMaxChars * sizeof(wchar_t);
  const LONG nResult = ::RegQueryValueExW(hKey, lpszValue, nullptr, &nType, reinterpret_cast<BYTE*>(buffer.data()), &nBytes);
  ::RegCloseKey(hKey);
  if (nResult != ERROR_SUCCESS || nType != REG_SZ) return CString();
  buffer[std::min<DWORD>(nBytes / sizeof(wchar_t), nMaxChars)] = L'\0';
  return CString(buffer.data());
}

// Decimal text as the C runtime's atoi reads it: blanks, a sign, digits; anything else ends it.
int DecimalValue(const CString& strText) { return static_cast<int>(::wcstol(strText, nullptr, 10)); }

}  // namespace

BEGIN_MESSAGE_MAP(CSnapshotDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_COMMAND(ID_FILE_SAVE_IMAGE, &CSnapshotDlg::OnSaveImage)
  ON_COMMAND(ID_FILE_EXIT_VIEWER, &CSnapshotDlg::OnExitViewer)
END_MESSAGE_MAP()

CSnapshotDlg::CSnapshotDlg(LPCWSTR lpszFamily, CWnd* pParentWnd)
    : CDialog(IDD_SNAPSHOT, pParentWnd), m_strFamily(lpszFamily), m_nLanguage(0), m_hStatusBar(nullptr), m_bPlaced(FALSE) {}

CString CSnapshotDlg::GetSnapshotPath() const {
  const CString strFolder = ReadRegistryText(HKEY_LOCAL_MACHINE, L"SYSTEM\\Corvane\\" + m_strFamily + L"\\Capture",
                                             L"WorkingFolder", kWorkingFolderChars);
  return strFolder + L"\\Resource\\Image.DAT";
}

CString CSnapshotDlg::UserKeyPath() const { return L"SOFTWARE\\Corvane\\" + m_strFamily; }

BOOL CSnapshotDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_nLanguage = GetLanguage();
  ::SetClassLongPtrW(m_hWnd, GCLP_HICON,
                     reinterpret_cast<LONG_PTR>(::LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDI_SNAPWICK))));

  const CString strPath = GetSnapshotPath();
  if (!ReadSnapshot(strPath)) {
    MessageBox(strPath, L"Open file error", MB_OK);
    return TRUE;
  }
  if (m_picture.IsEmpty()) {
    // Still not whole after the second read: the viewer ends once its start is done.
    PostMessage(WM_CLOSE);
    return TRUE;
  }
  PlaceWindow();
  const UINT nMenu = m_nLanguage == kLangTraditionalChinese  ? IDR_MENU_TRADITIONAL_CHINESE
                     : m_nLanguage == kLangSimplifiedChinese ? IDR_MENU_SIMPLIFIED_CHINESE
                                                             : IDR_MENU_ENGLISH;
  if (m_menu.LoadMenu(nMenu)) ::SetMenu(m_hWnd, m_menu.GetSafeHmenu());
  CreateStatusBar();
  return TRUE;
}

BOOL CSnapshotDlg::ReadSnapshot(const CString& strPath) {
  ULONGLONG nLength = 0;
  SnapshotRead result = ReadSnapshotFile(strPath, &m_picture, &nLength);
  // The monitor starts the viewer once the driver flags the snapshot, which it does before
  // the file is written: a file that is not whole is read once more after the pause, and
  // again while its length changed since the read before, since then the driver is still
  // writing it. A length that stayed is a file nobody writes.
  for (int nRereads = 0; result == SnapshotRead::kIncomplete && nRereads < kSnapshotMaxRereads; ++nRereads) {
    WaitBeforeSecondRead();
    const ULONGLONG nBefore = nLength;
    result = ReadSnapshotFile(strPath, &m_picture, &nLength);
    if (nLength == nBefore) break;
  }
  return result != SnapshotRead::kNotOpened;
}

void CSnapshotDlg::PlaceWindow() {
  const int nWidth = m_picture.Width();
  const int nHeight = m_picture.Height();
  const CString strKey = UserKeyPath();
  int x = DecimalValue(ReadRegistryText(HKEY_CURRENT_USER, strKey, L"X_POS", kPositionChars));
  const int y = DecimalValue(ReadRegistryText(HKEY_CURRENT_USER, strKey, L"Y_POS", kPositionChars));
  if (x < 50 - nWidth) x = 0;
  const int cx = nWidth + 2 * ::GetSystemMetrics(SM_CXFRAME) - 2;
  const int cy = nHeight + ::GetSystemMetrics(SM_CYCAPTION) + 4 * ::GetSystemMetrics(SM_CYFRAME) + 30;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, cx, cy, SWP_SHOWWINDOW);
  m_bPlaced = TRUE;
}

void CSnapshotDlg::CreateStatusBar() {
  m_hStatusBar = ::CreateWindowExW(0, STATUSCLASSNAMEW, nullptr, WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                   m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_SNAPSHOT_STATUS)),
                                   AfxGetInstanceHandle(), nullptr);
  if (m_hStatusBar == nullptr) return;
  int parts[2] = {std::max(0, m_picture.Width() - kSizePartWidth), -1};
  ::SendMessageW(m_hStatusBar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  ::SendMessageW(m_hStatusBar, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"Ready"));
  CString strSize;
  strSize.Format(L"  %dx%d", m_picture.Width(), m_picture.Height());
  ::SendMessageW(m_hStatusBar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(strSize.GetString()));
}

void CSnapshotDlg::OnPaint() {
  CPaintDC dc(this);
  if (m_picture.IsEmpty()) return;
  const int nWidth = m_picture.Width();
  const int nHeight = m_picture.Height();
  const int nLines = ::StretchDIBits(dc.GetSafeHdc(), 0, 0, nWidth, nHeight, 0, 0, nWidth, nHeight, m_picture.Bits(),
                                     m_picture.Info(), DIB_RGB_COLORS, SRCCOPY);
  if (nLines <= 0) {  // 0 or GDI_ERROR
    RECT rect = {0, 0, nWidth, nHeight};
    ::FillRect(dc.GetSafeHdc(), &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  }
}

void CSnapshotDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // The status bar places itself at the bottom whenever it is told of a size.
  if (m_hStatusBar != nullptr) ::SendMessageW(m_hStatusBar, WM_SIZE, 0, 0);
}

void CSnapshotDlg::OnSaveImage() {
  if (m_picture.IsEmpty()) return;
  wchar_t windowsFolder[MAX_PATH] = {};
  ::GetWindowsDirectoryW(windowsFolder, MAX_PATH);
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN,
                     L"Bitmap files(*.BMP)|*.BMP||", this);
  dialog.m_ofn.lpstrTitle = L"Save Image File";
  dialog.m_ofn.lpstrInitialDir = windowsFolder;
  dialog.m_ofn.nMaxFile = MAX_PATH;
  if (dialog.DoModal() != IDOK) return;
  CString strPath = dialog.GetPathName();
  if (strPath.GetLength() < 4 || strPath.Right(4).CompareNoCase(L".bmp") != 0) strPath += L".bmp";
  if (::GetFileAttributesW(strPath) != INVALID_FILE_ATTRIBUTES &&
      MessageBox(L"File exist, override it?", L"File", MB_OKCANCEL) != IDOK) {
    return;
  }
  if (!SaveSnapshotBmp(strPath, m_picture)) MessageBox(L"Create file error", L"File", MB_OK);
}

void CSnapshotDlg::OnExitViewer() { PostMessage(WM_CLOSE); }

void CSnapshotDlg::OnClose() {
  StorePosition();
  m_picture.Clear();
  EndDialog(IDCANCEL);
  DestroyWindow();
}

void CSnapshotDlg::StorePosition() {
  if (!m_bPlaced) return;
  HKEY hKey = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, UserKeyPath(), 0, KEY_SET_VALUE, &hKey) != ERROR_SUCCESS) return;
  RECT rect{};
  ::GetWindowRect(m_hWnd, &rect);
  for (const auto& [lpszValue, nValue] : {std::pair<LPCWSTR, LONG>{L"X_POS", rect.left}, {L"Y_POS", rect.top}}) {
    CString strValue;
    strValue.Format(L"%d", static_cast<int>(nValue));
    ::RegSetValueExW(hKey, lpszValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(strValue.GetString()),
                     static_cast<DWORD>((strValue.GetLength() + 1) * sizeof(wchar_t)));
  }
  ::RegCloseKey(hKey);
}
