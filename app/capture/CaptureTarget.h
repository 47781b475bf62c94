#pragma once
// The GUI side of the capture pipe: the main frame's window receives the requests and, when it
// is destroyed, stops the pipe from sending any more.

#include <framework/framework.h>

#include <functional>

class CCapturePipe;

// Makes hFrame the pipe's target: each request runs onRequest on the frame's thread, and the
// pipe's target is cleared as the window is destroyed. FALSE when the window cannot be hooked.
BOOL AttachCaptureTarget(HWND hFrame, CCapturePipe* pPipe, std::function<void()> onRequest);

// One request on the GUI thread: the Capture command to the first view of the first document
// of the video template (the earliest opened of those still open); nothing without one.
void SendCaptureToFirstVideoView(CDocTemplate* pVideoTemplate);
