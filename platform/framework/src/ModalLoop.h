#pragma once
// The message loop of a modal window (a dialog, a property sheet): it runs while keepRunning()
// holds, each message offered to AfxPreTranslateMessage first (a dialog takes its keys). A
// WM_QUIT ends it and is posted again, so that the outer loop sees the quit too.

#include "framework/Wnd.h"

template <class TKeepRunning>
void RunModalMessageLoop(TKeepRunning keepRunning) {
  MSG msg;
  while (keepRunning()) {
    const BOOL bResult = ::GetMessageW(&msg, nullptr, 0, 0);
    if (bResult == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (bResult < 0) break;
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
  }
}
