// GDI objects and CDC drawing, checked pixel by pixel on a 32-bit DIB section.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "test_resources.h"

namespace {

// A memory device context with a white 64 x 64 32-bit picture selected.
class CanvasTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = 64;
    info.bmiHeader.biHeight = -64;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = nullptr;
    // Attach makes m_bitmap the owner of the DIB section, which is then deleted along with it.
    ASSERT_TRUE(m_bitmap.Attach(::CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &pBits, nullptr, 0)));
    // The previous bitmap is kept for TearDown: GDI does not delete a bitmap while it is selected
    // in a device context.
    m_pOldBitmap = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, 64, 64, kWhite);
  }
  void TearDown() override {
    m_dc.SelectObject(m_pOldBitmap);
    // m_pOldBitmap is a temporary wrapper, so it is released after its last use above.
    AfxDeleteTempObjects();
  }
  // Counts exact matches over all 64 x 64 pixels; each comparison adds 0 or 1.
  int CountPixels(COLORREF crColor) {
    int n = 0;
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) n += m_dc.GetPixel(x, y) == crColor;
    }
    return n;
  }

  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  static constexpr COLORREF kRed = RGB(255, 0, 0);
  static constexpr COLORREF kBlue = RGB(0, 0, 255);
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOldBitmap = nullptr;
};

TEST_F(CanvasTest, FillsAndReadsPixels) {
  m_dc.FillSolidRect(CRect(10, 10, 20, 15), kRed);
  EXPECT_EQ(kRed, m_dc.GetBkColor());  // FillSolidRect leaves its colour as the background
  EXPECT_EQ(kRed, m_dc.GetPixel(10, 10));
  EXPECT_EQ(kRed, m_dc.GetPixel(19, 14));
  // The right and bottom edges are not part of a rectangle: x runs from 10 to 19 and y from 10 to
  // 14, which makes the 50 pixels below.
  EXPECT_EQ(kWhite, m_dc.GetPixel(20, 14));
  EXPECT_EQ(50, CountPixels(kRed));
  EXPECT_EQ(kBlue, m_dc.SetPixel(CPoint(1, 2), kBlue));
  EXPECT_EQ(kBlue, m_dc.GetPixel(1, 2));
  CBrush brush(kBlue);
  m_dc.FillRect(CRect(30, 30, 32, 32), &brush);
  // The 2 x 2 square and the single pixel set before it.
  EXPECT_EQ(5, CountPixels(kBlue));
}

TEST_F(CanvasTest, DrawsLinesAndFiguresWithSelectedPens) {
  CPen pen(PS_SOLID, 1, kRed);
  CPen* pOldPen = m_dc.SelectObject(&pen);
  ASSERT_NE(nullptr, pOldPen);
  EXPECT_EQ(CPoint(0, 0), m_dc.MoveTo(5, 5));
  EXPECT_TRUE(m_dc.LineTo(15, 5));
  EXPECT_EQ(CPoint(15, 5), m_dc.GetCurrentPosition());
  // x from 5 to 14.
  EXPECT_EQ(10, CountPixels(kRed));  // the end point is not drawn
  const POINT polyline[] = {{0, 40}, {10, 40}, {10, 50}};
  EXPECT_TRUE(m_dc.Polyline(polyline, 3));
  // On the second segment, which goes down from (10, 40).
  EXPECT_EQ(kRed, m_dc.GetPixel(10, 45));

  CBrush brush(kBlue);
  CBrush* pOldBrush = m_dc.SelectObject(&brush);
  EXPECT_TRUE(m_dc.Rectangle(CRect(20, 20, 30, 30)));
  EXPECT_EQ(kRed, m_dc.GetPixel(20, 20));   // the outline
  EXPECT_EQ(kBlue, m_dc.GetPixel(25, 25));  // the inside
  EXPECT_EQ(kWhite, m_dc.GetPixel(30, 30));
  EXPECT_TRUE(m_dc.Ellipse(40, 40, 60, 60));
  EXPECT_EQ(kBlue, m_dc.GetPixel(50, 50));
  EXPECT_EQ(kWhite, m_dc.GetPixel(41, 41));  // outside the ellipse's curve
  const POINT triangle[] = {{40, 2}, {60, 2}, {50, 12}};
  EXPECT_TRUE(m_dc.Polygon(triangle, 3));
  EXPECT_EQ(kBlue, m_dc.GetPixel(50, 5));
  // The old objects go back before brush and pen are destroyed, as GDI objects must not be deleted
  // while selected.
  m_dc.SelectObject(pOldBrush);
  m_dc.SelectObject(pOldPen);
}

