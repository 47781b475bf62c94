// The preview's place: formats narrower than 320 pixels are shown at their own size, centred in
// the 320 x 240 area; 352-wide ones squeezed to 293 x 240; wider ones scaled to 320 x 240.
#include "stillcapture/twainui/PreviewLayout.h"

namespace twinora {

namespace {

RECT Box(int x, int y, int width, int height) { return RECT{x, y, x + width, y + height}; }

std::wstring SizeText(int width, int height) { return std::to_wstring(width) + L" x " + std::to_wstring(height); }

}  // namespace

PreviewLayout LayoutFor(int width, int height) {
  PreviewLayout layout;
  layout.imageSize = SizeText(width, height);
  if (width < 320) {
    layout.window = Box((320 - width) / 2 + 16, (240 - height) / 2 + 44, width, height);
  } else if (width == 352) {
    layout.window = Box(30, 44, 293, 240);
  } else {
    layout.window = Box(16, 44, 320, 240);
  }
  if (width <= 320) {
    layout.frame = Box((320 - width) / 2 + 12, (240 - height) / 2 + 40, width + 8, height + 8);
  } else if (width == 352) {
    layout.frame = Box(26, 40, 301, 248);
  } else {
    layout.frame = Box(12, 40, 328, 248);
  }
  if (width == 352) {
    layout.previewSize = SizeText(293, 240);
  } else if (width >= 320) {
    layout.previewSize = SizeText(320, 240);
  } else {
    layout.previewSize = layout.imageSize;
  }
  return layout;
}

}  // namespace twinora
