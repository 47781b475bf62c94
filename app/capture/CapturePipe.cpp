/*
 * Runs the pipe on a thread of its own and turns each connection into one message to the target
 * window. Start creates the stop event and the thread; Run installs the relays, creates the pipe
 * and loops over WaitForConnection until the stop event is set or the pipe fails. Stop clears the
 * target, sets the event and waits, and closes the shared handles only after the thread has ended.
 * The target, the serving flag and the relay mask are atomic because both threads touch them.
 */
#include "capture/CapturePipe.h"

#include "capture/SnapshotRelays.h"

namespace {

constexpr DWORD kPipeBufferBytes = 1024;

}  // namespace

CCapturePipe::CCapturePipe()
    : m_hCapturePipe(nullptr),
      m_hPipeThread(nullptr),
      m_hPipeEvent(nullptr),
      m_hStopEvent(nullptr),
      m_hPipeTarget(nullptr),
      m_bServing(FALSE),
      m_nRelaysTaken(0),
      m_bStarted(FALSE) {}

// Harmless after an earlier successful Stop: every handle is null by then and nothing is waited
// for.
CCapturePipe::~CCapturePipe() { Stop(kStopWaitMilliseconds); }

BOOL CCapturePipe::Start(const CString& strWindowsFolder, const CString& strAppDirectory) {
  if (m_hPipeThread != nullptr) return FALSE;
  // The folders are stored before the thread exists, so Run can read them without a lock.
  m_strWindowsFolder = strWindowsFolder;
  m_strAppDirectory = strAppDirectory;
  // Manual reset: once set, the event stays set, so the relay installation, Run and each later
  // wait all see the same stop.
  m_hStopEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_hStopEvent == nullptr) return FALSE;
  m_hPipeThread = ::CreateThread(nullptr, 0, &CCapturePipe::PipeThread, this, 0, nullptr);
  if (m_hPipeThread == nullptr) {
    m_hPipeTarget.store(nullptr);
    ::CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
    return FALSE;
  }
  // Stays TRUE after Stop, so the application can still tell at exit that the thread ran.
  m_bStarted = TRUE;
  return TRUE;
}

BOOL CCapturePipe::Stop(DWORD nWaitMilliseconds) {
  m_hPipeTarget.store(nullptr);
  if (m_hPipeThread != nullptr) {
    ::SetEvent(m_hStopEvent);
    // One fixed deadline covers all rounds of the loop: with 10,000 ms, a message handled after
    // 3,000 ms leaves 7,000 ms, not a fresh 10,000.
    const ULONGLONG nDeadline = ::GetTickCount64() + nWaitMilliseconds;
    for (;;) {
      const ULONGLONG nNow = ::GetTickCount64();
      const DWORD nLeft = nNow < nDeadline ? static_cast<DWORD>(nDeadline - nNow) : 0;
      const DWORD nResult =
          ::MsgWaitForMultipleObjectsEx(1, &m_hPipeThread, nLeft, QS_SENDMESSAGE, 0);
      if (nResult == WAIT_OBJECT_0) break;
      if (nResult == WAIT_OBJECT_0 + 1) {
        // A request handed over just before the target was cleared: let its SendMessage return.
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        continue;
      }
      // On a timeout the handles stay open, because the thread may still be using them.
      if (nResult == WAIT_FAILED || ::GetTickCount64() >= nDeadline) return FALSE;
    }
    ::CloseHandle(m_hPipeThread);
    m_hPipeThread = nullptr;
  }
  if (m_hCapturePipe != nullptr) {
    ::CloseHandle(m_hCapturePipe);
    m_hCapturePipe = nullptr;
  }
  if (m_hPipeEvent != nullptr) {
    ::CloseHandle(m_hPipeEvent);
    m_hPipeEvent = nullptr;
  }
  if (m_hStopEvent != nullptr) {
    ::CloseHandle(m_hStopEvent);
    m_hStopEvent = nullptr;
  }
  return TRUE;
}

DWORD WINAPI CCapturePipe::PipeThread(LPVOID pParameter) { return static_cast<CCapturePipe*>(pParameter)->Run(); }

DWORD CCapturePipe::Run() {
  // The mask is stored before the stop test, so programs replaced before an early stop can still
  // be restored.
  m_nRelaysTaken.store(InstallRelays(m_strWindowsFolder, m_strAppDirectory, m_hStopEvent));
  if (::WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0) return 0;

  // Overlapped mode lets the wait for a client be broken off by the stop event; a single instance
  // serves one client at a time.
  HANDLE hPipe = ::CreateNamedPipeW(kCapturePipeName, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                    PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1,
                                    kPipeBufferBytes, kPipeBufferBytes, 0, nullptr);
  if (hPipe == INVALID_HANDLE_VALUE) return 0;
  m_hPipeEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (m_hPipeEvent == nullptr) {
    ::CloseHandle(hPipe);
    return 0;
  }
  m_hCapturePipe = hPipe;

  OVERLAPPED overlapped{};
  overlapped.hEvent = m_hPipeEvent;
  m_bServing.store(TRUE);
  while (WaitForConnection(&overlapped)) {
    ::DisconnectNamedPipe(hPipe);
    // Read anew for each request, since the GUI thread may have cleared it meanwhile.
    const HWND hTarget = m_hPipeTarget.load();
    if (hTarget != nullptr) ::SendMessageW(hTarget, kCaptureRequestMessage, 0, 0);
  }
  m_bServing.store(FALSE);
  return 0;
}

BOOL CCapturePipe::WaitForConnection(OVERLAPPED* pOverlapped) {
  // Clients that connect at once never reach the wait below, so the stop event is tested before
  // each connect too.
  if (::WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0) return FALSE;
  ::ResetEvent(m_hPipeEvent);
  if (::ConnectNamedPipe(m_hCapturePipe, pOverlapped)) return TRUE;
  const DWORD nError = ::GetLastError();
  // A client that came between the disconnect and this call is a request like any other, also
  // when it has closed its end already (the relay closes at once).
  if (nError == ERROR_PIPE_CONNECTED || nError == ERROR_NO_DATA) return TRUE;
  if (nError != ERROR_IO_PENDING) return FALSE;
  HANDLE waits[2] = {m_hPipeEvent, m_hStopEvent};
  const DWORD nResult = ::WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  DWORD nTransferred = 0;
  // The cancelled operation still refers to the OVERLAPPED on Run's stack, so its end is waited
  // for before returning.
  if (nResult != WAIT_OBJECT_0) {
    ::CancelIoEx(m_hCapturePipe, pOverlapped);
    ::GetOverlappedResult(m_hCapturePipe, pOverlapped, &nTransferred, TRUE);
    return FALSE;
  }
  // Completed: connected, or cancelled by Stop.
  if (!::GetOverlappedResult(m_hCapturePipe, pOverlapped, &nTransferred, FALSE)) return FALSE;
  // When both events are set the wait reports the connection, the lower index; this test lets the
  // stop win.
  return ::WaitForSingleObject(m_hStopEvent, 0) != WAIT_OBJECT_0;
}
