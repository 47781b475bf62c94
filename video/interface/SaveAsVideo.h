#pragma once
// The Save-As question of the back ends' recording dialogs for an AVI file.

#include <framework/framework.h>

// Asks for an AVI file to write (default extension "avi", overwrite prompt, no read-only box),
// with the title and the filter given in the texts of the asking library (the filter as
// "name|pattern||"). The chosen path, or an empty text when the person cancelled.
CString AskSaveVideoPath(const CString& strTitle, const CString& strFilter, CWnd* pParent);
