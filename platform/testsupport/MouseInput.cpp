// Real left clicks through the system's input queue.
#include "testsupport/MouseInput.h"

#include "testsupport/DialogDriver.h"

namespace testsupport {

void LeftClickAt(POINT ptScreen) {
  ::SetCursorPos(ptScreen.x, ptScreen.y);
  PumpMessages(30);
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace testsupport
