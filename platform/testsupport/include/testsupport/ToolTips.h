#pragma once
// Tooltip controls as a test finds and asks them: the one that holds a window's controls as
// tools, and the text a tool shows (asked of its owner as the control would ask).

#include <framework/framework.h>

namespace testsupport {

// The tooltip control of this thread whose first tool belongs to hOwner, or NULL.
HWND ToolTipOf(HWND hOwner);
// The text of the tool (hOwner, uId) of hTip; empty when it has none.
CString ToolTipText(HWND hTip, HWND hOwner, UINT_PTR uId);

}  // namespace testsupport
