/*
 * Turns Windows paths into Unix ones through a kernel32 export that Wine adds, giving an empty
 * string where it is absent, and starts programs without waiting for them.
 */
#include "testsupport/HostProgram.h"

#include <windows.h>

namespace testsupport {

using UnixFileNameFn = char*(__cdecl*)(LPCWSTR);

std::string WineUnixPath(const std::wstring& path) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto toUnix = reinterpret_cast<UnixFileNameFn>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
  if (!toUnix) return std::string();
  char* unixPath = toUnix(path.c_str());
  if (!unixPath) return std::string();
  std::string result(unixPath);
  // Wine allocates this string on the process heap, so it is freed there once copied.
  HeapFree(GetProcessHeap(), 0, unixPath);
  return result;
}

bool StartHostProgram(const std::wstring& program, const std::wstring& arguments) {
  if (GetFileAttributesW(program.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
  std::wstring command = program + L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into its command line, hence the mutable string.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  // Closing these handles leaves the program running.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace testsupport
