#pragma once
// Real mouse input through the system's input queue (SendInput), as a person's mouse gives it:
// the mouse hooks see it, unlike posted messages.

#include <windows.h>

namespace testsupport {

// Moves the cursor to ptScreen, lets the move arrive, then presses and releases the left
// button there. The caller pumps messages for the click to arrive.
void LeftClickAt(POINT ptScreen);

}  // namespace testsupport
