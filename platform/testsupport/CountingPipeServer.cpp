/*
 * Serves a named pipe on a thread of its own and counts the connections and the bytes that clients
 * send, without replying. Serve starts the loop, which takes one client at a time on a single pipe
 * instance; Stop signals the stop event that each pending wait also watches, then joins the
 * thread.
 */
#include "testsupport/CountingPipeServer.h"

namespace testsupport {

CountingPipeServer::CountingPipeServer(const wchar_t* lpszPipeName) : m_strName(lpszPipeName) {
  // Overlapped, so that Stop ends a connect or read that a client never completes.
  m_hPipe = ::CreateNamedPipeW(lpszPipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 1024, 1024, 0, nullptr);
  // Manual reset: once set it stays set, so every later check in the loop sees it too.
  m_hStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

CountingPipeServer::~CountingPipeServer() {
  Stop();
  if (m_hPipe != INVALID_HANDLE_VALUE) ::CloseHandle(m_hPipe);
  if (m_hStop != nullptr) ::CloseHandle(m_hStop);
}

bool CountingPipeServer::Finish(BOOL bStarted, OVERLAPPED& ov, DWORD& nDone) {
  if (bStarted) return ::GetOverlappedResult(m_hPipe, &ov, &nDone, FALSE) != FALSE;
  if (::GetLastError() != ERROR_IO_PENDING) return false;
  const HANDLE handles[] = {ov.hEvent, m_hStop};
  // On a stop, the cancelled operation must be waited for, because the system may still write to
  // the OVERLAPPED and the buffer on the thread's stack.
  if (::WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0) {
    ::CancelIo(m_hPipe);
    ::GetOverlappedResult(m_hPipe, &ov, &nDone, TRUE);
    return false;
  }
  return ::GetOverlappedResult(m_hPipe, &ov, &nDone, FALSE) != FALSE;
}

void CountingPipeServer::Serve() {
  m_thread = std::thread([this] {
    OVERLAPPED ov{};
    ov.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    while (::WaitForSingleObject(m_hStop, 0) == WAIT_TIMEOUT) {
      DWORD nDone = 0;
      ::ResetEvent(ov.hEvent);
      const BOOL bConnectedAtOnce = ::ConnectNamedPipe(m_hPipe, &ov);
      // A client that came before the connect is connected already; one that came and went has
      // left no data to read.
      const DWORD nError = bConnectedAtOnce ? ERROR_SUCCESS : ::GetLastError();
      const bool bConnected = nError == ERROR_PIPE_CONNECTED || nError == ERROR_NO_DATA ||
                              Finish(bConnectedAtOnce, ov, nDone);
      if (::WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0) break;
      if (!bConnected) continue;
      // Counted before the reads, so WaitForConnections can return while m_nBytes is still
      // growing.
      ++m_nConnections;
      char buffer[64];
      for (;;) {
        ::ResetEvent(ov.hEvent);
        const BOOL bRead = ::ReadFile(m_hPipe, buffer, sizeof(buffer), nullptr, &ov);
        // A client that closes its end makes the read fail, which ends this connection but not the
        // loop. 100 waiting bytes arrive as 64 and then 36.
        if (!Finish(bRead, ov, nDone) || nDone == 0) break;
        m_nBytes += static_cast<int>(nDone);
      }
      ::DisconnectNamedPipe(m_hPipe);
    }
    ::CloseHandle(ov.hEvent);
  });
}

void CountingPipeServer::Stop() {
  // Makes a second call harmless, such as the destructor's after an explicit Stop.
  if (!m_thread.joinable()) return;
  ::SetEvent(m_hStop);
  m_thread.join();
}

bool CountingPipeServer::WaitForConnections(int nCount, DWORD nMilliseconds) const {
  const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
  while (m_nConnections.load() < nCount && ::GetTickCount64() < nEnd) ::Sleep(10);
  return m_nConnections.load() >= nCount;
}

}  // namespace testsupport
