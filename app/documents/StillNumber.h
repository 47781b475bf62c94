#pragma once
// The number of the next captured still in the save folder.

#include <framework/framework.h>

// The smallest n for which the folder holds none of <n>.bmp, <n>.jpg, <n>.BMP, <n>.JPG and the
// result file <n>.grv (in any case), so that a capture never writes into the results of another
// picture of that number. Only entries directly in the folder count, and only those suffixes
// (a PNG or <n>.Jpg of that number alone does not). The folder text is used as it is, so it is
// expected to end with a backslash.
int NextStillNumber(const CString& strSaveDirectory);
