#pragma once
// The result file (.grv) beside a picture: the size of one pixel along X and along Y in
// micrometres (two little-endian doubles), then the result list in its archive form; no
// header, version or trailer.

#include <framework/framework.h>

#include <vector>

#include "tools/api/ToolHandle.h"

// The result file of a picture: its path with the file name's extension (from its last '.')
// replaced by ".grv", or ".grv" appended when the file name has no '.'. A '.' in a folder's
// name is not the file's extension.
CString ResultFilePath(const CString& strPicturePath);

// Writes the file whole to a temporary file beside it, which then replaces it. FALSE when it
// cannot be written completely; whatever stood at strPath before is then left as it was.
BOOL WriteResultFile(const CString& strPath, double dPerPixX, double dPerPixY, HTOOLOBJECT hResultList);

// The whole of a file; FALSE when it cannot be opened (its cause in *pError when given). A
// file that cannot be read to its end raises CFileException.
BOOL ReadFileBytes(const CString& strPath, std::vector<BYTE>& bytes, CFileException* pError = nullptr);

// The two pixel sizes at the head of result-file bytes and, when hResultList is given, the
// results after them, appended to that list (a handle with no object skips them). Bytes that end too early raise CArchiveException
// naming strPath.
void ParseResultFile(const CString& strPath, const std::vector<BYTE>& bytes, double& dPerPixX, double& dPerPixY,
                     HTOOLOBJECT hResultList);
