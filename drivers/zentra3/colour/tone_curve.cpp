#include "drivers/zentra3/colour/tone_curve.h"

#include <algorithm>

#include "drivers/zentra3/colour/colour_constants.h"

namespace zentrax::colour {
namespace {

// Each run of equal steps becomes a straight line to the next step with another value, so the
// coarse lookup gives no flat stairs; a run that reaches the last step stays as it is.
void SmoothRuns(std::array<int, 256>& v) {
  const std::array<int, 256> original = v;
  int r = 0;
  while (r < 255) {
    int n = r + 1;
    while (n < 256 && original[n] == original[r]) ++n;
    if (n == 256) break;
    for (int j = 1; j < n - r; ++j) v[r + j] = original[r] + (original[n] - original[r]) * j / (n - r);
    r = n;
  }
}

}  // namespace

ToneCurve CalculateCBG(int contrast, int brightness, int gamma) {
  contrast = std::clamp(contrast, 0, 99);
  brightness = std::clamp(brightness, 0, 99);
  gamma = std::clamp(gamma, 10, 30);
  const long long k = 10'000'000 / (gamma * (brightness + 50));
  std::array<int, 256> v{};
  for (int i = 0; i < 256; ++i) {
    const long long t = k * Ln256()[i] / 10'000;
    std::size_t pair = Ln_A_Table.size() - 1;
    while (pair > 0 && Ln_A_Table[pair].key < t) --pair;
    const int o = Ln_A_Table[pair].output;
    v[i] = std::clamp(((contrast + 50) * o * 256 / 1000 + 50) / 100, 0, 255);
  }
  SmoothRuns(v);
  ToneCurve curve{};
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(v[i]);
  return curve;
}

}  // namespace zentrax::colour
