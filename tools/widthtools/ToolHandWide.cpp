/*
 * Adds to the inherited line tool only its drag band: the line itself and two guides whose length
 * follows the append value.
 */
#include "widthtools/ToolHandWide.h"

#include <algorithm>
#include <climits>

#include "drawing/DrawingPrimitives.h"
#include "linetools/MeasuringTools.h"
#include "widthtools/WidthToolStrings.h"

CToolHandWide::CToolHandWide() : CToolHandLine(IDS_WIDE_FALLBACK_NAME, {IDS_ROW_WIDTH}) {
  // Gives guides of 10 * 10 = 100 view pixels to each side until another value is set.
  m_nAppendValue = 10;
}

CToolHandWide::~CToolHandWide() = default;

int CToolHandWide::GuideLength() const {
  // The append value comes from the host: ten times it is held within the int range.
  return static_cast<int>(
      std::clamp<long long>(static_cast<long long>(m_nAppendValue) * 10, INT_MIN, INT_MAX));
}

void CToolHandWide::DrawBand(CDC* pDC) {
  if (pDC == nullptr) return;
  const HDC hdc = pDC->GetSafeHdc();
  const int length = GuideLength();
  // Swapping the ends moves the guide to the other end.
  drawing::OppPlumbLine(hdc, m_ptAnchor, m_ptMouse, length);
  drawing::OppPlumbLine(hdc, m_ptMouse, m_ptAnchor, length);
  linetools::DrawLineBand(pDC, m_ptAnchor, m_ptMouse);
}
