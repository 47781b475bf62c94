#include "linetools/RubberBand.h"

#include <algorithm>

#include "linetools/MeasuringTools.h"

void CRubberBand::Erase(CDC* pDC) {
  for (int i = 0; i < m_nLines; ++i) linetools::DrawLineBand(pDC, m_from[i], m_to[i]);
  m_nLines = 0;
}

void CRubberBand::Show(CDC* pDC, const CPoint* from, int count, CPoint to) {
  // Without a device context nothing reaches the screen, so there is nothing to erase later.
  m_nLines = pDC != nullptr ? std::clamp(count, 0, kMaxLines) : 0;
  for (int i = 0; i < m_nLines; ++i) {
    m_from[i] = from[i];
    m_to[i] = to;
    linetools::DrawLineBand(pDC, m_from[i], m_to[i]);
  }
}
