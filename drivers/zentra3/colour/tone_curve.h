#pragma once
// The 256-step tone curve of contrast, brightness and gamma that the gamma upload and the gamma
// curve request use.
#include <array>
#include <cstdint>

namespace zentrax::colour {

using ToneCurve = std::array<std::uint8_t, 256>;

// Contrast and brightness are taken within 0..99, gamma within 10..30.
ToneCurve CalculateCBG(int contrast, int brightness, int gamma);

}  // namespace zentrax::colour
