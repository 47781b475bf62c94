/*
 * Shows the shell's folder dialog and turns the chosen item into a path; the start folder travels
 * through lParam to SelectStartFolder.
 */
#include "FolderBrowser.h"

#include <shlobj.h>

namespace {

// Selects the folder the browser was opened at once it has initialised.
int CALLBACK SelectStartFolder(HWND hWnd, UINT nMessage, LPARAM, LPARAM lpData) {
  if (nMessage == BFFM_INITIALIZED) ::SendMessageW(hWnd, BFFM_SETSELECTIONW, TRUE, lpData);
  return 0;
}

}  // namespace

CString BrowseForFolderFrom(const CString& strStart, LPCWSTR lpszTitle) {
  ::SetCurrentDirectoryW(strStart);
  // Reading the directory back gives an absolute path even for a relative strStart; if the change
  // failed, it is the directory that was current before.
  wchar_t current[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, current);
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW bi{};
  bi.hwndOwner = nullptr;
  bi.pszDisplayName = displayName;
  bi.lpszTitle = lpszTitle;
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  bi.lpfn = &SelectStartFolder;
  bi.lParam = reinterpret_cast<LPARAM>(current);
  PIDLIST_ABSOLUTE pidl = AfxBrowseForFolder(&bi);
  if (pidl == nullptr) return CString();
  wchar_t path[MAX_PATH] = {};
  const BOOL bHasPath = ::SHGetPathFromIDListW(pidl, path);
  ::CoTaskMemFree(pidl);
  return bHasPath ? CString(path) : CString();
}
