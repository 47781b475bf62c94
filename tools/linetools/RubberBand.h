#pragma once
// A rubber band that knows whether it is on screen: the straight lines it last drew under
// R2_NOT, so that erasing draws exactly those again, and only while they are still there.

#include <framework/framework.h>

class CRubberBand {
 public:
  // Erases the band when it is on screen (drawing it once more restores the picture).
  void Erase(CDC* pDC);
  // The host has repainted the window: nothing of the band is left to erase.
  void Forget() { m_nLines = 0; }
  // Draws lines from each of `from[0..count)` to `to` and remembers them as on screen.
  void Show(CDC* pDC, const CPoint* from, int count, CPoint to);
  // Draws the one line from `from` to `to` and remembers it.
  void Show(CDC* pDC, CPoint from, CPoint to) { Show(pDC, &from, 1, to); }
  bool IsShown() const { return m_nLines > 0; }

  // A mouse move for a band that follows the mouse: nFlag nonzero means the host repainted
  // (the band is gone); otherwise the band on screen is erased first.
  void Move(CDC* pDC, int nFlag) {
    if (nFlag != 0)
      Forget();
    else
      Erase(pDC);
  }

 private:
  static constexpr int kMaxLines = 2;
  CPoint m_from[kMaxLines];
  CPoint m_to[kMaxLines];
  int m_nLines = 0;
};
