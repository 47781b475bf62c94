#pragma once
// A program's end on a fault of its own or of a library it runs (the device host's driver, the
// snapshot viewer's window).

// From now on an exception no one handles, on any thread, writes "<program>: ", its code, the
// address, the module and offset of each frame of the faulting thread's stack to standard error,
// and ends the process at once with the exception's code: a client sees the process end instead
// of one held up by a debugger, and the log names the program and the module that faulted.
// program is copied (at most 63 characters kept).
void EndOnUnhandledFaults(const char* program);
