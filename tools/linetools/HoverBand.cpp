/*
 * Keeps the strokes of the band now on the screen as a callable, so that erasing replays them once
 * and then drops them. Show does not erase an earlier band, so Move or Erase has to come first.
 */
#include "linetools/HoverBand.h"

#include <utility>
#include <vector>

#include "linetools/MeasuringTools.h"

namespace linetools {

void CHoverBand::Erase(CDC* pDC) {
  if (m_shown && pDC != nullptr) m_shown(pDC);
  m_shown = nullptr;
}

void CHoverBand::Show(CDC* pDC, Strokes strokes) {
  if (pDC == nullptr || !strokes) {
    m_shown = nullptr;
    return;
  }
  strokes(pDC);
  m_shown = std::move(strokes);
}

void CHoverBand::Show(CDC* pDC, CPoint from, CPoint to) { Show(pDC, &from, 1, to); }

void CHoverBand::Show(CDC* pDC, const CPoint* from, int count, CPoint to) {
  if (from == nullptr || count <= 0) {
    Show(pDC, Strokes());
    return;
  }
  // The ends are copied because the remembered strokes outlive this call and the caller's array.
  std::vector<CPoint> ends(from, from + count);
  Show(pDC, [ends = std::move(ends), to](CDC* pTarget) {
    for (const CPoint& end : ends) DrawLineBand(pTarget, end, to);
  });
}

void CHoverBand::Forget() { m_shown = nullptr; }

void CHoverBand::Move(CDC* pDC, int nFlag) {
  if (nFlag != 0) {
    Forget();
  } else {
    Erase(pDC);
  }
}

}  // namespace linetools
