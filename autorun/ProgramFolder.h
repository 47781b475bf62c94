#pragma once
// The folder of the running program, where the disc's setup packages lie.
#include <framework/framework.h>

namespace autorun {

// The drive and folder of the program's own file with a trailing backslash; empty when the
// file's path cannot be had whole (a cut path would name another folder).
CString ProgramFolder();

// The folder with the relative path appended; empty when the folder is empty.
CString PackagePath(const CString& strFolder, const wchar_t* pszRelative);

}  // namespace autorun
