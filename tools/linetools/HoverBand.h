#pragma once
// The rubber band a tool shows between clicks or while dragging. What is on the screen is
// remembered as the strokes that drew it, so that it is erased exactly when it is there and
// exactly as it was drawn, also after the anchor has moved: a band drawn under R2_NOT and
// "erased" when it is not on the screen would stay as a stray one.

#include <framework/framework.h>

#include <functional>

namespace linetools {

class CHoverBand {
 public:
  // Draws a band under R2_NOT on the device context it is given; a second call on the same
  // picture removes it again.
  using Strokes = std::function<void(CDC*)>;

  // Erases the band on the screen, if there is one.
  void Erase(CDC* pDC);
  // Draws `strokes` (empty: no band) and remembers them as the band on the screen. Without a
  // device context nothing reaches the screen, so nothing is remembered.
  void Show(CDC* pDC, Strokes strokes);
  // Draws the straight line from `from` to `to`.
  void Show(CDC* pDC, CPoint from, CPoint to);
  // Draws lines from each of `from[0..count)` to `to`.
  void Show(CDC* pDC, const CPoint* from, int count, CPoint to);
  // The host has repainted the picture, or the figure starts afresh: no band is on it.
  void Forget();
  // A mouse move for a band that follows the mouse: nFlag nonzero means the host repainted
  // (the band is gone); otherwise the band on the screen is erased first.
  void Move(CDC* pDC, int nFlag);

 private:
  Strokes m_shown;
};

}  // namespace linetools
