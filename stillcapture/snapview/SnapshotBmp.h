#pragma once
// A snapshot saved as a .bmp file: the 14-byte file header ("BM", the file's size, offset 54),
// the picture's 40-byte header and its rows.

#include "stillcapture/snapview/SnapshotFile.h"

// Creates (or truncates) the file and writes the picture whole; FALSE when the file cannot be
// created or not every byte could be written, in which case no partial file is left behind.
BOOL SaveSnapshotBmp(const CString& strPath, const CSnapshotPicture& picture);