TEST_F(CanvasTest, DrawsArcs) {
  CPen pen(PS_SOLID, 1, kRed);
  CPen* pOldPen = m_dc.SelectObject(&pen);
  // The upper half of a circle (counter-clockwise from the right to the left end).
  EXPECT_TRUE(m_dc.Arc(CRect(10, 10, 50, 50), CPoint(50, 30), CPoint(10, 30)));
  // The half circle spans about 40 columns and is steep at both ends, so it needs more pixels than
  // columns. The exact number is left open.
  EXPECT_GT(CountPixels(kRed), 40);
  int nBelow = 0;
  // The centre is at row 30; starting at 33 leaves room for rounding at the arc's ends.
  for (int y = 33; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) nBelow += m_dc.GetPixel(x, y) == kRed;
  }
  EXPECT_EQ(0, nBelow);
  m_dc.SelectObject(pOldPen);
}

TEST_F(CanvasTest, RubberBandsWithR2NotRestoreThePicture) {
  m_dc.FillSolidRect(CRect(0, 0, 32, 64), kBlue);
  // SetROP2 returns the previous mode, here the default.
  EXPECT_EQ(R2_COPYPEN, m_dc.SetROP2(R2_NOT));
  EXPECT_EQ(R2_NOT, m_dc.GetROP2());
  CPen pen(PS_SOLID, 1, kRed);
  CPen* pOldPen = m_dc.SelectObject(&pen);
  // R2_NOT inverts what is on the canvas and ignores the pen's red. The first pass turns blue (0,
  // 0, 255) into (255, 255, 0) and white into black; the second inverts the same pixels back.
  for (int nPass = 0; nPass < 2; ++nPass) {
    m_dc.MoveTo(0, 20);
    m_dc.LineTo(64, 20);
    if (nPass == 0) {
      EXPECT_EQ(RGB(255, 255, 0), m_dc.GetPixel(10, 20));  // not blue
      EXPECT_EQ(RGB(0, 0, 0), m_dc.GetPixel(40, 20));      // not white
    }
  }
  EXPECT_EQ(kBlue, m_dc.GetPixel(10, 20));
  EXPECT_EQ(kWhite, m_dc.GetPixel(40, 20));
  m_dc.SelectObject(pOldPen);
}

TEST_F(CanvasTest, WritesAndMeasuresText) {
  CFont font;
  // The size is in tenths of a point, so 120 is 12 points.
  ASSERT_TRUE(font.CreatePointFont(120, L"Tahoma", &m_dc));
  CFont* pOldFont = m_dc.SelectObject(&font);
  const CSize size = m_dc.GetTextExtent(CString(L"Width 1.000"));
  // The limits are loose because the exact size depends on the fonts and resolution of the
  // machine.
  EXPECT_GT(size.cx, 20);
  EXPECT_GT(size.cy, 8);
  EXPECT_LT(m_dc.GetTextExtent(L"W", 1).cx, size.cx);
  m_dc.SetTextColor(kRed);
  EXPECT_EQ(OPAQUE, m_dc.SetBkMode(TRANSPARENT));
  EXPECT_EQ(TRANSPARENT, m_dc.GetBkMode());
  EXPECT_TRUE(m_dc.TextOut(2, 2, CString(L"Hi")));
  // Smoothed edges blend with the white and are not pure red, so a small minimum is enough.
  EXPECT_GT(CountPixels(kRed), 5);
  EXPECT_EQ(kRed, m_dc.GetTextColor());
  m_dc.SelectObject(pOldFont);
}

