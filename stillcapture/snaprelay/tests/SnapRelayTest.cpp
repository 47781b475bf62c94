// SnapRelay.exe as the device monitor starts it: each start is exactly one connection to the
// capture pipe, with no byte either way; with no server, or an instance that is not listening,
// it gives up after its short wait; it always ends with 0, and it is a program of the Windows
// subsystem, so no console comes with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/capture/CapturePipeName.h"
#include "testsupport/CountingPipeServer.h"
#include "testsupport/ProgramFolder.h"

namespace {

constexpr DWORD kNotEnded = 0xFFFFFFFF;

// Starts SnapRelay.exe and waits for its end; its exit code, or kNotEnded.
DWORD RunRelay(DWORD nTimeoutMilliseconds = 20000) {
  std::wstring commandLine = L"\"" + testsupport::BesideThisProgram(L"SnapRelay.exe") + L"\"";
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process)) {
    return kNotEnded;
  }
  DWORD nExitCode = kNotEnded;
  if (::WaitForSingleObject(process.hProcess, nTimeoutMilliseconds) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process.hProcess, &nExitCode);
  } else {
    ::TerminateProcess(process.hProcess, 1);
  }
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return nExitCode;
}

TEST(SnapRelay, EachStartIsOneConnectionWithNoBytes) {
  testsupport::CountingPipeServer server(kCapturePipeName);
  ASSERT_TRUE(server.Created());
  server.Serve();
  for (int nStart = 1; nStart <= 3; ++nStart) {
    SCOPED_TRACE(nStart);
    EXPECT_EQ(RunRelay(), 0u);
    ASSERT_TRUE(server.WaitForConnections(nStart));
    ::Sleep(50);  // a second connection of the same start would show by now
    EXPECT_EQ(server.Connections(), nStart);
  }
  server.Stop();
  EXPECT_EQ(server.Bytes(), 0);
}

TEST(SnapRelay, WithNoServerItEndsWithZero) {
  ASSERT_FALSE(::WaitNamedPipeW(kCapturePipeName, 0)) << "some other program serves the pipe";
  const ULONGLONG nStart = ::GetTickCount64();
  EXPECT_EQ(RunRelay(), 0u);
  // Only the start of a program under Wine, no waiting for a server that is not there.
  EXPECT_LT(::GetTickCount64() - nStart, 10000u);
}

// The one instance busy with another client (the server handing a request over) is given up
// after the short wait: the start is lost, the relay still ends with 0.
TEST(SnapRelay, ABusyPipeIsGivenUpAndTheStartIsLost) {
  testsupport::CountingPipeServer server(kCapturePipeName);
  ASSERT_TRUE(server.Created());
  server.Serve();
  HANDLE hHolder = ::CreateFileW(kCapturePipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hHolder, INVALID_HANDLE_VALUE);
  EXPECT_EQ(RunRelay(), 0u);
  ::CloseHandle(hHolder);
  ASSERT_TRUE(server.WaitForConnections(1));
  // Had the relay kept waiting, it would connect now that the instance is free again.
  ::Sleep(300);
  server.Stop();
  EXPECT_EQ(server.Connections(), 1);
}

TEST(SnapRelay, IsAProgramOfTheWindowsSubsystem) {
  HANDLE hFile = ::CreateFileW(testsupport::BesideThisProgram(L"SnapRelay.exe").c_str(), GENERIC_READ, FILE_SHARE_READ,
                               nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(hFile, INVALID_HANDLE_VALUE);
  IMAGE_DOS_HEADER dos{};
  DWORD nRead = 0;
  ASSERT_TRUE(::ReadFile(hFile, &dos, sizeof(dos), &nRead, nullptr) && nRead == sizeof(dos));
  ASSERT_EQ(dos.e_magic, IMAGE_DOS_SIGNATURE);
  ::SetFilePointer(hFile, dos.e_lfanew, nullptr, FILE_BEGIN);
  IMAGE_NT_HEADERS64 nt{};
  ASSERT_TRUE(::ReadFile(hFile, &nt, sizeof(nt), &nRead, nullptr) && nRead == sizeof(nt));
  ::CloseHandle(hFile);
  EXPECT_EQ(nt.Signature, IMAGE_NT_SIGNATURE);
  EXPECT_EQ(nt.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI);
}

}  // namespace
