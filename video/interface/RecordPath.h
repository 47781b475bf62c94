#pragma once
// The name test of a recording path: whether the path names a file in a folder.

#include <framework/framework.h>

// The text after the path's last "\" (nothing without one) and, when that holds a ".", the
// text after its last "."; TRUE when that is not empty. So c:\video and c:\video.avi pass,
// while video.avi, c:\ and c:\video. do not.
BOOL PassesNameTest(const CString& strPath);
