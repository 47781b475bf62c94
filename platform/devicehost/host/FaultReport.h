#pragma once
// The device host's end on a fault of its own or of the driver it runs.

namespace devicehost {

// From now on an exception no one handles, on any thread, writes its code, the address, the
// module and offset of each frame of the faulting thread's stack to standard error, and ends the
// process at once with the exception's code: its clients see the camera's pipe close instead of
// a host held up by a debugger, and the log names the module that faulted.
void EndOnUnhandledFaults();

}  // namespace devicehost
