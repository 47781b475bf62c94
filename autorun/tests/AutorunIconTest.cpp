// The minimised window: its icon centred in the client area instead of the page, and the
// window's icons.
#include <gtest/gtest.h>

#include "autorun/AutorunDlg.h"
#include "autorun/resources/resource.h"
#include "testsupport/DibCanvas.h"

namespace {

TEST(AutorunIcon, AMinimisedWindowShowsItsIconCentredAndNoPage) {
  CAutorunDlg dialog;
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  testsupport::DibCanvas canvas(200, 100, kWhite);
  dialog.Draw(canvas.Dc(), CRect(0, 0, 200, 100), TRUE);
  ::GdiFlush();
  const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
  const int left = (200 - cx + 1) / 2, top = (100 - cy + 1) / 2;
  // The icon is a disc with a hole: its middle and its corners let the white through.
  EXPECT_EQ(kWhite, canvas.At(left + cx / 2, top + cy / 2));
  EXPECT_EQ(kWhite, canvas.At(left, top));
  EXPECT_NE(kWhite, canvas.At(left + cx / 2 + cx / 4, top + cy / 2));
  EXPECT_NE(kWhite, canvas.At(left + cx / 2, top + cy / 4));
  int nPainted = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool bInIcon = x >= left && x < left + cx && y >= top && y < top + cy;
      if (!bInIcon && canvas.At(x, y) != kWhite) ++nPainted;
    }
  }
  EXPECT_EQ(0, nPainted) << "pixels painted outside the icon";
  // The window's icons, and the one shown while it is dragged minimised.
  ASSERT_TRUE(dialog.Create(IDD_AUTORUN));
  const LRESULT hIcon = dialog.SendMessage(WM_QUERYDRAGICON);
  EXPECT_NE(0, hIcon);
  EXPECT_EQ(hIcon, dialog.SendMessage(WM_GETICON, ICON_BIG));
  EXPECT_NE(0, dialog.SendMessage(WM_GETICON, ICON_SMALL));
  dialog.DestroyWindow();
}

}  // namespace
