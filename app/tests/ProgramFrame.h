#pragma once
// The program's document templates and main frame, made as the program makes them at its start,
// for tests that open video and image documents in the real main frame.

#include <framework/framework.h>

class CMainFrame;
class CVideoApp;

namespace larkspire_test {

struct ProgramFrame {
  CMultiDocTemplate* pVideoTemplate = nullptr;
  CMultiDocTemplate* pImageTemplate = nullptr;
  CMainFrame* pFrame = nullptr;
  HWND hFrame = nullptr;
};

// The video and image templates added to the application, and the main frame loaded, made the
// application's main window and shown at rcFrame. FALSE when the frame could not be loaded.
BOOL MakeProgramFrame(CVideoApp& app, const CRect& rcFrame, ProgramFrame& frame);

}  // namespace larkspire_test
