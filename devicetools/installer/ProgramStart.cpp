// Caller texts checked before they become paths, and programs started hidden.
#include "devicetools/installer/ProgramStart.h"

#include <vector>

namespace setuvia {

std::wstring WideFromCaller(const char* text) {
  if (!text || !*text) return {};
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // The length includes the terminator, so 1 is an empty text and 0 a failed conversion; both give
  // an empty result.
  if (length <= 1) return {};
  std::vector<wchar_t> wide(static_cast<std::size_t>(length));
  if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length) != length) return {};
  return std::wstring(wide.data());
}

std::optional<std::wstring> PlainFileName(std::wstring_view text) {
  // "\Plugwatch.exe" becomes "Plugwatch.exe", while "\..\x.exe" becomes "..\x.exe" and is refused
  // below for its second backslash.
  if (!text.empty() && text.front() == L'\\') text.remove_prefix(1);
  if (text.empty() || text.size() >= MAX_PATH || text == L"." || text == L"..") return std::nullopt;
  for (wchar_t c : text) {
    if (c < 0x20 || std::wstring_view(L"\\/:*?\"<>|").find(c) != std::wstring_view::npos) return std::nullopt;
  }
  return std::wstring(text);
}

namespace {

// Keeps a failure from looking like a start: codes of 32 and above become 0, so
// ERROR_SHARING_VIOLATION (32) gives 0 while ERROR_ACCESS_DENIED (5) stays 5. ERROR_BAD_EXE_FORMAT
// (193) is first mapped to its counterpart below 32.
UINT StartResult(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return error;
    case ERROR_BAD_EXE_FORMAT:
      return ERROR_BAD_FORMAT;
    default:
      return error < 32 ? error : 0;
  }
}

}  // namespace

UINT StartHidden(const std::wstring& program, const std::wstring& arguments) {
  // CreateProcessW may write into the command line, hence a string of its own. The program is also
  // passed separately, so spaces in its path cannot change which file is started.
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return StartResult(GetLastError());
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return kProgramStarted;
}

UINT StartRegistryImport(const std::wstring& file) {
  // A quote inside the path would end the quoted argument early and hand regedit more.
  if (file.find(L'"') != std::wstring::npos) return ERROR_PATH_NOT_FOUND;
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // A result of MAX_PATH or more is the room needed, not a length written, and `folder` would then
  // hold no usable path.
  if (length == 0 || length >= MAX_PATH) return ERROR_PATH_NOT_FOUND;
  return StartHidden(std::wstring(folder, length) + L"\\regedit.exe", L"/s \"" + file + L"\"");
}

}  // namespace setuvia
