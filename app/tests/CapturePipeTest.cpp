// The capture pipe: each client connection becomes one request sent to the target window;
// requests without a target are dropped; the thread ends on Stop whether it is waiting, a
// client is connecting, or a request is being handed over.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "LensmateFixture.h"
#include "capture/CapturePipe.h"
#include "capture/CaptureTarget.h"
#include "capture/SnapshotRelays.h"

namespace {

using larkspire_test::ConnectOnce;
using larkspire_test::ReadWholeFile;
using larkspire_test::TemporaryFolder;
using larkspire_test::WaitUntilServing;

// A window of the test thread that counts the requests it is sent.
class RequestCounter {
public:
  RequestCounter() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &RequestCounter::WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"LarkspireTestRequestCounter";
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    s_nRequests = 0;
  }
  ~RequestCounter() { ::DestroyWindow(m_hWnd); }
  HWND Handle() const { return m_hWnd; }
  static int Count() { return s_nRequests.load(); }

  // Pumps this thread's messages until the count is reached or the time is up.
  static bool WaitForCount(int nCount, DWORD nMilliseconds = 10000) {
    const ULONGLONG nEnd = ::GetTickCount64() + nMilliseconds;
    while (s_nRequests.load() < nCount && ::GetTickCount64() < nEnd) {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
    }
    return s_nRequests.load() >= nCount;
  }

private:
  static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam) {
    if (nMessage == kCaptureRequestMessage) {
      EXPECT_EQ(::GetCurrentThreadId(), ::GetWindowThreadProcessId(hWnd, nullptr)) << "handled on the GUI thread";
      ++s_nRequests;
      return 0;
    }
    return ::DefWindowProcW(hWnd, nMessage, wParam, lParam);
  }
  static inline std::atomic<int> s_nRequests{0};
  HWND m_hWnd;
};

class CapturePipe : public ::testing::Test {
protected:
  TemporaryFolder m_windows{L"pipewin"};
  TemporaryFolder m_program{L"pipeprog"};
  RequestCounter m_target;
};

TEST_F(CapturePipe, TwoClientsInARowAreTwoRequests) {
  CCapturePipe pipe;
  pipe.SetTarget(m_target.Handle());
  ASSERT_TRUE(pipe.Start(m_windows.Path(), m_program.Path() + L"\\"));
  ASSERT_TRUE(WaitUntilServing(pipe));
  ASSERT_TRUE(ConnectOnce());
  ASSERT_TRUE(RequestCounter::WaitForCount(1));
  ASSERT_TRUE(ConnectOnce());
  ASSERT_TRUE(RequestCounter::WaitForCount(2));
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
  EXPECT_EQ(RequestCounter::Count(), 2);
  EXPECT_FALSE(::WaitNamedPipeW(kCapturePipeName, 0)) << "the pipe is gone after Stop";
}

TEST_F(CapturePipe, RequestsWithoutATargetAreDroppedAndTheNextIsServed) {
  CCapturePipe pipe;
  ASSERT_TRUE(pipe.Start(m_windows.Path(), m_program.Path() + L"\\"));
  ASSERT_TRUE(WaitUntilServing(pipe));
  ASSERT_TRUE(ConnectOnce());
  EXPECT_FALSE(RequestCounter::WaitForCount(1, 300));
  pipe.SetTarget(m_target.Handle());
  // The dropped request may still be finishing its disconnect: the relay's short wait covers it.
  ASSERT_TRUE(ConnectOnce());
  EXPECT_TRUE(RequestCounter::WaitForCount(1));
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
  EXPECT_EQ(RequestCounter::Count(), 1);
}

// The exit comes while the pipe thread waits in SendMessage for this very thread: Stop lets
// the hand-over finish instead of waiting on a thread that waits on it.
TEST_F(CapturePipe, StopDuringAHandOverEnds) {
  CCapturePipe pipe;
  pipe.SetTarget(m_target.Handle());
  ASSERT_TRUE(pipe.Start(m_windows.Path(), m_program.Path() + L"\\"));
  ASSERT_TRUE(WaitUntilServing(pipe));
  ASSERT_TRUE(ConnectOnce());
  ::Sleep(300);  // the pipe thread is now blocked in SendMessage: this thread pumps nothing
  const ULONGLONG nStart = ::GetTickCount64();
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
  EXPECT_LT(::GetTickCount64() - nStart, 5000u);
  EXPECT_EQ(RequestCounter::Count(), 1);
}

