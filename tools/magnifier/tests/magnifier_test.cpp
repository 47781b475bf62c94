// The magnifier, driven through a picture tools manager by mouse input on a real window: the
// glass over the press, the snapshot enlarged twice, the hidden cursor given back.

#include <gtest/gtest.h>

#include <memory>

#include "../../managers/tests/HostView.h"
#include "tools/resources/resource.h"

namespace {

constexpr int kGlassId = 1234;
constexpr int kBlock = 8;

// The colour of the host's block that holds the client point (x, y).
COLORREF BlockColour(int x, int y) {
  const int bx = x / kBlock, by = y / kBlock;
  return RGB((bx * 37) % 256, (by * 53) % 256, ((bx + by) * 29 + 64) % 256);
}

bool CursorShown() {
  CURSORINFO info{};
  info.cbSize = sizeof(info);
  return GetCursorInfo(&info) && (info.flags & CURSOR_SHOWING) != 0;
}

class MagnifierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_ = QV_ToolDll_CreateToolsManagerImage();
    list_ = QV_ToolDll_CreateResultList();
    view_ = std::make_unique<HostView>(manager_, list_);
    QV_ToolsManager_OnCommand(manager_, ID_TOOL_MAGNIFIER);
    PaintBlocks(0);
  }
  void TearDown() override {
    view_.reset();
    QV_ToolDll_DeleteObject(manager_);
    QV_ToolDll_DeleteObject(list_);
  }

  // Paints the host's picture as blocks (their colours shifted by `shift` blocks), straight
  // onto the window, as a live picture would change.
  void PaintBlocks(int shift) {
    HDC dc = GetDC(view_->Hwnd());
    for (int y = 0; y < 300; y += kBlock)
      for (int x = 0; x < 400; x += kBlock) {
        const HBRUSH brush = CreateSolidBrush(BlockColour(x + shift * kBlock, y));
        const RECT rc{x, y, x + kBlock, y + kBlock};
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
      }
    ReleaseDC(view_->Hwnd(), dc);
    GdiFlush();
  }
  HWND Glass() { return GetDlgItem(view_->Hwnd(), kGlassId); }
  CRect GlassRect() {
    CRect rc;
    GetWindowRect(Glass(), &rc);
    MapWindowPoints(nullptr, view_->Hwnd(), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
  }
  // What the glass shows.
  void ReadGlass(testsupport::DibCanvas* picture) {
    HDC dc = GetDC(Glass());
    BitBlt(picture->Hdc(), 0, 0, 150, 150, dc, 0, 0, SRCCOPY);
    ReleaseDC(Glass(), dc);
  }
  // Checks that the glass over the point `at` shows the host's blocks enlarged twice, block
  // centre by block centre, where the snapshot holds them and the glass lies over the host
  // (a child window shows only within its parent).
  void ExpectEnlargedBlocks(const testsupport::DibCanvas& glass, CPoint at, int shift) {
    const int left = at.x - 37, top = at.y - 37;  // the snapshot area's corner
    int checked = 0;
    for (int by = 0; by < 300; by += kBlock)
      for (int bx = 0; bx < 400; bx += kBlock) {
        const int u = 2 * (bx - left) + kBlock, v = 2 * (by - top) + kBlock;  // its centre
        if (u < 4 || v < 4 || u > 145 || v > 145) continue;
        if (at.x - 75 + u < 0 || at.y - 75 + v < 0) continue;
        ASSERT_EQ(BlockColour(bx + shift * kBlock, by), glass.At(u, v)) << bx << "," << by;
        ++checked;
      }
    EXPECT_GT(checked, 8);
  }

  HTOOLOBJECT manager_{};
  HTOOLOBJECT list_{};
  std::unique_ptr<HostView> view_;
};

TEST_F(MagnifierTest, GlassCentredOnThePressShowsTheSnapshotEnlargedTwice) {
  ASSERT_TRUE(CursorShown());
  view_->Press(CPoint(10, 10));
  ASSERT_NE(nullptr, Glass());
  EXPECT_EQ(CRect(-65, -65, 85, 85), GlassRect());
  EXPECT_TRUE(GetWindowLongPtrW(Glass(), GWL_STYLE) & WS_CHILD);
  EXPECT_FALSE(CursorShown());
  testsupport::DibCanvas glass(150, 150);
  ReadGlass(&glass);
  ExpectEnlargedBlocks(glass, CPoint(10, 10), 0);
  // A black frame around it, seen where the glass lies over the host.
  for (int i = 65; i < 150; i += 7) {
    EXPECT_EQ(RGB(0, 0, 0), glass.At(149, i)) << i;
    EXPECT_EQ(RGB(0, 0, 0), glass.At(i, 149)) << i;
  }
  view_->Release(CPoint(10, 10));
  EXPECT_EQ(nullptr, Glass());
  EXPECT_TRUE(CursorShown());
  EXPECT_EQ(0, QV_ResultList_GetSize(list_));
}

