// A snapshot program for the monitor's tests: notes each start as one line in the file that
// MONITOR_STANDIN_LOG names, then ends.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  WriteFile(log, "started\n", 8, &written, nullptr);
  CloseHandle(log);
  return 0;
}
