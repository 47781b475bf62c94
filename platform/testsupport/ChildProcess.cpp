/*
 * Runs a single test of the running program in a child process and passes it a number through an
 * environment variable, which ChildValue reads in the child. A result of 999 means that the child
 * did not start or did not end in time.
 */
#include "testsupport/ChildProcess.h"

#include <cwchar>

namespace testsupport {
namespace {

constexpr wchar_t kValueVariable[] = L"TESTSUPPORT_CHILD_VALUE";

}  // namespace

DWORD RunChildTest(const std::string& fullName, long value, DWORD timeoutMs) {
  wchar_t program[MAX_PATH];
  if (GetModuleFileNameW(nullptr, program, MAX_PATH) == 0) return 999;
  std::wstring command = L"\"" + std::wstring(program) +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=" +
                         std::wstring(fullName.begin(), fullName.end());
  // The child inherits the environment as it is when it starts.
  SetEnvironmentVariableW(kValueVariable, std::to_wstring(value).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  const BOOL started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  // Cleared even after a failed start, so that later children do not inherit the value.
  SetEnvironmentVariableW(kValueVariable, nullptr);
  if (!started) return 999;
  DWORD code = 999;
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) GetExitCodeProcess(process.hProcess, &code);
  else TerminateProcess(process.hProcess, 999);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

long ChildValue() {
  // Zeroed, so an unset variable reads as 0.
  wchar_t text[32] = {};
  GetEnvironmentVariableW(kValueVariable, text, 32);
  return std::wcstol(text, nullptr, 10);
}

}  // namespace testsupport
