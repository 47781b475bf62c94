#pragma once
// The server of the capture pipe "\\.\pipe\CapturePipe": each client connection is one
// capture request. No data passes either way; the server disconnects as soon as it sees the
// connection and hands the request to the GUI thread by sending kCaptureRequestMessage to the
// target window, so that a capture is done before the next connection is accepted.
//
// The pipe thread first puts the capture relay in place of the snapshot programs. It ends
// when Stop is called (a stop event, and the pending connect cancelled) or when the pipe
// fails; it never reaches a window but through the target handle, which the GUI thread
// clears before that window goes.

#include <framework/framework.h>

#include <atomic>

#include "capture/CapturePipeName.h"

// Sent to the target window for each request; wParam and lParam are 0.
constexpr UINT kCaptureRequestMessage = WM_APP + 0x141;
// How long the exit waits for the pipe thread (a capture being handed over included).
constexpr DWORD kStopWaitMilliseconds = 10000;

class CCapturePipe {
public:
  CCapturePipe();
  ~CCapturePipe();
  CCapturePipe(const CCapturePipe&) = delete;
  CCapturePipe& operator=(const CCapturePipe&) = delete;

  // Starts the pipe thread, which installs the relays from strAppDirectory into
  // strWindowsFolder and then serves the pipe. FALSE when the thread could not be started.
  BOOL Start(const CString& strWindowsFolder, const CString& strAppDirectory);
  // The window requests go to; NULL drops them.
  void SetTarget(HWND hTarget) { m_hPipeTarget.store(hTarget); }
  // Ends the pipe thread and waits for it at most nWaitMilliseconds, handling messages sent to
  // this thread meanwhile (a request being handed over finishes rather than deadlocking).
  // TRUE when the thread has ended (or never ran); the handles are then closed.
  BOOL Stop(DWORD nWaitMilliseconds);
  // The thread was started in this run.
  BOOL WasStarted() const { return m_bStarted; }
  // The snapshot programs the thread replaced by relays (InstallRelays' result), for their
  // restoration once it has ended.
  DWORD RelaysTaken() const { return m_nRelaysTaken.load(); }
  // TRUE while the pipe is created and waiting or handing over (for tests and diagnostics).
  BOOL IsServing() const { return m_bServing.load(); }

private:
  static DWORD WINAPI PipeThread(LPVOID pParameter);
  DWORD Run();
  // Waits for one connection; FALSE when stopped or the pipe failed.
  BOOL WaitForConnection(OVERLAPPED* pOverlapped);

  HANDLE m_hCapturePipe;
  HANDLE m_hPipeThread;
  HANDLE m_hPipeEvent;
  HANDLE m_hStopEvent;
  std::atomic<HWND> m_hPipeTarget;
  std::atomic<BOOL> m_bServing;
  std::atomic<DWORD> m_nRelaysTaken;
  BOOL m_bStarted;
  CString m_strWindowsFolder;
  CString m_strAppDirectory;
};
