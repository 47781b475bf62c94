#include "documents/ResultFile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "tools/api/ResultListApi.h"
#include "utils/FileReplacement.h"

namespace {

constexpr UINT kArchiveBuffer = 4096;

}  // namespace

CString ResultFilePath(const CString& strPicturePath) {
  const int nSlash = std::max(strPicturePath.ReverseFind(L'\\'), strPicturePath.ReverseFind(L'/'));
  const int nDot = strPicturePath.ReverseFind(L'.');
  if (nDot <= nSlash) return strPicturePath + L".grv";
  return strPicturePath.Left(nDot) + L".grv";
}

BOOL WriteResultFile(const CString& strPath, double dPerPixX, double dPerPixY, HTOOLOBJECT hResultList) {
  CMemFile memory;
  try {
    CArchive ar(&memory, CArchive::store, kArchiveBuffer);
    ar << dPerPixX << dPerPixY;
    QV_ResultList_Serialize(hResultList, &ar);
    ar.Close();
  } catch (CException&) {
    return FALSE;
  }
  const ULONGLONG nBytes = memory.GetLength();
  BYTE* pBytes = memory.Detach();
  const BOOL bWritten = ReplaceFileContents(strPath, pBytes, nBytes);
  std::free(pBytes);
  return bWritten;
}

BOOL ReadFileBytes(const CString& strPath, std::vector<BYTE>& bytes, CFileException* pError) {
  bytes.clear();
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyWrite, pError)) return FALSE;
  const ULONGLONG nLength = file.GetLength();
  if (nLength > static_cast<ULONGLONG>(std::numeric_limits<int>::max())) {
    // The picture's length is kept as an int; nothing the program opens is that large.
    AfxThrowFileException(CFileException::diskFull, ERROR_FILE_TOO_LARGE, strPath);
  }
  bytes.resize(static_cast<size_t>(nLength));
  size_t nRead = 0;
  while (nRead < bytes.size()) {
    const UINT nPart = file.Read(bytes.data() + nRead, static_cast<UINT>(bytes.size() - nRead));
    if (nPart == 0) AfxThrowFileException(CFileException::endOfFile, ERROR_HANDLE_EOF, strPath);
    nRead += nPart;
  }
  file.Close();
  return TRUE;
}

void ParseResultFile(const CString& strPath, const std::vector<BYTE>& bytes, double& dPerPixX, double& dPerPixY,
                     HTOOLOBJECT hResultList) {
  // The memory file only reads the caller's bytes.
  CMemFile memory(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&memory, CArchive::load, kArchiveBuffer);
  try {
    double dX = 0.0;
    double dY = 0.0;
    ar >> dX >> dY;
    if (hResultList.pObject != nullptr) QV_ResultList_Serialize(hResultList, &ar);
    dPerPixX = dX;
    dPerPixY = dY;
  } catch (CArchiveException& e) {
    if (e.m_strFileName.IsEmpty()) e.m_strFileName = strPath;
    throw;
  }
}
