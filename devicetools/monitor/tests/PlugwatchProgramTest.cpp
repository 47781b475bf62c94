// The monitor programs themselves: one monitor per family and session (a second start of the
// same family ends at once with 0 and no window; the other family's monitor still starts), and
// closing the window ends the program with 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "testsupport/ProgramFolder.h"

namespace {

// The exit code a process reports while it runs (STILL_ACTIVE).
constexpr DWORD kStillRunning = 259;

struct StartedProgram {
  PROCESS_INFORMATION process{};
  bool started = false;

  explicit StartedProgram(const wchar_t* file) {
    std::wstring commandLine = L"\"" + testsupport::BesideThisProgram(file) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process);
  }
  ~StartedProgram() {
    if (!started) return;
    if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // The exit code once the program ended within the time, else the code of a running process.
  DWORD ExitCode(DWORD timeoutMs) const {
    WaitForSingleObject(process.hProcess, timeoutMs);
    DWORD code = kStillRunning;
    GetExitCodeProcess(process.hProcess, &code);
    return code;
  }
};

int WindowsOfClass(const wchar_t* className) {
  int count = 0;
  for (HWND w = FindWindowExW(nullptr, nullptr, className, nullptr); w; w = FindWindowExW(nullptr, w, className, nullptr)) {
    ++count;
  }
  return count;
}

bool WaitForWindow(const wchar_t* className, DWORD timeoutMs) {
  for (const ULONGLONG end = GetTickCount64() + timeoutMs; GetTickCount64() < end; Sleep(100)) {
    if (FindWindowW(className, nullptr)) return true;
  }
  return false;
}

TEST(PlugwatchProgram, OneMonitorPerFamilyAndSession) {
  ASSERT_EQ(WindowsOfClass(L"Plugwatch"), 0) << "no monitor may run before the test";
  StartedProgram first(L"Plugwatch.exe");
  ASSERT_TRUE(first.started);
  ASSERT_TRUE(WaitForWindow(L"Plugwatch", 15000));
  HWND window = FindWindowW(L"Plugwatch", nullptr);
  wchar_t title[32] = {};
  GetWindowTextW(window, title, 32);
  EXPECT_STREQ(title, L"Plugwatch");
  EXPECT_FALSE(IsWindowVisible(window));

  StartedProgram second(L"Plugwatch.exe");
  ASSERT_TRUE(second.started);
  EXPECT_EQ(second.ExitCode(15000), 0u);
  EXPECT_EQ(WindowsOfClass(L"Plugwatch"), 1);

  StartedProgram other(L"Plugwatch5x.exe");
  ASSERT_TRUE(other.started);
  EXPECT_TRUE(WaitForWindow(L"Plugwatch5x", 15000)) << "the other family's monitor starts";

  for (const auto* program : {&first, &other}) {
    HWND monitor = FindWindowW(program == &first ? L"Plugwatch" : L"Plugwatch5x", nullptr);
    ASSERT_NE(monitor, nullptr);
    PostMessageW(monitor, WM_CLOSE, 0, 0);
    EXPECT_EQ(program->ExitCode(15000), 1u);
  }
  EXPECT_EQ(WindowsOfClass(L"Plugwatch"), 0);
  EXPECT_EQ(WindowsOfClass(L"Plugwatch5x"), 0);
}

}  // namespace
