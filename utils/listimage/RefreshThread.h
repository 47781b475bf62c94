#pragma once
// The worker that keeps a thumbnail list up to date: about every 100 ms it sends the list's
// window a message asking for a rescan, which runs on the window's own (GUI) thread, and waits
// for its end before the next pause.

#include <windows.h>

#include <atomic>
#include <memory>

class CRefreshThread {
 public:
  CRefreshThread() = default;
  ~CRefreshThread();  // stops a thread still running
  CRefreshThread(const CRefreshThread&) = delete;
  CRefreshThread& operator=(const CRefreshThread&) = delete;

  // Starts the thread, which sends nMessage to hWnd until it is stopped. FALSE when a thread
  // runs already or cannot be started.
  BOOL Start(HWND hWnd, UINT nMessage);
  // Asks the thread to end and waits at most nTimeoutMs for it; TRUE when it has ended. The
  // thread is never killed: a send to the waiting thread gives up after kSendTimeoutMs, so the
  // thread ends well within the time even when it is in a send to the caller, who does not
  // handle messages while it waits. A thread that has not ended in time ends on its own later,
  // touching nothing of this object.
  BOOL Stop(DWORD nTimeoutMs);
  // The thread is meant to run (between Start and Stop).
  BOOL IsRefreshing() const;

  // The window's side, called by its handler of the message at its start and at its end.
  void ScanStarted();
  void ScanDone();

  // How long one send waits for the window.
  static constexpr UINT kSendTimeoutMs = 100;
  // How long the thread waits for the window to start a rescan before it sends again.
  static constexpr DWORD kStartWaitMs = 50;
  // The pause after each rescan.
  static constexpr DWORD kPauseMs = 100;

 private:
  // What the thread and its owner share; the thread holds it until its end.
  struct State {
    State();
    ~State();
    std::atomic<bool> m_bRefreshing{false};
    HANDLE m_hScanStarted;  // auto-reset, set by the window at the start of a rescan
    HANDLE m_hScanDone;     // auto-reset, set by the window at the end of a rescan
    HANDLE m_hStop;         // manual-reset, set by Stop: ends every wait of the thread
    HWND m_hWnd = nullptr;
    UINT m_nMessage = 0;
  };
  static DWORD WINAPI ThreadProc(LPVOID pParam);
  static void Run(const State& state);

  std::shared_ptr<State> m_state;  // GUI thread only; the thread has its own reference
  HANDLE m_hThread = nullptr;
};
