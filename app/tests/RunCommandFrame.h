#pragma once
// Larkspire's frame as the run command shows it, found from another process.

#include <windows.h>

namespace larkspire_test {

// A visible top-level window captioned "Larkspire..." with an MDI client; NULL when none.
HWND FindLarkspireFrame();

}  // namespace larkspire_test
