#pragma once
// The result file (.grv) beside a picture: the size of one pixel along X and along Y in
// micrometres (two little-endian doubles), then the result list in its archive form; no
// header, version or trailer.

#include <framework/framework.h>

#include <memory>
#include <vector>

#include "tools/api/ToolHandle.h"

// The result file of a picture: its path with the file name's extension (from its last '.')
// replaced by ".grv", or ".grv" appended when the file name has no '.'. A '.' in a folder's
// name is not the file's extension.
CString ResultFilePath(const CString& strPicturePath);

// A picture in the same folder, other than strPicturePath, whose result file is that of
// strPicturePath (a.bmp, a.jpg and a.png share a.grv); empty when there is none. Files count as
// pictures by their extension (the types the image converter reads, in any case).
CString OtherPictureOfResultFile(const CString& strPicturePath);

// Writes the file whole to a temporary file beside it, which then replaces it. FALSE when it
// cannot be written completely; whatever stood at strPath before is then left as it was.
BOOL WriteResultFile(const CString& strPath, double dPerPixX, double dPerPixY, HTOOLOBJECT hResultList);

// The whole of a file; FALSE when it cannot be opened (its cause in *pError when given). A
// file that cannot be read to its end raises CFileException.
BOOL ReadFileBytes(const CString& strPath, std::vector<BYTE>& bytes, CFileException* pError = nullptr);

// A result file opened for reading: others may read it but not write it until the reader is
// destroyed, so every Parse sees the same bytes. Each Parse reads the file from its start
// through the archive's buffer; the file is never copied whole into memory.
class CResultFileReader {
public:
  CResultFileReader();
  ~CResultFileReader();
  CResultFileReader(const CResultFileReader&) = delete;
  CResultFileReader& operator=(const CResultFileReader&) = delete;

  // FALSE when the file cannot be opened (its cause in *pError when given).
  BOOL Open(const CString& strPath, CFileException* pError = nullptr);
  // Opens the file or raises its CFileException.
  void OpenOrThrow(const CString& strPath);
  // The two pixel sizes at the head of the file and, when hResultList is given, the results
  // after them, appended to that list (a handle with no object skips them). A file that ends
  // too early raises CArchiveException naming it; one that cannot be read, CFileException.
  void Parse(double& dPerPixX, double& dPerPixY, HTOOLOBJECT hResultList);

private:
  class CSource;
  std::unique_ptr<CSource> m_pSource;
};
