// One calibrated ruler along a vertical or horizontal segment.
#include "app/ruler/DrawScale.h"

namespace {

// Compared with the squared length, which saves a square root; exactly 20 pixels gives 400 and
// still passes.
constexpr int kMinLengthSquared = 20 * 20;
constexpr int kEndMarkHalf = 15;
constexpr int kShortTickHalf = 5;
constexpr int kLongTickHalf = 10;
constexpr int kTicksPerLabel = 10;
// Where a label stands relative to its tick.
constexpr int kVerticalLabelLeft = 60;
constexpr int kVerticalLabelUp = 8;
constexpr int kHorizontalLabelLeft = 15;
constexpr int kHorizontalLabelDown = 13;

CString ScaleLabel(double dValue) {
  CString strLabel;
  strLabel.Format(L"%.2f", dValue);
  return strLabel;
}

void Segment(CDC* pDC, int x1, int y1, int x2, int y2) {
  pDC->MoveTo(x1, y1);
  pDC->LineTo(x2, y2);
}

}  // namespace

BOOL DrawScale(COLORREF crColor, CPoint pt1, CPoint pt2, double dStep, double dUnitPerStep, CDC* pDC) {
  // Written as a negated test so that a NaN step is refused too. A step of at least one pixel also
  // makes the tick loop below reach the far end.
  if (pDC == nullptr || !(dStep >= 1.0)) return FALSE;
  // Widened before subtracting, so that points far apart overflow neither the differences nor
  // their squares.
  const long long dx = static_cast<long long>(pt1.x) - pt2.x;
  const long long dy = static_cast<long long>(pt1.y) - pt2.y;
  if (dx * dx + dy * dy < kMinLengthSquared) return FALSE;
  const bool bVertical = pt1.x == pt2.x;
  // Still ahead of any change to the device context, so a refused segment leaves it as it was.
  if (!bVertical && pt1.y != pt2.y) return FALSE;

  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(crColor);
  CPen pen(PS_SOLID, 1, crColor);
  CPen* pOldPen = pDC->SelectObject(&pen);

  Segment(pDC, pt1.x, pt1.y, pt2.x, pt2.y);
  if (bVertical) {
    Segment(pDC, pt1.x - kEndMarkHalf, pt1.y, pt1.x + kEndMarkHalf, pt1.y);
    Segment(pDC, pt1.x - kEndMarkHalf, pt2.y, pt1.x + kEndMarkHalf, pt2.y);
  } else {
    Segment(pDC, pt1.x, pt1.y - kEndMarkHalf, pt1.x, pt1.y + kEndMarkHalf);
    Segment(pDC, pt2.x, pt1.y - kEndMarkHalf, pt2.x, pt1.y + kEndMarkHalf);
  }

  // Ticks strictly between the ends, counted from pt1.
  const double dFrom = bVertical ? pt1.y : pt1.x;
  const double dTo = bVertical ? pt2.y : pt2.x;
  const double dDirection = dFrom < dTo ? 1.0 : -1.0;
  const double dLow = dFrom < dTo ? dFrom : dTo;
  const double dHigh = dFrom < dTo ? dTo : dFrom;
  for (long long k = 1;; ++k) {
    // Each position is worked out afresh from k, so rounding errors do not add up along the ruler.
    const double dPos = dFrom + static_cast<double>(k) * dDirection * dStep;
    // With pt1 at 100, pt2 at 200 and a step of 5, the last tick is k = 19 at 195; k = 20 gives
    // 200, where the end mark already stands.
    if (!(dPos > dLow && dPos < dHigh)) break;
    const int nPixel = static_cast<int>(dPos + 0.5);
    const bool bLong = k % kTicksPerLabel == 0;
    const int nHalf = bLong ? kLongTickHalf : kShortTickHalf;
    if (bVertical) {
      Segment(pDC, pt1.x - nHalf, nPixel, pt1.x + nHalf, nPixel);
      // Upwards is positive on the screen's downward axis.
      if (bLong) pDC->TextOut(pt1.x - kVerticalLabelLeft, static_cast<int>(dPos - kVerticalLabelUp),
                              ScaleLabel(-((dPos - dFrom) / dStep * dUnitPerStep)));
    } else {
      Segment(pDC, nPixel, pt1.y - nHalf, nPixel, pt1.y + nHalf);
      // Leftwards the value is negative: from 100 with a step of 5 worth 0.5, the tenth tick is at
      // 50 and reads -5.00.
      if (bLong) pDC->TextOut(static_cast<int>(dPos - kHorizontalLabelLeft), pt1.y + kHorizontalLabelDown,
                              ScaleLabel((dPos - dFrom) / dStep * dUnitPerStep));
    }
  }

  // The old pen must go back before the local one is destroyed, as GDI does not delete a pen that
  // is still selected.
  pDC->SelectObject(pOldPen);
  return TRUE;
}
