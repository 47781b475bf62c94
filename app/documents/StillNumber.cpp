#include "documents/StillNumber.h"

#include <set>

#include "utils/FileInformation.h"

namespace {

BOOL IsStillSuffix(const CString& strSuffix) {
  return strSuffix == L"bmp" || strSuffix == L"jpg" || strSuffix == L"BMP" || strSuffix == L"JPG";
}

// A result file takes its number even when its picture is none of the stills (0.png beside
// 0.grv): the capture would write into that picture's results.
BOOL IsResultFile(const CFileInformation& file, const CString& strSuffix) {
  return strSuffix.CompareNoCase(L"grv") == 0 && !(file.GetFindData().dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The number n when strPath is exactly the folder followed by the decimal n, a '.' and the
// path's own suffix (written as %d writes it); -1 otherwise, a name in a sub-folder too.
int StillNumberOf(const CString& strSaveDirectory, const CString& strPath, const CString& strSuffix) {
  const int nFolder = strSaveDirectory.GetLength();
  if (strPath.GetLength() <= nFolder || strPath.Left(nFolder) != strSaveDirectory) return -1;
  const CString strName = strPath.Mid(nFolder);
  const CString strDigits = strName.Left(strName.GetLength() - strSuffix.GetLength() - 1);
  if (strDigits.IsEmpty() || strDigits.GetLength() > 9) return -1;
  for (int i = 0; i < strDigits.GetLength(); ++i) {
    if (strDigits[i] < L'0' || strDigits[i] > L'9') return -1;
  }
  int n = 0;
  for (int i = 0; i < strDigits.GetLength(); ++i) n = n * 10 + (strDigits[i] - L'0');
  CString strExpected;
  strExpected.Format(L"%d.%s", n, strSuffix);
  return strName == strExpected ? n : -1;
}

}  // namespace

int NextStillNumber(const CString& strSaveDirectory) {
  CTypedPtrList<CObList, CFileInformation*> files;
  CFileInformation::SearchFiles(strSaveDirectory, &files);
  std::set<int> taken;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
    CFileInformation* pFile = files.GetNext(pos);
    const CString strPath = pFile->GetFilePath();
    const CString strSuffix = CFileInformation::GetSuffixFromPath(strPath);
    if (!IsStillSuffix(strSuffix) && !IsResultFile(*pFile, strSuffix)) continue;
    const int n = StillNumberOf(strSaveDirectory, strPath, strSuffix);
    if (n >= 0) taken.insert(n);
  }
  CFileInformation::RemoveFiles(&files);
  int n = 0;
  while (taken.count(n) != 0) ++n;
  return n;
}