TEST_F(MagnifierTest, GlassFollowsTheMouseAndKeepsThePressTimePicture) {
  view_->Press(CPoint(100, 100));
  view_->MoveTo(CPoint(180, 120));
  EXPECT_EQ(CRect(105, 45, 255, 195), GlassRect());
  testsupport::DibCanvas glass(150, 150);
  ReadGlass(&glass);
  ExpectEnlargedBlocks(glass, CPoint(180, 120), 0);
  for (int i = 0; i < 150; i += 7) {
    EXPECT_EQ(RGB(0, 0, 0), glass.At(i, 0)) << i;
    EXPECT_EQ(RGB(0, 0, 0), glass.At(0, i)) << i;
    EXPECT_EQ(RGB(0, 0, 0), glass.At(149, i)) << i;
    EXPECT_EQ(RGB(0, 0, 0), glass.At(i, 149)) << i;
  }

  PaintBlocks(1);  // the live picture changes; the glass does not
  view_->MoveTo(CPoint(200, 140));
  EXPECT_EQ(CRect(125, 65, 275, 215), GlassRect());
  ReadGlass(&glass);
  ExpectEnlargedBlocks(glass, CPoint(200, 140), 0);
  view_->SaveScreenshot(L"magnifier");
  view_->Release(CPoint(200, 140));
  EXPECT_TRUE(CursorShown());

  // The next press takes the picture as it is now (painted again where the glass was).
  PaintBlocks(1);
  view_->Press(CPoint(200, 140));
  ReadGlass(&glass);
  ExpectEnlargedBlocks(glass, CPoint(200, 140), 1);
  view_->Release(CPoint(200, 140));
}

TEST_F(MagnifierTest, ResetOrAToolChangeWhileHeldGivesTheCursorBack) {
  view_->Press(CPoint(120, 120));
  ASSERT_FALSE(CursorShown());
  QV_ToolsManager_Reset(manager_);
  EXPECT_EQ(nullptr, Glass());
  EXPECT_TRUE(CursorShown());
  view_->Release(CPoint(120, 120));
  EXPECT_TRUE(CursorShown());
  // Shown once, not twice: hiding it again hides it.
  ShowCursor(FALSE);
  EXPECT_FALSE(CursorShown());
  ShowCursor(TRUE);

  view_->Press(CPoint(120, 120));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_LINE);
  EXPECT_EQ(nullptr, Glass());
  EXPECT_TRUE(CursorShown());
  view_->Release(CPoint(120, 120));
  EXPECT_EQ(0, QV_ResultList_GetSize(list_));  // the line tool saw no press
}

TEST_F(MagnifierTest, ManagerDeletedWhileHeldGivesTheCursorBack) {
  view_->Press(CPoint(120, 120));
  ASSERT_FALSE(CursorShown());
  view_.reset();
  QV_ToolDll_DeleteObject(manager_);
  manager_ = QV_ToolDll_CreateToolsManagerImage();
  EXPECT_TRUE(CursorShown());
  INPUT up{};
  up.type = INPUT_MOUSE;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &up, sizeof(up));
  HostView::Pump(20);
}

TEST_F(MagnifierTest, InactiveMagnifierShowsNothing) {
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_MAGNIFIER);  // off
  view_->Press(CPoint(50, 50));
  EXPECT_EQ(nullptr, Glass());
  EXPECT_TRUE(CursorShown());
  view_->Release(CPoint(50, 50));
  EXPECT_FALSE(QV_ToolsManager_Process(manager_));
  QV_ToolsManager_OnCommand(manager_, ID_TOOL_MAGNIFIER);
  EXPECT_TRUE(QV_ToolsManager_Process(manager_));
}

// A view with a border: the snapshot holds the whole window, border included, and the glass
// still shows what lies around the pressed client point.
TEST_F(MagnifierTest, BorderedViewIsMagnifiedAroundTheClientPoint) {
  CWnd bordered;
  ASSERT_TRUE(bordered.CreateEx(WS_EX_CLIENTEDGE, nullptr, L"bordered", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                520, 100, 300, 240, nullptr, nullptr));
  HostView::Pump(50);
  CRect window, client;
  bordered.GetWindowRect(&window);
  bordered.GetClientRect(&client);
  ASSERT_GT(window.Width(), client.Width());  // it has a border
  HDC dc = ::GetDC(bordered.GetSafeHwnd());
  for (int y = 0; y < client.Height(); y += kBlock)
    for (int x = 0; x < client.Width(); x += kBlock) {
      const HBRUSH brush = CreateSolidBrush(BlockColour(x, y));
      const RECT rc{x, y, x + kBlock, y + kBlock};
      FillRect(dc, &rc, brush);
      DeleteObject(brush);
    }
  ::ReleaseDC(bordered.GetSafeHwnd(), dc);
  GdiFlush();

  QV_ToolsManager_Init(manager_, &bordered, 0, list_);
  const CPoint at(120, 100);
  QV_ToolsManager_OnLButtonDown(manager_, at);
  const HWND glassWindow = GetDlgItem(bordered.GetSafeHwnd(), kGlassId);
  ASSERT_NE(nullptr, glassWindow);
  testsupport::DibCanvas glass(150, 150);
  HDC glassDc = ::GetDC(glassWindow);
  BitBlt(glass.Hdc(), 0, 0, 150, 150, glassDc, 0, 0, SRCCOPY);
  ::ReleaseDC(glassWindow, glassDc);
  ExpectEnlargedBlocks(glass, at, 0);
  QV_ToolsManager_OnLButtonUp(manager_, at);
  EXPECT_TRUE(CursorShown());
  bordered.DestroyWindow();
}

}  // namespace
