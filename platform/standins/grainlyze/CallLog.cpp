#include "platform/standins/grainlyze/CallLog.h"

#include <string>

namespace grainlyze {

void LogCall(const CString& line) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(L"GRAINLYZE_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  // Opened per line, so a test can read the file while the host runs and sees every line
  // written so far.
  HANDLE file = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const CString text = line + L"\r\n";
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), nullptr, 0, nullptr, nullptr);
  if (bytes > 0) {
    std::string utf8(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, text.GetLength(), utf8.data(), bytes, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(file, utf8.data(), static_cast<DWORD>(bytes), &written, nullptr);
  }
  ::CloseHandle(file);
}

}  // namespace grainlyze
