// CScrollView: bars while the picture is larger than the window, and the origin they move.
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"

namespace {

class CPictureView : public CScrollView {
public:
  std::vector<CPoint> m_scrolledFrom;  // the position each person's scroll started at
  BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll) override {
    m_scrolledFrom.push_back(GetScrollPosition());
    return CScrollView::OnScrollBy(sizeScroll, bDoScroll);
  }

protected:
  void OnDraw(CDC* pDC) override {
    pDC->FillSolidRect(0, 0, 1000, 800, RGB(255, 255, 255));
    pDC->FillSolidRect(300, 200, 10, 10, RGB(255, 0, 0));
  }
};

TEST(ScrollView, BarsFollowThePictureSizeAndScrollingMovesTheOrigin) {
  CPictureView view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, L"Picture", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr, nullptr));
  view.SetScrollSizes(MM_TEXT, CSize(1000, 800));
  EXPECT_TRUE(view.GetStyle() & WS_HSCROLL);
  EXPECT_TRUE(view.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(CSize(1000, 800), view.GetTotalSize());
  CRect rcClient;
  view.GetClientRect(&rcClient);
  SCROLLINFO info = {sizeof(info), SIF_ALL};
  ASSERT_TRUE(::GetScrollInfo(view.GetSafeHwnd(), SB_HORZ, &info));
  EXPECT_EQ(999, info.nMax);
  EXPECT_EQ(static_cast<UINT>(rcClient.Width()), info.nPage);

  view.ScrollToPosition(CPoint(250, 150));
  EXPECT_EQ(CPoint(250, 150), view.GetScrollPosition());
  view.RedrawWindow();
  {
    CClientDC dc(&view);
    EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(55, 55));  // logical (305, 205)
    CClientDC prepared(&view);
    view.OnPrepareDC(&prepared);
    CPoint pt(300, 200);
    prepared.LPtoDP(&pt);
    EXPECT_EQ(CPoint(50, 50), pt);
  }
  // The bars scroll through OnScrollBy, which a view may override; the program's own move did not.
  EXPECT_TRUE(view.m_scrolledFrom.empty());
  view.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  ASSERT_EQ(1u, view.m_scrolledFrom.size());
  EXPECT_EQ(CPoint(250, 150), view.m_scrolledFrom[0]);
  EXPECT_EQ(CPoint(250, 150 + rcClient.Height()), view.GetScrollPosition());
  // Past the end stops at the end.
  view.ScrollToPosition(CPoint(5000, 5000));
  EXPECT_EQ(CPoint(1000 - rcClient.Width(), 800 - rcClient.Height()), view.GetScrollPosition());

  // A window as large as the picture needs no bars, and shows it from the top left.
  view.MoveWindow(40, 40, 1100, 900);
  EXPECT_FALSE(view.GetStyle() & WS_HSCROLL);
  EXPECT_FALSE(view.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(CPoint(0, 0), view.GetScrollPosition());
  view.DestroyWindow();
}

}  // namespace
