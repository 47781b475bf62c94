#pragma once
// Writing a file that already holds something of value (a picture, a result file, a workbook):
// the new bytes go whole into a temporary file beside it, which then takes its name. A write
// that fails half-way leaves the old file as it was.

#include <framework/framework.h>

// Puts nBytes of pData at strPath by way of a temporary file in the same folder. FALSE when
// anything failed; the temporary file is then removed and strPath left untouched.
BOOL ReplaceFileContents(const CString& strPath, const void* pData, ULONGLONG nBytes);

// Whether a new file can be made in the folder of strPath (a read-only folder, a write-protected
// card or a share without the right to write takes none). The file made to find out is removed.
BOOL FolderTakesNewFile(const CString& strPath);
