// SnapRelay: started in place of a snapshot program, it asks the running measurement program
// for one still by connecting to its capture pipe and closing the connection at once. Nothing
// is read or written, nothing is shown, and the exit code is 0 whatever happened: a start that
// finds no pipe instance within the short wait is lost silently.
#include <windows.h>

#include "app/capture/CapturePipeName.h"

namespace {

// How long to wait for a free pipe instance before giving up.
constexpr DWORD kPipeWaitMilliseconds = 100;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (::WaitNamedPipeW(kCapturePipeName, kPipeWaitMilliseconds)) {
    HANDLE hPipe = ::CreateFileW(kCapturePipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hPipe != INVALID_HANDLE_VALUE) ::CloseHandle(hPipe);
  }
  return 0;
}
