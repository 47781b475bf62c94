#pragma once
// The rubber band a multi-click tool shows while the button is up. What is on the screen is
// remembered as the strokes that drew it, so that it is erased exactly when it is there: a
// band drawn under R2_NOT and "erased" when it is not on the screen would stay as a stray one.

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
  // Draws `strokes` (empty: no band) and remembers them as the band on the screen.
  void Show(CDC* pDC, Strokes strokes);
  // The host has repainted the picture, or the figure starts afresh: no band is on it.
  void Forget();

 private:
  Strokes m_shown;
};

}  // namespace linetools
