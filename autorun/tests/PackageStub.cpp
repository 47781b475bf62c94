// A setup package of the tests: started by the disc menu (or, for an .msi, by the handler the
// tests register), it writes "<package>.opened" holding its command line, where <package> is
// the file given as its argument or else its own file, and ends.
#include <windows.h>

#include <shellapi.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  int nArgs = 0;
  LPWSTR* args = ::CommandLineToArgvW(::GetCommandLineW(), &nArgs);
  std::wstring package;
  if (args != nullptr && nArgs > 1) {
    package = args[1];
  } else {
    wchar_t self[32768] = {};
    if (::GetModuleFileNameW(nullptr, self, 32768) == 0) return 1;
    package = self;
  }
  if (args != nullptr) ::LocalFree(args);
  const std::wstring marker = package + L".opened";
  HANDLE hFile = ::CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return 1;
  const std::wstring commandLine = ::GetCommandLineW();
  DWORD nWritten = 0;
  ::WriteFile(hFile, commandLine.data(), static_cast<DWORD>(commandLine.size() * sizeof(wchar_t)), &nWritten, nullptr);
  ::CloseHandle(hFile);
  return 0;
}
