#pragma once
// Whether a picture shows a ruler's label where the ruler puts it: the test draws the same text
// itself at that spot on a white canvas and the two pictures must agree over the text's box.

#include <gtest/gtest.h>

#include <functional>

#include "testsupport/DibCanvas.h"

namespace rulertest {

constexpr COLORREF kPaper = RGB(255, 255, 255);

// Pixels of the ruler's own lines and ticks, which may cross a label's box.
using PixelFilter = std::function<bool(int x, int y)>;

// A vertical ruler through x from y0 (its line, and its ticks every 5 pixels from y0).
PixelFilter VerticalRulerAt(int x, int y0);
// A horizontal ruler through y from x0.
PixelFilter HorizontalRulerAt(int y, int x0);

// Success when `drawn` (white where nothing was drawn) shows strText as TextOut draws it at
// (x, y) in crColor with a transparent background, outside the pixels `ruler` names.
::testing::AssertionResult ShowsLabel(testsupport::DibCanvas& drawn, int x, int y, const CString& strText,
                                      COLORREF crColor, const PixelFilter& ruler);

}  // namespace rulertest
