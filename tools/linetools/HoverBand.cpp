#include "linetools/HoverBand.h"

#include <utility>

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

void CHoverBand::Forget() { m_shown = nullptr; }

}  // namespace linetools
