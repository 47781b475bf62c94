#include "settings/DlgSaveSetting.h"

#include <shlobj.h>

#include "resource.h"
#include "startup/AppDirectory.h"
#include "startup/SaveSettings.h"

BEGIN_MESSAGE_MAP(CDlgSaveSetting, CDialog)
  ON_BN_CLICKED(IDC_BUTTON_BROWSE, &CDlgSaveSetting::OnBrowse)
END_MESSAGE_MAP()

CDlgSaveSetting::CDlgSaveSetting(CWnd* pParent)
    : CDialog(IDD, pParent), m_nSaveType(0), m_strSaveDirectory(GetAppDirectory()) {}

void CDlgSaveSetting::SetValues(int nSaveType, const CString& strSaveDirectory) {
  if (g_nSaveType == 0 || g_nSaveType == 1) {
    m_nSaveType = nSaveType;
    m_strSaveDirectory = strSaveDirectory;
  }
}

void CDlgSaveSetting::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_RADIO_BMP, m_nSaveType);
  DDX_Text(pDX, IDC_EDIT_SAVEDIR, m_strSaveDirectory);
}

namespace {

// Selects the folder the browser was opened at once it has initialised.
int CALLBACK BrowseCallback(HWND hWnd, UINT nMessage, LPARAM, LPARAM lpData) {
  if (nMessage == BFFM_INITIALIZED) ::SendMessageW(hWnd, BFFM_SETSELECTIONW, TRUE, lpData);
  return 0;
}

}  // namespace

void CDlgSaveSetting::OnBrowse() {
  UpdateData(TRUE);
  ::SetCurrentDirectoryW(m_strSaveDirectory);
  wchar_t current[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.hwndOwner = nullptr;
  bi.pszDisplayName = displayName;
  bi.lpszTitle = L"Choose file directories";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = &BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(current);
  PIDLIST_ABSOLUTE pidl = AfxBrowseForFolder(&bi);
  if (pidl != nullptr) {
    wchar_t path[MAX_PATH] = {};
    if (::SHGetPathFromIDListW(pidl, path)) m_strSaveDirectory = path;
    ::CoTaskMemFree(pidl);
  }
  // Capture names are appended to the folder: it always ends in a backslash.
  if (m_strSaveDirectory.IsEmpty() || m_strSaveDirectory[m_strSaveDirectory.GetLength() - 1] != L'\\') {
    m_strSaveDirectory += L'\\';
  }
  UpdateData(FALSE);
}