TEST_F(CanvasTest, CopiesAndStretchesBlocks) {
  CDC source;
  ASSERT_TRUE(source.CreateCompatibleDC(&m_dc));
  CBitmap picture;
  // Compatible with m_dc and not with source: a new memory device context holds a 1 x 1 monochrome
  // bitmap, and a picture made to match it would lose the colours.
  ASSERT_TRUE(picture.CreateCompatibleBitmap(&m_dc, 4, 4));
  CBitmap* pOld = source.SelectObject(&picture);
  source.FillSolidRect(0, 0, 4, 4, kBlue);
  source.SetPixel(0, 0, kRed);
  EXPECT_TRUE(m_dc.BitBlt(10, 10, 4, 4, &source, 0, 0, SRCCOPY));
  EXPECT_EQ(kRed, m_dc.GetPixel(10, 10));
  EXPECT_EQ(kBlue, m_dc.GetPixel(13, 13));
  EXPECT_EQ(kWhite, m_dc.GetPixel(14, 14));
  // This mode repeats whole pixels without blending, so the enlarged copy contains exactly the two
  // original colours.
  m_dc.SetStretchBltMode(COLORONCOLOR);
  EXPECT_TRUE(m_dc.StretchBlt(20, 20, 8, 8, &source, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(kRed, m_dc.GetPixel(21, 21));  // the red pixel is 2 x 2 now
  EXPECT_EQ(kBlue, m_dc.GetPixel(22, 22));
  // The plain copy has 16 pixels less 1 red, the doubled one 64 less 4 red.
  EXPECT_EQ(15 + 60, CountPixels(kBlue));
  source.SelectObject(pOld);
}

TEST_F(CanvasTest, SelectObjectReturnsThePreviousObject) {
  CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 1, kBlue);
  CPen* pOriginal = m_dc.SelectObject(&red);
  ASSERT_NE(nullptr, pOriginal);
  EXPECT_NE(&red, pOriginal);  // the device context's own pen, as a temporary wrapper
  EXPECT_EQ(&red, m_dc.SelectObject(&blue));
  // Also leaves both local pens unselected before they are destroyed.
  EXPECT_EQ(&blue, m_dc.SelectObject(pOriginal));
  CGdiObject* pStock = m_dc.SelectStockObject(BLACK_PEN);
  ASSERT_NE(nullptr, pStock);
  // Handles are compared, since the same GDI pen may be wrapped by two different objects.
  EXPECT_EQ(pOriginal->m_hObject, pStock->m_hObject);
}

TEST(GdiObjects, CreateDescribeAndDeleteTheirHandles) {
  CPen pen(PS_DASH, 1, RGB(1, 2, 3));
  LOGPEN logPen = {};
  ASSERT_TRUE(pen.GetLogPen(&logPen));
  EXPECT_EQ(static_cast<UINT>(PS_DASH), logPen.lopnStyle);
  EXPECT_EQ(RGB(1, 2, 3), logPen.lopnColor);
  EXPECT_EQ(static_cast<UINT>(OBJ_PEN), pen.GetObjectType());
  // While the pen owns its handle, a lookup finds the object itself.
  EXPECT_EQ(&pen, CPen::FromHandle(pen));
  EXPECT_EQ(&pen, CGdiObject::FromHandle(pen.m_hObject));

  CBrush hatch(HS_CROSS, RGB(9, 9, 9));
  LOGBRUSH logBrush = {};
  ASSERT_TRUE(hatch.GetLogBrush(&logBrush));
  EXPECT_EQ(static_cast<UINT>(BS_HATCHED), logBrush.lbStyle);

  // From here hPen alone holds the GDI pen, and a lookup has to make a temporary wrapper.
  HPEN hPen = static_cast<HPEN>(pen.Detach());
  EXPECT_EQ(nullptr, pen.m_hObject);
  CPen* pTemporary = CPen::FromHandle(hPen);
  EXPECT_NE(&pen, pTemporary);
  EXPECT_EQ(hPen, pTemporary->m_hObject);
  // pTemporary must not be used after this.
  CGdiObject::DeleteTempMap();  // the temporary lets go without deleting the pen
  EXPECT_EQ(static_cast<DWORD>(OBJ_PEN), ::GetObjectType(hPen));
  CPen owner;
  ASSERT_TRUE(owner.Attach(hPen));
  EXPECT_TRUE(owner.DeleteObject());
  EXPECT_EQ(0u, ::GetObjectType(hPen));  // deleted
  // The first call left no handle, so there is nothing to delete.
  EXPECT_FALSE(owner.DeleteObject());
}

TEST(GdiObjects, BitmapsLoadFromTheCurrentResourceModule) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(IDB_HOST_BITMAP));
  BITMAP bm = {};
  ASSERT_TRUE(bitmap.GetBitmap(&bm));
  EXPECT_EQ(5, bm.bmWidth);
  EXPECT_EQ(3, bm.bmHeight);
  CBitmap missing;
  // The lookup covers the current resource module alone, so an id that belongs to another module
  // is not found.
  EXPECT_FALSE(missing.LoadBitmap(IDB_CHECKED));  // the library's, not the host's
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, L"Tahoma"));
  LOGFONTW logFont = {};
  ASSERT_TRUE(font.GetLogFont(&logFont));
  // A negative height gives the character height rather than the cell height, which is how a point
  // size is expressed.
  EXPECT_LT(logFont.lfHeight, 0);
  EXPECT_STREQ(L"Tahoma", logFont.lfFaceName);
}

}  // namespace
