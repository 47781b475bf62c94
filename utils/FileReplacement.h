#pragma once
// Writing a file that already holds something of value (a picture, a result file, a workbook):
// the new bytes go whole into a temporary file beside it, which then takes its name. A write
// that fails half-way leaves the old file as it was.

#include <framework/framework.h>

// Puts nBytes of pData at strPath by way of a temporary file in the same folder. FALSE when
// anything failed; the temporary file is then removed and strPath left untouched.
BOOL ReplaceFileContents(const CString& strPath, const void* pData, ULONGLONG nBytes);
