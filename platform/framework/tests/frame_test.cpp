// CFrameWnd: a frame made hidden with its style and rectangle, and its object gone with its
// window, whether closed, destroyed or never made.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Counts destroyed frames, as a deleted frame cannot be asked about itself. Every test sets it to
// 0 first.
int g_nFramesDeleted = 0;

class CCountedFrame : public CFrameWnd {
public:
  ~CCountedFrame() override { ++g_nFramesDeleted; }
};

TEST(FrameWnd, HiddenFrameHasItsStyleAndRectangleAndGoesWithWmClose) {
  g_nFramesDeleted = 0;
  // Made with new and not deleted here, because the frame deletes itself with its window. After
  // WM_CLOSE the pointer is dangling, so the checks use the window handle and the counter.
  CCountedFrame* pFrame = new CCountedFrame;
  ASSERT_TRUE(pFrame->Create(nullptr, L"Frame", WS_POPUP | WS_BORDER, CRect(10, 20, 110, 70)));
  HWND hWnd = pFrame->GetSafeHwnd();
  EXPECT_FALSE(::IsWindowVisible(hWnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), pFrame);
  CRect rect;
  ::GetWindowRect(hWnd, &rect);
  EXPECT_EQ(rect, CRect(10, 20, 110, 70));
  // WS_CHILD is in the mask to show that it is not set.
  EXPECT_EQ(pFrame->GetStyle() & (WS_POPUP | WS_BORDER | WS_CHILD), static_cast<DWORD>(WS_POPUP | WS_BORDER));
  ::SendMessageW(hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(hWnd));
  EXPECT_EQ(g_nFramesDeleted, 1);
}

TEST(FrameWnd, DestroyWindowDeletesTheFrame) {
  g_nFramesDeleted = 0;
  CCountedFrame* pFrame = new CCountedFrame;
  ASSERT_TRUE(pFrame->Create(nullptr, L"Frame"));
  pFrame->DestroyWindow();
  EXPECT_EQ(g_nFramesDeleted, 1);
}

TEST(FrameWnd, FrameWhoseWindowCannotBeMadeIsDeleted) {
  g_nFramesDeleted = 0;
  CCountedFrame* pFrame = new CCountedFrame;
  // A failed Create has already deleted the object, so the pointer must not be used again and the
  // next attempt needs a new frame.
  EXPECT_FALSE(pFrame->Create(L"No Such Window Class", L"Frame"));
  EXPECT_EQ(g_nFramesDeleted, 1);
  pFrame = new CCountedFrame;
  // Fails for another reason, a menu that does not exist, with the same outcome.
  EXPECT_FALSE(pFrame->Create(nullptr, L"Frame", WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault, nullptr, L"NOSUCHMENU"));
  EXPECT_EQ(g_nFramesDeleted, 2);
}

}  // namespace
