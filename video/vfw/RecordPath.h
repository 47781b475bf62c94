#pragma once
// The test a recording path must pass before it is used or kept: a file name after the last
// "\" whose extension, when it has one, is not empty.
#include <framework/framework.h>

// The text after the path's last "\" (nothing when there is none) and, when that text holds a
// ".", the text after its last "."; the path passes when what is left is not empty.
BOOL IsUsableRecordPath(const CString& strPath);

// The recording path a new video starts with, until the stored one is read.
inline constexpr wchar_t kDefaultRecordPath[] = L"c:\\Capture.avi";
