#include "autorun/ProgramFolder.h"

#include <algorithm>
#include <vector>

namespace autorun {

CString ProgramFolder() {
  // The path may be longer than MAX_PATH (a folder copied from the disc deep in a tree): the
  // buffer grows until the whole path fits.
  std::vector<wchar_t> path(MAX_PATH + 1);
  for (;;) {
    const DWORD nLength = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (nLength == 0) return CString();
    if (nLength < path.size() - 1) {
      CString strPath(path.data(), static_cast<int>(nLength));
      const int nSlash = std::max(strPath.ReverseFind(L'\\'), strPath.ReverseFind(L'/'));
      if (nSlash < 0) return CString();
      return strPath.Left(nSlash + 1);
    }
    if (path.size() >= 32768) return CString();
    path.resize(path.size() * 2);
  }
}

CString PackagePath(const CString& strFolder, const wchar_t* pszRelative) {
  if (strFolder.IsEmpty() || pszRelative == nullptr) return CString();
  CString strPath = strFolder;
  if (strPath[strPath.GetLength() - 1] != L'\\' && strPath[strPath.GetLength() - 1] != L'/') strPath += L'\\';
  return strPath + pszRelative;
}

}  // namespace autorun
