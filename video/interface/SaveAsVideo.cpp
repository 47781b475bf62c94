// The Save-As question for an AVI file, asked through the system's file dialog.
#include "video/interface/SaveAsVideo.h"

#include <commdlg.h>

#include <vector>

CString AskSaveVideoPath(const CString& strTitle, const CString& strFilter, CWnd* pParent) {
  // The filter is kept as "name|pattern||"; the dialog takes it with NUL separators.
  std::vector<wchar_t> filter(static_cast<const wchar_t*>(strFilter),
                              static_cast<const wchar_t*>(strFilter) + strFilter.GetLength());
  for (wchar_t& ch : filter) {
    if (ch == L'|') ch = L'\0';
  }
  filter.push_back(L'\0');
  filter.push_back(L'\0');

  std::vector<wchar_t> path(MAX_PATH * 4, L'\0');
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = pParent != nullptr ? pParent->GetSafeHwnd() : nullptr;
  ofn.lpstrFilter = filter.data();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = static_cast<DWORD>(path.size());
  ofn.lpstrTitle = strTitle;
  ofn.lpstrDefExt = L"avi";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER;
  if (!::GetSaveFileNameW(&ofn)) return CString();
  return CString(path.data());
}
