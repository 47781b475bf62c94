#pragma once
// The windows of a program a test has started.

#include <windows.h>

namespace testsupport {

// The first visible top-level window of the process whose caption starts with lpszCaption,
// looked for until it shows, nMilliseconds have passed (at least one look) or the process has
// ended; NULL when none showed.
HWND WaitForProcessWindow(HANDLE hProcess, DWORD nProcessId, LPCWSTR lpszCaption, DWORD nMilliseconds);

// The child window of the process's top-level windows with that id and class (any case), or
// NULL.
HWND FindProcessControl(DWORD nProcessId, int nId, LPCWSTR lpszClass);

}  // namespace testsupport
