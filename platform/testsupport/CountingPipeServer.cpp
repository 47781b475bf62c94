#include "testsupport/CountingPipeServer.h"

namespace testsupport {

CountingPipeServer::CountingPipeServer(const wchar_t* lpszPipeName) : m_strName(lpszPipeName) {
  m_hPipe = ::CreateNamedPipeW(lpszPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1,
                               1024, 1024, 0, nullptr);
}

CountingPipeServer::~CountingPipeServer() {
  Stop();
  if (m_hPipe != INVALID_HANDLE_VALUE) ::CloseHandle(m_hPipe);
}

void CountingPipeServer::Serve() {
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

void CountingPipeServer::Stop() {
  if (!m_thread.joinable()) return;
  m_bStop = true;
  HANDLE hClient = ::CreateFileW(m_strName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hClient != INVALID_HANDLE_VALUE) ::CloseHandle(hClient);
  m_thread.join();
}

bool CountingPipeServer::WaitForConnections(int nCount, DWORD nMilliseconds) const {
  const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
  while (m_nConnections.load() < nCount && ::GetTickCount64() < nEnd) ::Sleep(10);
  return m_nConnections.load() >= nCount;
}

}  // namespace testsupport
