/*
 * Checks and draws what the measuring tools have in common. HasDimensionLine has to pass before
 * DrawDimensionLine is called, because the drawing indexes the record's arrays without testing
 * their sizes.
 */
#include "linetools/MeasuringTools.h"

#include <cmath>

#include "drawing/DrawingPrimitives.h"
#include "geometry/PlaneGeometry.h"

namespace linetools {

bool IsStorableValue(double value) { return std::isfinite(value); }

void DrawLineBand(CDC* pDC, CPoint anchor, CPoint mouse) {
  if (pDC == nullptr) return;
  drawing::OppLine(pDC->GetSafeHdc(), anchor, mouse, 0, TRUE);
}

bool HasDimensionLine(const CObjectResult& record) {
  return record.m_arrLines.GetSize() == 1 && record.m_arrColors.GetSize() >= 2 &&
         record.m_arrDescribe.GetSize() >= 2 && record.m_arrValues.GetSize() >= 1;
}

void DrawDimensionLine(CDC* pDC, const CObjectResult& record, CPoint start, CPoint end) {
  if (pDC == nullptr) return;
  CString label;
  // Row 1 is the unit row, after the mode row: a value of 12.5 with the unit um gives "12.500 um".
  label.Format(L"%.3f %s", record.m_arrValues[0], record.m_arrDescribe[1].strValue);
  const COLORREF crLine = record.m_arrColors[0];
  const COLORREF crMark = record.m_arrColors[1];
  drawing::AHLine(pDC->GetSafeHdc(), start, end, crLine, crMark, crMark,
                  std::wstring_view(label.GetString(), label.GetLength()), 0);
}

}  // namespace linetools
