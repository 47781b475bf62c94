/*
 * Runs both ends of a named pipe in one thread: an overlapped server starts listening, a
 * synchronous client opens the same name and writes four bytes, and the server reads them back.
 */
#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(NamedPipe, ClientConnectsAndServerSeesConnectionAndBytes) {
  const wchar_t* name = L"\\\\.\\pipe\\EnvcheckPipe";
  HANDLE server = CreateNamedPipeW(name, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                   PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 1024, 1024, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE);
  OVERLAPPED ov{};
  ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // Being overlapped, the call returns without waiting for a client, so this same thread can go on
  // to open one.
  BOOL immediate = ConnectNamedPipe(server, &ov);
  DWORD err = GetLastError();
  EXPECT_TRUE(immediate || err == ERROR_IO_PENDING || err == ERROR_PIPE_CONNECTED);

  HANDLE client = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(client, INVALID_HANDLE_VALUE);
  if (err == ERROR_IO_PENDING) {
    EXPECT_EQ(WaitForSingleObject(ov.hEvent, 5000), WAIT_OBJECT_0);
  }
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(client, "snap", 4, &written, nullptr));
  char buffer[8] = {};
  DWORD read = 0;
  OVERLAPPED rov{};
  rov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // An overlapped read may finish at once or be pending; when pending, GetOverlappedResult blocks
  // until it completes and sets read.
  if (!ReadFile(server, buffer, sizeof buffer, &read, &rov)) {
    ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
    ASSERT_TRUE(GetOverlappedResult(server, &rov, &read, TRUE));
  }
  EXPECT_EQ(read, 4u);
  EXPECT_EQ(std::string(buffer, read), "snap");
  CloseHandle(client);
  DisconnectNamedPipe(server);
  CloseHandle(rov.hEvent);
  CloseHandle(ov.hEvent);
  CloseHandle(server);
}

}  // namespace
