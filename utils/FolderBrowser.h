#pragma once
// The shell's folder browser opened at a folder, for the dialogs that let the user choose one.

#include <framework/framework.h>

// Makes strStart the current directory and shows the browser (no owner window, file-system
// folders only) with that folder selected. The folder chosen, as the shell gives it (without a
// trailing backslash unless it is a drive's root); empty when the user cancels or the choice
// has no path.
CString BrowseForFolderFrom(const CString& strStart, LPCWSTR lpszTitle);
