#pragma once
// The result file (.grv) beside a picture: the size of one pixel along X and along Y in
// micrometres (two little-endian doubles), then the result list in its archive form; no
// header, version or trailer.

#include <framework/framework.h>

#include "tools/api/ToolHandle.h"

// Creates or replaces the file and writes it whole through an archive over it. FALSE when
// the file cannot be created or written completely; the file is then removed.
BOOL WriteResultFile(const CString& strPath, double dPerPixX, double dPerPixY, HTOOLOBJECT hResultList);
