#pragma once
// A pipe server of a test's own on a given pipe name, with the parameters of the capture pipe's
// contract (one byte-mode instance, duplex): it counts the connections and the bytes each client
// sent before closing its end.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace testsupport {

class CountingPipeServer {
public:
  explicit CountingPipeServer(const wchar_t* lpszPipeName);
  ~CountingPipeServer();
  CountingPipeServer(const CountingPipeServer&) = delete;
  CountingPipeServer& operator=(const CountingPipeServer&) = delete;
  bool Created() const { return m_hPipe != INVALID_HANDLE_VALUE; }

  // Serves connections on a thread of its own until Stop.
  void Serve();
  // Ends the serving thread, also while a client that never closes its end stays connected.
  void Stop();
  // Waits until nCount connections have been served (the last one read to its end).
  bool WaitForConnections(int nCount, DWORD nMilliseconds = 5000) const;
  int Connections() const { return m_nConnections.load(); }
  int Bytes() const { return m_nBytes.load(); }

private:
  // The end of an overlapped connect or read that the thread started (bStarted: it completed at
  // once); false when it failed or Stop came first, which cancels it.
  bool Finish(BOOL bStarted, OVERLAPPED& ov, DWORD& nDone);

  std::wstring m_strName;
  HANDLE m_hPipe = INVALID_HANDLE_VALUE;
  HANDLE m_hStop = nullptr;  // set by Stop
  std::thread m_thread;
  std::atomic<int> m_nConnections{0};
  std::atomic<int> m_nBytes{0};
};

}  // namespace testsupport
