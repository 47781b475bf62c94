#pragma once
// Polling for an effect that another process brings about (a program started without waiting,
// a host program whose handle Wine does not reliably signal at its end).
#include <windows.h>

namespace testsupport {

// Asks `done` every 50 ms for about `milliseconds`; whether it held.
template <typename Done>
bool WaitUntil(Done done, DWORD milliseconds = 5000) {
  for (DWORD waited = 0; waited < milliseconds; waited += 50) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

}  // namespace testsupport
