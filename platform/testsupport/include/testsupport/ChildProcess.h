#pragma once
// A test of the running test program, run again in a process of its own: how a test shows what
// a second process sees of a shared device.
#include <windows.h>

#include <string>

namespace testsupport {

// Runs this program for the one test `fullName` (tests named "Suite.DISABLED_Name" run only
// when asked for, so a child test stays out of the program's own run), with `value` in the
// child's environment; answers the child's exit code (0 when its test passed), or 999 when it
// could not be started or did not end within `timeoutMs`.
DWORD RunChildTest(const std::string& fullName, long value = 0, DWORD timeoutMs = 60000);

// The value the parent gave this child.
long ChildValue();

}  // namespace testsupport
