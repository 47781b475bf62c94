#pragma once
// The Save-As question of Graphlet's dialogs for an AVI file.

#include <framework/framework.h>

// Asks for an AVI file to write (default extension "avi", overwrite prompt, no read-only box),
// with the title and the filter of the library's strings nIDTitle and nIDFilter. The chosen
// path, or an empty text when the person cancelled.
CString AskSaveVideoPath(UINT nIDTitle, UINT nIDFilter, CWnd* pParent);
