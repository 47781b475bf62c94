#pragma once
// The effects on the RGB24 picture (effect indices 5..17): edges, tint and the single-channel
// pictures.
#include <cstdint>
#include <span>

namespace usbcamera::picture {

// Effect `index` on a width x height RGB24 picture (B, G, R; bottom row first); indices outside
// 5..9 change nothing. The edges read a copy of the picture in `work` (at least the picture's
// size) and are skipped without it.
void ApplyRgbEffect(std::uint8_t* rgb, int width, int height, int index, std::span<std::uint8_t> work);

}  // namespace usbcamera::picture
