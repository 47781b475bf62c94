/*
 * Computes the floating bars' corners by plain arithmetic on rectangles and sizes, moving no
 * window.
 */
#include "app/mainframe/BarPlacement.h"

FloatingBarPlaces PlaceFloatingBars(const CRect& rcSideBar, const CRect& rcStatusBar, CSize szResult,
                                    CSize szImage, CSize szAppend, BarPlacementTime when) {
  const int top = rcSideBar.top + (when == BarPlacementTime::kSizeOrMove ? 1 : 0);
  FloatingBarPlaces places;
  // A side bar at left 1000 and a result bar 200 wide give x = 793.
  places.ptResult = CPoint(rcSideBar.left - szResult.cx - 7, top);
  places.ptImage = CPoint(rcSideBar.left - szImage.cx - 7, top);
  places.ptAppend = CPoint(rcStatusBar.left + 3, rcStatusBar.top - szAppend.cy - 25);
  return places;
}
