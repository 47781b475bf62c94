#pragma once
// The scriptable capture driver of the tests: its frame size, dialogs and failures are set by
// the test, which reads back what the capture window asked of it.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

struct ScriptDriverSetup {
  bool noDevice = false;       // OpenCaptureDriver finds nothing
  int width = 160, height = 120;
  bool hasSource = true, hasFormat = true, hasDisplay = false;
  bool confirmDialogs = true;  // the dialogs end with OK
  int sizeAfterSource[2] = {0, 0};  // a confirmed source dialog switches to this size (0: keeps)
  int sizeAfterFormat[2] = {0, 0};
  int failAfterFrames = -1;    // Grab fails once this many frames were delivered (-1: never)
};

struct ScriptDriverLog {
  char dialogs[16];            // 'S', 'F', 'D' in the order shown
  int dialogCount;
  HWND lastDialogParent;
  int framesDelivered;
  int opened, released;
};

// Pixel (x, y) of frame n, y counted from the top, as blue, green, red.
inline void ScriptFramePixel(int n, int x, int y, std::uint8_t bgr[3]) {
  bgr[0] = static_cast<std::uint8_t>(x * 3 + n);
  bgr[1] = static_cast<std::uint8_t>(y * 2);
  bgr[2] = static_cast<std::uint8_t>(n * 16 + (x / 16) * 8);
}

// The number of the frame these bytes hold, or -1 when they are no frame of the script driver.
inline int ScriptFrameNumber(const std::uint8_t* bits, std::size_t size, int width, int height) {
  const int stride = (width * 3 + 3) & ~3;
  if (size != static_cast<std::size_t>(stride) * height) return -1;
  const int n = static_cast<std::uint8_t>(bits[static_cast<std::size_t>(height - 1) * stride + 0]);
  for (int candidate = n; candidate < 4096; candidate += 256) {
    bool all = true;
    for (int y = 0; y < height && all; y += 7)
      for (int x = 0; x < width && all; x += 5) {
        std::uint8_t bgr[3];
        ScriptFramePixel(candidate, x, y, bgr);
        all = std::memcmp(bits + static_cast<std::size_t>(height - 1 - y) * stride + 3 * x, bgr, 3) == 0;
      }
    if (all) return candidate;
  }
  return -1;
}

extern "C" {
typedef void (*ScriptDriverSetFn)(const ScriptDriverSetup*);
typedef void (*ScriptDriverReadLogFn)(ScriptDriverLog*);
}
