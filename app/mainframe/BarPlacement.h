#pragma once
// Where the main frame floats its three floating bars: the result and image-folder bars left of
// the side bar, the image-width bar above the status bar. The frame applies it at creation and
// again after every WM_SIZE and WM_MOVE.
#include <framework/framework.h>

enum class BarPlacementTime { kCreation, kSizeOrMove };

struct FloatingBarPlaces {
  CPoint ptResult;  // top left of the result bar's floating window, screen coordinates
  CPoint ptImage;   // of the image-folder bar's (the same place as the result bar)
  CPoint ptAppend;  // of the image-width bar's
};

// rcSideBar and rcStatusBar are the window rectangles of side bar 102 and the status bar; the
// sizes are the client sizes of the bars to float.
FloatingBarPlaces PlaceFloatingBars(const CRect& rcSideBar, const CRect& rcStatusBar, CSize szResult,
                                    CSize szImage, CSize szAppend, BarPlacementTime when);
