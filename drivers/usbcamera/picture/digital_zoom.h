#pragma once
// The digital zoom: the picture enlarged by its margins, then the window at the pan offsets
// copied back.
#include <cstddef>
#include <cstdint>
#include <span>

namespace usbcamera::picture {

// The largest margins: zoom factor 100 gives 3 x 100 + 6 and 3 x 100; face tracking stays below.
constexpr int kMaxZoomMarginH = 306;
constexpr int kMaxZoomMarginV = 300;

// The work buffer the enlarged picture needs at the largest margins: rows of w + dx + 1 pixels,
// h + dy + 1 of them (2,218,821 bytes for the 640 window, 1,017,621 for 320).
constexpr std::size_t ZoomWorkBytes(int width, int height) {
  return static_cast<std::size_t>(width + kMaxZoomMarginH + 1) * static_cast<std::size_t>(height + kMaxZoomMarginV + 1) * 3;
}

struct ZoomWindow {
  int marginH = 0;  // dx
  int marginV = 0;  // dy
  int panX = 0;     // positive: the window moves right
  int panY = 0;     // positive: the window moves towards the bottom
};

// Enlarges the width x height RGB24 picture by nearest neighbour to (w + dx) x (h + dy) in `work`
// and copies the w x h window at column dx / 2 + X and stored row dy / 2 - Y back. Nothing
// happens while both margins are 0, for margins outside 0..306 and 0..300, or when `work` is
// smaller than ZoomWorkBytes. The pan offsets are held to half the margins, so the window never
// leaves the enlarged picture.
void ApplyDigitalZoom(std::uint8_t* rgb, int width, int height, ZoomWindow zoom, std::span<std::uint8_t> work);

}  // namespace usbcamera::picture
