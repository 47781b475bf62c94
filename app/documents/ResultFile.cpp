#include "documents/ResultFile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "tools/api/ResultListApi.h"
#include "utils/FileReplacement.h"

namespace {

constexpr UINT kArchiveBuffer = 4096;
// Reading goes through the archive's buffer only: large enough that a file of thousands of
// results takes few reads, small enough to be taken again from the heap's free blocks.
constexpr UINT kReadBuffer = 64 * 1024;

}  // namespace

CString ResultFilePath(const CString& strPicturePath) {
  const int nSlash = std::max(strPicturePath.ReverseFind(L'\\'), strPicturePath.ReverseFind(L'/'));
  const int nDot = strPicturePath.ReverseFind(L'.');
  if (nDot <= nSlash) return strPicturePath + L".grv";
  return strPicturePath.Left(nDot) + L".grv";
}

namespace {

BOOL HasPictureExtension(const CString& strName) {
  static const wchar_t* const kPictureExtensions[] = {L"bmp", L"dib", L"jpg", L"jpeg", L"jpe", L"jfif",
                                                      L"png", L"gif", L"tif", L"tiff"};
  const int nDot = strName.ReverseFind(L'.');
  if (nDot < 0) return FALSE;
  const CString strExt = strName.Mid(nDot + 1);
  for (const wchar_t* lpszExt : kPictureExtensions)
    if (strExt.CompareNoCase(lpszExt) == 0) return TRUE;
  return FALSE;
}

}  // namespace

CString OtherPictureOfResultFile(const CString& strPicturePath) {
  const CString strResult = ResultFilePath(strPicturePath);
  const int nSlash = std::max(strPicturePath.ReverseFind(L'\\'), strPicturePath.ReverseFind(L'/'));
  const CString strFolder = strPicturePath.Left(nSlash + 1);
  // Every name of the result file's stem, with any extension (the search also gives names of
  // longer stems, which the comparison of result paths leaves out).
  const CString strPattern = strResult.Left(strResult.GetLength() - 4) + L".*";
  WIN32_FIND_DATAW fd{};
  HANDLE search = ::FindFirstFileW(strPattern, &fd);
  if (search == INVALID_HANDLE_VALUE) return CString();
  CString strOther;
  do {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const CString strPath = strFolder + fd.cFileName;
    if (strPath.CompareNoCase(strPicturePath) == 0 || !HasPictureExtension(fd.cFileName)) continue;
    if (ResultFilePath(strPath).CompareNoCase(strResult) == 0) strOther = strPath;
  } while (strOther.IsEmpty() && ::FindNextFileW(search, &fd));
  ::FindClose(search);
  return strOther;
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

// The open result file as the archive reads it. Its length is taken once at opening (nobody
// may write the file while it is open) and its position is followed here, so that the
// archive's checks of the bytes left, made before every text, ask the system nothing.
class CResultFileReader::CSource : public CFile {
public:
  BOOL OpenForReading(const CString& strPath, CFileException* pError) {
    if (!Open(strPath, CFile::modeRead | CFile::shareDenyWrite, pError)) return FALSE;
    m_nLength = CFile::GetLength();
    m_nPosition = 0;
    return TRUE;
  }
  ULONGLONG GetLength() const override { return m_nLength; }
  ULONGLONG GetPosition() const override { return m_nPosition; }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override {
    m_nPosition = CFile::Seek(lOff, nFrom);
    return m_nPosition;
  }
  UINT Read(void* lpBuf, UINT nCount) override {
    const UINT nRead = CFile::Read(lpBuf, nCount);
    m_nPosition += nRead;
    return nRead;
  }

private:
  ULONGLONG m_nLength = 0;
  ULONGLONG m_nPosition = 0;
};

CResultFileReader::CResultFileReader() = default;

CResultFileReader::~CResultFileReader() = default;

BOOL CResultFileReader::Open(const CString& strPath, CFileException* pError) {
  auto pSource = std::make_unique<CSource>();
  if (!pSource->OpenForReading(strPath, pError)) return FALSE;
  m_pSource = std::move(pSource);
  return TRUE;
}

void CResultFileReader::OpenOrThrow(const CString& strPath) {
  CFileException error;
  if (!Open(strPath, &error)) {
    if (error.m_strFileName.IsEmpty()) error.m_strFileName = strPath;
    throw error;
  }
}

void CResultFileReader::Parse(double& dPerPixX, double& dPerPixY, HTOOLOBJECT hResultList) {
  if (!m_pSource) AfxThrowFileException(CFileException::fileNotFound);
  m_pSource->Seek(0, CFile::begin);
  CArchive ar(m_pSource.get(), CArchive::load, kReadBuffer);
  try {
    double dX = 0.0;
    double dY = 0.0;
    ar >> dX >> dY;
    if (hResultList.pObject != nullptr) QV_ResultList_Serialize(hResultList, &ar);
    dPerPixX = dX;
    dPerPixY = dY;
  } catch (CArchiveException& e) {
    if (e.m_strFileName.IsEmpty()) e.m_strFileName = m_pSource->GetFilePath();
    throw;
  }
}
