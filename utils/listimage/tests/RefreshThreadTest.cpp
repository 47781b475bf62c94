// The refresh thread: it asks its window to rescan while it runs, and it ends when stopped,
// also while it is in a send to a window whose thread is waiting for it.
#include "utils/listimage/RefreshThread.h"

#include <gtest/gtest.h>

namespace {

const UINT kRescanMessage = ::RegisterWindowMessageW(L"RefreshThreadTest");

// A window whose rescans are counted; its handler signals the thread as the list's does.
class RescanCounter {
 public:
  RescanCounter() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RefreshThreadTestWindow";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowW(wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                             wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RescanCounter() {
    if (m_hWnd != nullptr) ::DestroyWindow(m_hWnd);
  }
  // Handles messages for the given time, as a GUI thread's loop does.
  void Pump(DWORD nMs) {
    const ULONGLONG end = ::GetTickCount64() + nMs;
    while (::GetTickCount64() < end) {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }

  HWND m_hWnd = nullptr;
  CRefreshThread m_refresh;
  int m_nRescans = 0;

 private:
  static LRESULT CALLBACK Proc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) {
    auto* pThis = reinterpret_cast<RescanCounter*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (nMessage == kRescanMessage && pThis != nullptr) {
      pThis->m_refresh.ScanStarted();
      if (pThis->m_refresh.IsRefreshing()) ++pThis->m_nRescans;
      pThis->m_refresh.ScanDone();
      return 0;
    }
    return ::DefWindowProcW(hWnd, nMessage, wParam, lParam);
  }
};

TEST(RefreshThread, AsksForRescansWhileItRunsAndNoneAfterItsStop) {
  RescanCounter window;
  ASSERT_TRUE(window.m_refresh.Start(window.m_hWnd, kRescanMessage));
  EXPECT_FALSE(window.m_refresh.Start(window.m_hWnd, kRescanMessage)) << "a second thread was started";
  EXPECT_TRUE(window.m_refresh.IsRefreshing());
  window.Pump(1000);
  // A rescan, then 100 ms of pause: about eight in a second, at least a few on a slow machine.
  EXPECT_GE(window.m_nRescans, 3);
  EXPECT_TRUE(window.m_refresh.Stop(500));
  EXPECT_FALSE(window.m_refresh.IsRefreshing());
  const int nAtStop = window.m_nRescans;
  window.Pump(400);
  EXPECT_EQ(window.m_nRescans, nAtStop);
  // Started again, it runs as before.
  ASSERT_TRUE(window.m_refresh.Start(window.m_hWnd, kRescanMessage));
  window.Pump(500);
  EXPECT_GT(window.m_nRescans, nAtStop);
}

TEST(RefreshThread, EndsInTimeWhileItsSendWaitsForTheStoppingThread) {
  RescanCounter window;
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(window.m_refresh.Start(window.m_hWnd, kRescanMessage));
    window.Pump(150);
    // The window's thread handles nothing now: the next send waits for it, as it would while
    // the list changes folder or goes away.
    ::Sleep(130 + 17 * i % 60);
    EXPECT_TRUE(window.m_refresh.Stop(500)) << "the thread did not end within 500 ms";
  }
}

TEST(RefreshThread, EndsWhenItsWindowIsGone) {
  RescanCounter window;
  ASSERT_TRUE(window.m_refresh.Start(window.m_hWnd, kRescanMessage));
  window.Pump(200);
  ::DestroyWindow(window.m_hWnd);
  window.m_hWnd = nullptr;
  ::Sleep(200);
  EXPECT_TRUE(window.m_refresh.Stop(500));
}

}  // namespace