TEST_F(CapturePipe, StopWithClientsConnectingEnds) {
  CCapturePipe pipe;
  pipe.SetTarget(m_target.Handle());
  ASSERT_TRUE(pipe.Start(m_windows.Path(), m_program.Path() + L"\\"));
  ASSERT_TRUE(WaitUntilServing(pipe));
  std::atomic<bool> bStop{false};
  std::atomic<int> nConnected{0};
  std::thread clients([&] {
    while (!bStop.load()) {
      if (ConnectOnce(50)) ++nConnected;
    }
  });
  RequestCounter::WaitForCount(3, 3000);
  const ULONGLONG nStart = ::GetTickCount64();
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
  EXPECT_LT(::GetTickCount64() - nStart, 5000u);
  bStop = true;
  clients.join();
  EXPECT_GE(nConnected.load(), 1);
}

// The frame's window is the target until it is destroyed; a request after that is dropped and
// the pipe serves on.
TEST_F(CapturePipe, ARequestAfterTheFrameIsGoneIsDropped) {
  HWND hFrame = ::CreateWindowExW(0, L"STATIC", L"frame", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(hFrame, nullptr);
  int nDelivered = 0;
  CCapturePipe pipe;
  ASSERT_TRUE(AttachCaptureTarget(hFrame, &pipe, [&] {
    EXPECT_TRUE(::IsWindow(hFrame));
    ++nDelivered;
  }));
  ASSERT_TRUE(pipe.Start(m_windows.Path(), m_program.Path() + L"\\"));
  ASSERT_TRUE(WaitUntilServing(pipe));
  ASSERT_TRUE(ConnectOnce());
  for (int i = 0; i < 500 && nDelivered == 0; ++i) RequestCounter::WaitForCount(1, 10);
  EXPECT_EQ(nDelivered, 1);

  ::DestroyWindow(hFrame);
  ASSERT_TRUE(ConnectOnce());
  EXPECT_FALSE(RequestCounter::WaitForCount(1, 300));
  EXPECT_EQ(nDelivered, 1);
  EXPECT_TRUE(pipe.IsServing());
  EXPECT_TRUE(pipe.Stop(kStopWaitMilliseconds));
}

// The relays are in place once the pipe serves, and the program restores them after Stop; a
// program without its relay beside the program is never touched.
TEST_F(CapturePipe, RelaysAreInPlaceWhileServing) {
  std::string relay(0x40, '\0');
  relay[0] = 'M';
  relay[1] = 'Z';
  relay[0x3C] = 0x40;
  relay += std::string("PE\0\0", 4) + std::string(20, '\x02');
  ASSERT_TRUE(larkspire_test::WriteWholeFile(m_program / L"Quickgrab.exe", relay));
  ASSERT_TRUE(larkspire_test::WriteWholeFile(m_windows / L"Quickgrab.exe", "installed"));
  ASSERT_TRUE(larkspire_test::WriteWholeFile(m_windows / L"Snapwick.exe", "viewer without relay"));
  CCapturePipe pipe;
  EXPECT_FALSE(pipe.WasStarted());
  pipe.SetTarget(m_target.Handle());
  ASSERT_TRUE(pipe.Start(m_windows.Path(), m_program.Path() + L"\\"));
  ASSERT_TRUE(WaitUntilServing(pipe));
  EXPECT_TRUE(pipe.WasStarted());
  EXPECT_EQ(ReadWholeFile(m_windows / L"Quickgrab.exe"), relay);
  EXPECT_EQ(ReadWholeFile(m_windows / L"Quickgrab_BK.exe"), "installed");
  EXPECT_EQ(ReadWholeFile(m_windows / L"Snapwick.exe"), "viewer without relay");
  EXPECT_EQ(ReadWholeFile(m_windows / L"Snapwick_BK.exe"), "<missing>");
  ASSERT_TRUE(pipe.Stop(kStopWaitMilliseconds));
  RestoreRelays(m_windows.Path(), pipe.RelaysTaken());
  EXPECT_EQ(ReadWholeFile(m_windows / L"Quickgrab.exe"), "installed");
  EXPECT_EQ(ReadWholeFile(m_windows / L"Quickgrab_BK.exe"), "<missing>");
  EXPECT_EQ(ReadWholeFile(m_windows / L"Snapwick.exe"), "viewer without relay");
}

}  // namespace
