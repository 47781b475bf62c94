#pragma once
// What a person would see of a dialog: a picture of it as it stands on the screen, kept for
// people to look at, the controls whose text does not fit them or that stand outside it, and
// caption characters drawn as boxes.

#include <framework/framework.h>

#include <string>
#include <vector>

namespace testsupport {

// Writes the window as it is on the screen to "screenshots\<name>.png" beside the test program
// (the build tree), taken by the X display's own capture program under Wine, else
// "screenshots\<name>.bmp" read through the screen; the path written, or an empty text.
std::wstring SaveWindowPicture(HWND hWnd, const wchar_t* name);

// One line per control of the dialog that reaches outside its client area, or whose text, in
// the control's own font, is wider than the control (one-line texts; buttons keep a margin) or,
// for a static text at least two lines high or a multi-line button, takes more lines than it
// has room for.
// The lines are UTF-8, for a test's failure message.
std::vector<std::string> ControlsThatDoNotFit(HWND hDialog);

// One line (UTF-8) per character of the window's caption that the caption font, with the fonts
// linked to it, draws as the missing-glyph box.
std::vector<std::string> CaptionCharactersNotDrawn(HWND hWindow);

}  // namespace testsupport
