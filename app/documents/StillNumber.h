#pragma once
// The number of the next captured still in the save folder.

#include <framework/framework.h>

// The smallest n for which the folder holds none of <n>.bmp, <n>.jpg, <n>.BMP and <n>.JPG.
// Only entries directly in the folder count, and only those four suffixes exactly (a PNG, a
// result file or <n>.Jpg of that number does not). The folder text is used as it is, so it is
// expected to end with a backslash.
int NextStillNumber(const CString& strSaveDirectory);
