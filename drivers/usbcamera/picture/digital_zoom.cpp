/*
 * Enlarges the picture into the work buffer, then copies a window of the original size back over
 * it. The source is read in full before the first row is overwritten, so the zoom can work in
 * place. Arguments that fail the checks leave the picture as it was.
 */
#include "drivers/usbcamera/picture/digital_zoom.h"

#include <algorithm>
#include <cstring>

namespace usbcamera::picture {

void ApplyDigitalZoom(std::uint8_t* rgb, int width, int height, ZoomWindow zoom, std::span<std::uint8_t> work) {
  const int dx = zoom.marginH, dy = zoom.marginV;
  if (dx == 0 && dy == 0) return;
  if (dx < 0 || dy < 0 || dx > kMaxZoomMarginH || dy > kMaxZoomMarginV) return;
  if (work.size() < ZoomWorkBytes(width, height)) return;
  const int enlargedWidth = width + dx, enlargedHeight = height + dy;
  const std::size_t stride = static_cast<std::size_t>(enlargedWidth + 1) * 3;
  // Source positions in 1/1024 pixel steps; the last position stays below the source's size.
  const std::uint32_t stepX = static_cast<std::uint32_t>(width) * 1024 / enlargedWidth;
  // Rounding the step down keeps the last row inside: 480 rows enlarged to 704 give step 698, and
  // 703 x 698 >> 10 is 479.
  const std::uint32_t stepY = static_cast<std::uint32_t>(height) * 1024 / enlargedHeight;
  for (int row = 0; row < enlargedHeight; ++row) {
    const std::uint8_t* in = rgb + static_cast<std::size_t>((row * stepY) >> 10) * width * 3;
    std::uint8_t* out = work.data() + row * stride;
    std::uint32_t position = 0;
    for (int x = 0; x < enlargedWidth; ++x, position += stepX, out += 3) {
      std::memcpy(out, in + (position >> 10) * 3, 3);
    }
  }
  // With dx 224 and panX 30 the window starts at column 112 + 30 = 142.
  const int left = dx / 2 + std::clamp(zoom.panX, -(dx / 2), dx / 2);
  const int bottom = dy / 2 - std::clamp(zoom.panY, -(dy / 2), dy / 2);
  for (int row = 0; row < height; ++row) {
    std::memcpy(rgb + static_cast<std::size_t>(row) * width * 3, work.data() + (bottom + row) * stride + left * 3,
                static_cast<std::size_t>(width) * 3);
  }
}

}  // namespace usbcamera::picture
