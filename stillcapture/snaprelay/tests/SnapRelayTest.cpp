// SnapRelay.exe as the device monitor starts it: each start is exactly one connection to the
// capture pipe, with no byte either way; with no server, or an instance that is not listening,
// it gives up after its short wait; it always ends with 0, and it is a program of the Windows
// subsystem, so no console comes with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/capture/CapturePipeName.h"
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

// A pipe server of the test's own on the capture pipe's name, with the contract's parameters:
// it counts connections and the bytes each client sent before closing its end.
class CountingPipeServer {
public:
  CountingPipeServer() {
    m_hPipe = ::CreateNamedPipeW(kCapturePipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                 1, 1024, 1024, 0, nullptr);
  }
  ~CountingPipeServer() {
    Stop();
    if (m_hPipe != INVALID_HANDLE_VALUE) ::CloseHandle(m_hPipe);
  }
  bool Created() const { return m_hPipe != INVALID_HANDLE_VALUE; }

  // Serves connections on a thread of its own until Stop.
  void Serve() {
    m_thread = std::thread([this] {
      while (!m_bStop.load()) {
        const BOOL bConnected = ::ConnectNamedPipe(m_hPipe, nullptr) || ::GetLastError() == ERROR_PIPE_CONNECTED ||
                                ::GetLastError() == ERROR_NO_DATA;
        if (m_bStop.load()) break;
        if (!bConnected) continue;
        ++m_nConnections;
        char buffer[64];
        DWORD nRead = 0;
        while (::ReadFile(m_hPipe, buffer, sizeof(buffer), &nRead, nullptr) && nRead > 0) m_nBytes += nRead;
        ::DisconnectNamedPipe(m_hPipe);
      }
    });
  }
  // Ends the serving thread: a client of the test's own wakes a pending connect.
  void Stop() {
    if (!m_thread.joinable()) return;
    m_bStop = true;
    HANDLE hClient = ::CreateFileW(kCapturePipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hClient != INVALID_HANDLE_VALUE) ::CloseHandle(hClient);
    m_thread.join();
  }
  // Waits until nCount connections have been served (the last one read to its end).
  bool WaitForConnections(int nCount, DWORD nMilliseconds = 5000) const {
    const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
    while (m_nConnections.load() < nCount && ::GetTickCount64() < nEnd) ::Sleep(10);
    return m_nConnections.load() >= nCount;
  }
  int Connections() const { return m_nConnections.load(); }
  int Bytes() const { return m_nBytes.load(); }

private:
  HANDLE m_hPipe = INVALID_HANDLE_VALUE;
  std::thread m_thread;
  std::atomic<bool> m_bStop{false};
  std::atomic<int> m_nConnections{0};
  std::atomic<int> m_nBytes{0};
};

TEST(SnapRelay, EachStartIsOneConnectionWithNoBytes) {
  CountingPipeServer server;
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
  CountingPipeServer server;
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
