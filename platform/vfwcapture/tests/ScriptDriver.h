#pragma once
// The scriptable capture driver of the tests: its frame size, dialogs and failures are set by
// the test, which reads back what the capture window asked of it.
#include <windows.h>

#include <cstdint>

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

extern "C" {
typedef void (*ScriptDriverSetFn)(const ScriptDriverSetup*);
typedef void (*ScriptDriverReadLogFn)(ScriptDriverLog*);
}
