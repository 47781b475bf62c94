/*
 * Runs a worker that keeps asking a window to rescan, one request at a time. The window's handler
 * answers through ScanStarted and ScanDone, whose events pace the worker's loop. Caller and worker
 * each hold a reference to one shared State, so a worker that outlives the wait in Stop still has
 * valid handles.
 */
#include "utils/listimage/RefreshThread.h"

// The scan events reset themselves when a wait takes them; the stop event is manual-reset, so it
// stays set for every later wait.
CRefreshThread::State::State()
    : m_hScanStarted(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hScanDone(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CRefreshThread::State::~State() {
  for (HANDLE handle : {m_hScanStarted, m_hScanDone, m_hStop})
    if (handle != nullptr) CloseHandle(handle);
}

CRefreshThread::~CRefreshThread() { Stop(500); }

BOOL CRefreshThread::Start(HWND hWnd, UINT nMessage) {
  if (m_hThread != nullptr) return FALSE;
  auto state = std::make_shared<State>();
  if (state->m_hScanStarted == nullptr || state->m_hScanDone == nullptr || state->m_hStop == nullptr)
    return FALSE;
  state->m_hWnd = hWnd;
  state->m_nMessage = nMessage;
  state->m_bRefreshing = true;
  // The thread's own reference, released by the thread at its end.
  auto* pThreadState = new std::shared_ptr<State>(state);
  m_hThread = CreateThread(nullptr, 0, &ThreadProc, pThreadState, 0, nullptr);
  if (m_hThread == nullptr) {
    // No thread exists to release this reference.
    delete pThreadState;
    return FALSE;
  }
  m_state = std::move(state);
  return TRUE;
}

BOOL CRefreshThread::Stop(DWORD nTimeoutMs) {
  if (m_hThread == nullptr) return TRUE;
  // Cleared before the event is set, so that a worker woken by it leaves at the loop's test.
  m_state->m_bRefreshing = false;
  SetEvent(m_state->m_hStop);
  const BOOL bEnded = WaitForSingleObject(m_hThread, nTimeoutMs) == WAIT_OBJECT_0;
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  m_state.reset();
  return bEnded;
}

BOOL CRefreshThread::IsRefreshing() const { return m_state != nullptr && m_state->m_bRefreshing; }

void CRefreshThread::ScanStarted() {
  // A request handled after Stop finds no state and signals nothing.
  if (m_state == nullptr) return;
  ResetEvent(m_state->m_hScanStarted);
  SetEvent(m_state->m_hScanStarted);
}

void CRefreshThread::ScanDone() {
  if (m_state == nullptr) return;
  ResetEvent(m_state->m_hScanDone);
  SetEvent(m_state->m_hScanDone);
}

DWORD WINAPI CRefreshThread::ThreadProc(LPVOID pParam) {
  auto* pState = static_cast<std::shared_ptr<State>*>(pParam);
  Run(**pState);
  delete pState;
  return 0;
}

void CRefreshThread::Run(const State& state) {
  const HANDLE started[] = {state.m_hScanStarted, state.m_hStop};
  const HANDLE done[] = {state.m_hScanDone, state.m_hStop};
  while (state.m_bRefreshing) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(state.m_hWnd, state.m_nMessage, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
    // Not handled (the window is busy or gone): ask again, unless the thread is to end.
    if (WaitForMultipleObjects(2, started, FALSE, kStartWaitMs) != WAIT_OBJECT_0) continue;
    // A scan may outlast the send's timeout; no new request goes out until it ends or Stop is
    // called.
    if (WaitForMultipleObjects(2, done, FALSE, INFINITE) != WAIT_OBJECT_0) break;
    if (WaitForSingleObject(state.m_hStop, kPauseMs) == WAIT_OBJECT_0) break;
  }
}
