// A ruler label compared with the same text drawn by the test.
#include "RulerLabels.h"

#include <cstdlib>

namespace rulertest {

namespace {
constexpr int kTickSpacing = 5;
constexpr int kLongTickHalf = 10;
}  // namespace

PixelFilter VerticalRulerAt(int x, int y0) {
  return [x, y0](int px, int py) {
    // Ticks run on both ways without end, as a negative multiple of 5 also leaves remainder 0:
    // with y0 = 10, rows 5, 10 and 15 are left out from x - 10 to x + 10.
    return px == x || ((py - y0) % kTickSpacing == 0 && std::abs(px - x) <= kLongTickHalf);
  };
}

PixelFilter HorizontalRulerAt(int y, int x0) {
  return [y, x0](int px, int py) {
    return py == y || ((px - x0) % kTickSpacing == 0 && std::abs(py - y) <= kLongTickHalf);
  };
}

::testing::AssertionResult ShowsLabel(testsupport::DibCanvas& drawn, int x, int y, const CString& strText,
                                      COLORREF crColor, const PixelFilter& ruler) {
  testsupport::DibCanvas expected(drawn.Width(), drawn.Height(), kPaper);
  CDC* pDC = expected.Dc();
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(crColor);
  pDC->TextOut(x, y, strText);
  const CSize extent = pDC->GetTextExtent(strText);
  ::GdiFlush();
  int nInk = 0;
  for (int py = y; py < y + extent.cy && py < drawn.Height(); ++py) {
    for (int px = x; px < x + extent.cx && px < drawn.Width(); ++px) {
      // The loop bounds cut the box at the right and bottom edges; a label starting left of or
      // above the canvas is cut here.
      if (px < 0 || py < 0 || ruler(px, py)) continue;
      if (expected.Pixel(px, py) != drawn.Pixel(px, py)) {
        return ::testing::AssertionFailure() << "the picture differs from \"" << AfxWideToNarrow(strText, strText.GetLength()) << "\" at ("
                                             << x << ", " << y << ") in pixel (" << px << ", " << py << ")";
      }
      if (expected.At(px, py) != kPaper) ++nInk;
    }
  }
  // Two blank boxes agree pixel for pixel, so an empty string, or a label wholly off the canvas or
  // under the ruler, must fail here.
  if (nInk == 0) return ::testing::AssertionFailure() << "the text left no ink to compare";
  return ::testing::AssertionSuccess();
}

}  // namespace rulertest
