#pragma once
// Where the dialog puts the live preview and its frame, and the size texts it shows, for the
// capture format's width and height (pixels, dialog client coordinates).
#include <windows.h>

#include <string>

namespace twinora {

struct PreviewLayout {
  RECT window;  // the video window: left, top, right, bottom
  RECT frame;   // the group box around it
  std::wstring imageSize;    // "%d x %d" of the format
  std::wstring previewSize;  // what the preview shows of it
};

PreviewLayout LayoutFor(int width, int height);

}  // namespace twinora
