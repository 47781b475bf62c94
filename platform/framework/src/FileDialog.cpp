// CFileDialog: the Open and Save As dialogs through the person seam.
#include "framework/FileDialog.h"

#include "framework/Person.h"

// Prepares m_ofn in the constructor, runs the dialog in DoModal through the object from
// AfxGetPersonSeam, and reads the chosen path back from the same buffer. m_ofn holds raw pointers
// into m_fileBuffer, m_titleBuffer and m_strDefExt, so these must not be resized or reassigned
// while it is in use. The name functions cut their parts from that path; before DoModal they see
// the initial name.
IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CDialog(0, pParentWnd),
      m_ofn(),
      m_bOpenFileDialog(bOpenFileDialog),
      m_strDefExt(lpszDefExt),
      m_fileBuffer(4 * MAX_PATH, L'\0'),
      m_titleBuffer(MAX_PATH, L'\0') {
  if (lpszFileName != nullptr) ::lstrcpynW(m_fileBuffer.data(), lpszFileName, static_cast<int>(m_fileBuffer.size()));
  // "a|b||" becomes "a\0b\0\0".
  if (lpszFilter != nullptr) {
    m_strFilter = lpszFilter;
    // "A|*.txt" gains two bars and "A|*.txt|" one, so both end in the double separator that closes
    // the list.
    if (m_strFilter.Right(1) != L"|") m_strFilter += L'|';
    m_strFilter += L'|';
  }
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
  m_ofn.lpstrFileTitle = m_titleBuffer.data();
  m_ofn.nMaxFileTitle = static_cast<DWORD>(m_titleBuffer.size());
  m_ofn.lpstrDefExt = m_strDefExt.IsEmpty() ? nullptr : m_strDefExt.GetString();
  m_ofn.nFilterIndex = 1;
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  // The separators become NULs only now, in a copy the dialog reads.
  std::vector<wchar_t> filter;
  if (!m_strFilter.IsEmpty()) {
    filter.assign(m_strFilter.GetString(), m_strFilter.GetString() + m_strFilter.GetLength());
    for (wchar_t& ch : filter) {
      if (ch == L'|') ch = L'\0';
    }
    filter.push_back(L'\0');
    // filter is local, so this pointer is good only until DoModal returns; it is cleared after the
    // call.
    m_ofn.lpstrFilter = filter.data();
  }
  HWND hOwner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : ::GetActiveWindow();
  // The owner should be a top-level window, so a child window given as parent is replaced by its
  // root.
  if (hOwner != nullptr) hOwner = ::GetAncestor(hOwner, GA_ROOT);
  m_ofn.hwndOwner = hOwner;
  const BOOL bChosen = AfxGetPersonSeam()->GetFileName(&m_ofn, m_bOpenFileDialog);
  m_ofn.lpstrFilter = nullptr;
  return bChosen ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const {
  const CString strPath = GetPathName();
  return strPath.Mid(strPath.ReverseFind(L'\\') + 1);
}

CString CFileDialog::GetFileExt() const {
  const CString strName = GetFileName();
  // Only the last dot counts: a.tar.gz has the extension gz, and GetFileTitle gives a.tar.
  const int nDot = strName.ReverseFind(L'.');
  return nDot < 0 ? CString() : strName.Mid(nDot + 1);
}

CString CFileDialog::GetFileTitle() const {
  const CString strName = GetFileName();
  const int nDot = strName.ReverseFind(L'.');
  return nDot < 0 ? strName : strName.Left(nDot);
}

CString CFileDialog::GetFolderPath() const {
  const CString strPath = GetPathName();
  const int nSlash = strPath.ReverseFind(L'\\');
  // The separator is dropped: C:\dir\a.txt gives C:\dir, and a bare name gives an empty string.
  return nSlash < 0 ? CString() : strPath.Left(nSlash);
}
