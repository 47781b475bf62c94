#pragma once
// The creation hook inside the framework: the next window created on this thread is attached
// to a given object and routed through AfxWndProc before its first message.

#include "framework/Wnd.h"

// pWnd gets the next window created on this thread.
void AfxHookWindowCreate(CWnd* pWnd);
// Ends the hook; false when no window was attached (the creation failed before it began).
bool AfxUnhookWindowCreate();
