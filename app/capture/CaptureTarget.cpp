/*
 * Hooks the frame's window so that a pipe request, sent from the pipe thread, runs a callback on
 * the window's own thread. The hook owns a small record with the pipe and the callback from
 * AttachCaptureTarget until WM_NCDESTROY, when it clears the pipe's target and frees the record.
 */
#include "capture/CaptureTarget.h"

#include <commctrl.h>

#include "MainFrameResource.h"
#include "capture/CapturePipe.h"

namespace {

struct S_CaptureTarget {
  CCapturePipe* pPipe;
  std::function<void()> onRequest;
};

constexpr UINT_PTR kCaptureTargetSubclassId = 0x4C4B5350;  // one hook per frame

LRESULT CALLBACK CaptureTargetProc(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam, UINT_PTR nId,
                                   DWORD_PTR pData) {
  auto* pTarget = reinterpret_cast<S_CaptureTarget*>(pData);
  if (nMessage == kCaptureRequestMessage) {
    if (pTarget->onRequest) pTarget->onRequest();
    return 0;
  }
  if (nMessage == WM_NCDESTROY) {
    // From here on the handle may name another window: the pipe stops using it first.
    pTarget->pPipe->SetTarget(nullptr);
    ::RemoveWindowSubclass(hWnd, &CaptureTargetProc, nId);
    // Freed only after the hook is removed, so no later message can reach the record.
    delete pTarget;
  }
  return ::DefSubclassProc(hWnd, nMessage, wParam, lParam);
}

}  // namespace

BOOL AttachCaptureTarget(HWND hFrame, CCapturePipe* pPipe, std::function<void()> onRequest) {
  if (hFrame == nullptr || pPipe == nullptr) return FALSE;
  auto* pTarget = new S_CaptureTarget{pPipe, std::move(onRequest)};
  if (!::SetWindowSubclass(hFrame, &CaptureTargetProc, kCaptureTargetSubclassId,
                           reinterpret_cast<DWORD_PTR>(pTarget))) {
    delete pTarget;
    return FALSE;
  }
  // Set last, so requests are sent only to a window whose hook can answer them.
  pPipe->SetTarget(hFrame);
  return TRUE;
}

void SendCaptureToFirstVideoView(CDocTemplate* pVideoTemplate) {
  if (pVideoTemplate == nullptr) return;
  POSITION pos = pVideoTemplate->GetFirstDocPosition();
  if (pos == nullptr) return;
  CDocument* pDoc = pVideoTemplate->GetNextDoc(pos);
  POSITION viewPos = pDoc->GetFirstViewPosition();
  CView* pView = viewPos != nullptr ? pDoc->GetNextView(viewPos) : nullptr;
  // SendMessage returns after the view has handled the command, which keeps the pipe thread
  // waiting until then.
  if (pView != nullptr) pView->SendMessage(WM_COMMAND, ID_VIDEO_CAPTURE, 0);
}
