// CTrueColorToolBar in a real frame: the strips become the toolbar's image lists in order
// (normal, hot only after normal, disabled only after both), and on the screen each button
// shows its cell of the normal strip, or of the disabled strip while it is disabled, with the
// magenta of the strip let through.
#include <gtest/gtest.h>

#include <kits/TrueColorToolBar.h>
#include <testsupport/DialogDriver.h>
#include <testsupport/DibCanvas.h>

#include <vector>

#include "kits_resources.h"

#include <commctrl.h>

namespace {

using testsupport::BitmapResourcePixels;
using testsupport::DibCanvas;
using testsupport::PictureShowsStripCell;
using testsupport::ScreenPixels;

// Transparent in the strips.
constexpr uint32_t kMagenta = 0xFF00FF;
using testsupport::PumpMessages;

// The handler does nothing; its presence is what matters. MFC's idle update enables a toolbar
// button whose command has a handler in the frame and disables one without.
class CTrueColorFrame : public CFrameWnd {
public:
  afx_msg void OnCommand() {}
  DECLARE_MESSAGE_MAP()
};

// ID_TC_THIRD has no entry, and the test of the disabled strip depends on that: adding one would
// leave the third button enabled.
BEGIN_MESSAGE_MAP(CTrueColorFrame, CFrameWnd)
  ON_COMMAND(ID_TC_FIRST, &CTrueColorFrame::OnCommand)
  ON_COMMAND(ID_TC_SECOND, &CTrueColorFrame::OnCommand)
END_MESSAGE_MAP()

class TrueColorToolBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    // On the heap because a CFrameWnd deletes itself when its window is destroyed; the fixture
    // must not delete it.
    m_pFrame = new CTrueColorFrame;
    ASSERT_TRUE(m_pFrame->Create(nullptr, L"True colour", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(80, 80, 480, 300)));
    m_hFrame = m_pFrame->GetSafeHwnd();
    m_pFrame->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(m_toolBar.CreateEx(m_pFrame, TBSTYLE_FLAT,
                                   WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY));
    // The buttons must exist before a test loads the strips that give them pictures.
    ASSERT_TRUE(m_toolBar.LoadToolBar(IDR_TC_TOOLBAR));
    m_toolBar.EnableDocking(CBRS_ALIGN_TOP);
    m_pFrame->DockControlBar(&m_toolBar);
  }
  void TearDown() override {
    // Asks the saved handle rather than the frame object, which is already deleted if the window
    // has gone.
    if (::IsWindow(m_hFrame)) m_pFrame->DestroyWindow();
  }
  // Gives null when the toolbar has no list of that kind; the list stays the toolbar's and is not
  // destroyed here.
  HIMAGELIST List(UINT nMessage) { return reinterpret_cast<HIMAGELIST>(m_toolBar.SendMessage(nMessage, 0, 0)); }

  CTrueColorFrame* m_pFrame = nullptr;
  HWND m_hFrame = nullptr;
  CTrueColorToolBar m_toolBar;
};

TEST_F(TrueColorToolBarTest, StripsBecomeTheImageListsInOrder) {
  ASSERT_TRUE(m_toolBar.LoadTrueColorToolBar(24, IDB_TC_NORMAL, IDB_TC_HOT, IDB_TC_DISABLED));
  for (UINT nMessage : {TB_GETIMAGELIST, TB_GETHOTIMAGELIST, TB_GETDISABLEDIMAGELIST}) {
    HIMAGELIST hList = List(nMessage);
    ASSERT_NE(hList, nullptr) << nMessage;
    EXPECT_EQ(::ImageList_GetImageCount(hList), 3);
    int cx = 0, cy = 0;
    ::ImageList_GetIconSize(hList, &cx, &cy);
    EXPECT_EQ(cx, 24);
    EXPECT_EQ(cy, 24);
  }
}

TEST_F(TrueColorToolBarTest, AMissingStripStopsTheOnesAfterIt) {
  // No resource has the id 9999, so loading stops at the hot strip: the normal list is already set
  // and the disabled one is never reached.
  EXPECT_FALSE(m_toolBar.LoadTrueColorToolBar(24, IDB_TC_NORMAL, 9999, IDB_TC_DISABLED));
  EXPECT_NE(List(TB_GETIMAGELIST), nullptr);
  EXPECT_EQ(List(TB_GETDISABLEDIMAGELIST), nullptr);
  EXPECT_FALSE(m_toolBar.SetTrueColorToolBar(TB_SETIMAGELIST, 9999, 24));
  // The strip is 72 pixels wide, less than one cell of 100.
  EXPECT_FALSE(m_toolBar.SetTrueColorToolBar(TB_SETIMAGELIST, IDB_TC_NORMAL, 100));  // no whole cell
}

TEST_F(TrueColorToolBarTest, ButtonsShowTheirCellsOfTheNormalAndDisabledStrips) {
  ASSERT_TRUE(m_toolBar.LoadTrueColorToolBar(24, IDB_TC_NORMAL, IDB_TC_HOT, IDB_TC_DISABLED));
  // The third button has no handler: the idle update disables it.
  m_toolBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  // Without this the third button would be drawn from the normal strip and the last case below
  // would compare the wrong picture.
  ASSERT_TRUE(m_toolBar.GetButtonStyle(3) & TBBS_DISABLED);
  m_pFrame->RecalcLayout();
  ::SetCursorPos(2, 2);  // nothing hot
  PumpMessages(100);
  m_pFrame->UpdateWindow();
  int sw = 0, sh = 0;
  const std::vector<uint32_t> normal = BitmapResourcePixels(IDB_TC_NORMAL, sw, sh);
  // This call overwrites sw and sh, and the comparisons use that one width for both strips, so the
  // strips must be equally wide: 72 pixels, three cells of 24.
  const std::vector<uint32_t> disabled = BitmapResourcePixels(IDB_TC_DISABLED, sw, sh);
  ASSERT_EQ(sw, 72);
  const struct {
    int nIndex;
    int nCell;
    const std::vector<uint32_t>* pStrip;
  } cases[] = {{0, 0, &normal}, {2, 1, &normal}, {3, 2, &disabled}};
  for (const auto& c : cases) {
    CRect rect;
    m_toolBar.GetItemRect(c.nIndex, &rect);
    m_toolBar.ClientToScreen(&rect);
    const std::vector<uint32_t> button = ScreenPixels(rect);
    EXPECT_TRUE(PictureShowsStripCell(button, rect.Width(), rect.Height(), *c.pStrip, sw, c.nCell, 24, 24, kMagenta))
        << "button " << c.nIndex;
    // The neighbouring cell must not match, or a comparison that accepts anything would pass; for
    // cell 2 the neighbour wraps round to cell 0.
    EXPECT_FALSE(
        PictureShowsStripCell(button, rect.Width(), rect.Height(), *c.pStrip, sw, (c.nCell + 1) % 3, 24, 24, kMagenta));
  }
  // A picture of the frame is saved only when the variable gives a path; the test's result does
  // not depend on it.
  const wchar_t* shot = _wgetenv(L"KITS_SCREENSHOT");
  if (shot != nullptr) {
    CRect rect;
    ::GetWindowRect(m_hFrame, &rect);
    DibCanvas canvas(rect.Width(), rect.Height());
    HDC hScreen = ::GetDC(nullptr);
    ::BitBlt(canvas.Hdc(), 0, 0, rect.Width(), rect.Height(), hScreen, rect.left, rect.top, SRCCOPY);
    ::ReleaseDC(nullptr, hScreen);
    canvas.Save(shot);
  }
}

}  // namespace
