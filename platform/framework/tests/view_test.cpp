// CView: OnPrepareDC prepares the device context of the view's own paint and of code that
// maps the view's logical coordinates.
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

// Scrolled by (30, 20): logical (30, 20) is the client area's top-left pixel.
class CScrolledView : public CView {
public:
  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override {
    CView::OnPrepareDC(pDC, pInfo);
    pDC->SetViewportOrg(-30, -20);
    ++m_nPrepared;
  }
  int m_nPrepared = 0;

protected:
  void OnDraw(CDC* pDC) override {
    pDC->FillSolidRect(0, 0, 400, 300, RGB(255, 255, 255));
    pDC->FillSolidRect(40, 30, 10, 10, RGB(255, 0, 0));
  }
};

TEST(View, PaintsItsLogicalPictureOnAPreparedDeviceContext) {
  CScrolledView view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, L"View", WS_POPUP | WS_VISIBLE, 60, 60, 200, 150, nullptr, nullptr));
  view.RedrawWindow();
  EXPECT_GE(view.m_nPrepared, 1);
  CClientDC dc(&view);
  EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(10, 10));
  EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(19, 19));
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(20, 20));
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(40, 30));
  view.DestroyWindow();
}

TEST(View, PreparedDeviceContextMapsLogicalToDevicePoints) {
  CScrolledView view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, L"View", WS_POPUP, 60, 60, 200, 150, nullptr, nullptr));
  CWnd* pWnd = &view;
  ASSERT_TRUE(pWnd->IsKindOf(RUNTIME_CLASS(CView)));
  CClientDC dc(pWnd);
  static_cast<CView*>(pWnd)->OnPrepareDC(&dc);
  CRect rc(40, 30, 60, 70);
  dc.LPtoDP(&rc);
  EXPECT_EQ(CRect(10, 10, 30, 50), rc);
  // A plain window is no view.
  CWnd plain;
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CView)));
  view.DestroyWindow();
}

}  // namespace
