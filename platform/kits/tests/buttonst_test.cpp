// CButtonST on the screen: the background colour of each look (pointer out, pointer in, focus)
// fills the button; a colour set later repaints it at once; an invalid index is refused.
#include <gtest/gtest.h>

#include <kits/ButtonST.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DibCanvas.h>

#include <vector>

namespace {

constexpr int kButtonId = 1001;
constexpr int kOtherId = 1002;

// The colour of most of the button's pixels on the screen (0x00RRGGBB).
uint32_t MostOfButton(HWND hButton) {
  RECT rc;
  ::GetClientRect(hButton, &rc);
  ::MapWindowPoints(hButton, nullptr, reinterpret_cast<POINT*>(&rc), 2);
  ::InflateRect(&rc, -5, -3);  // inside the edge; the text is in the middle
  const std::vector<uint32_t> pixels = testsupport::ScreenPixels(rc);
  return pixels.empty() ? 0xFFFFFFFF : pixels[static_cast<size_t>(rc.right - rc.left) + 1];
}

uint32_t Rgb(COLORREF cr) { return (uint32_t(GetRValue(cr)) << 16) | (uint32_t(GetGValue(cr)) << 8) | GetBValue(cr); }

TEST(ButtonST, EachLookShowsItsBackgroundColour) {
  CFrameWnd* pFrame = new CFrameWnd;
  ASSERT_TRUE(pFrame->Create(nullptr, L"Colour buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 460, 260)));
  const HWND hFrame = pFrame->GetSafeHwnd();
  CButtonST button;
  CButton other;
  ASSERT_TRUE(button.Create(L"Primary color", WS_VISIBLE | BS_OWNERDRAW, CRect(20, 20, 180, 50), pFrame, kButtonId));
  ASSERT_TRUE(other.Create(L"Other", WS_VISIBLE | BS_PUSHBUTTON, CRect(200, 20, 300, 50), pFrame, kOtherId));
  const COLORREF crOut = RGB(200, 30, 40), crIn = RGB(20, 180, 60), crFocus = RGB(30, 60, 220);
  EXPECT_EQ(DWORD(CButtonST::BTNST_OK), button.SetColor(CButtonST::BTNST_COLOR_BK_OUT, crOut));
  EXPECT_EQ(DWORD(CButtonST::BTNST_OK), button.SetColor(CButtonST::BTNST_COLOR_BK_IN, crIn));
  EXPECT_EQ(DWORD(CButtonST::BTNST_OK), button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, crFocus));
  EXPECT_EQ(DWORD(CButtonST::BTNST_INVALIDINDEX), button.SetColor(CButtonST::BTNST_MAX_COLORS, crOut));
  other.SetFocus();
  ::SetCursorPos(5, 5);  // away from the window
  testsupport::PumpMessages(100);

  EXPECT_EQ(Rgb(crOut), MostOfButton(button.GetSafeHwnd())) << "pointer out";
  // The pointer really over it, so that the system tells no leave.
  CRect rcButton;
  button.GetWindowRect(&rcButton);
  ::SetCursorPos(rcButton.left + 10, rcButton.top + 10);
  button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
  testsupport::PumpMessages(50);
  EXPECT_EQ(Rgb(crIn), MostOfButton(button.GetSafeHwnd())) << "pointer in";
  button.SetFocus();
  testsupport::PumpMessages(50);
  EXPECT_EQ(Rgb(crFocus), MostOfButton(button.GetSafeHwnd())) << "focus wins";
  const COLORREF crLater = RGB(250, 250, 0);
  button.SetColor(CButtonST::BTNST_COLOR_BK_FOCUS, crLater);
  testsupport::PumpMessages(50);  // the time Wine takes to show what was painted
  EXPECT_EQ(Rgb(crLater), MostOfButton(button.GetSafeHwnd())) << "a colour set later is shown";
  COLORREF crRead = 0;
  EXPECT_EQ(DWORD(CButtonST::BTNST_OK), button.GetColor(CButtonST::BTNST_COLOR_BK_FOCUS, &crRead));
  EXPECT_EQ(crLater, crRead);
  if (::IsWindow(hFrame)) pFrame->DestroyWindow();
}

}  // namespace
