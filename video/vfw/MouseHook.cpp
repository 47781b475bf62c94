#include "video/vfw/MouseHook.h"

#include "video/vfw/VFWVideo.h"

namespace {

HHOOK g_hMouseHook = nullptr;

// Gives the child's window class the view's cursor, so the picture shows what the view shows.
void ShareViewCursor(HWND hView, HWND hChild) {
  const ULONG_PTR viewCursor = GetClassLongPtrW(hView, GCLP_HCURSOR);
  if (GetClassLongPtrW(hChild, GCLP_HCURSOR) != viewCursor)
    SetClassLongPtrW(hChild, GCLP_HCURSOR, static_cast<LONG_PTR>(viewCursor));
}

LRESULT CALLBACK MouseProc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode >= 0 && lParam) {
    const auto* pMouse = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    const UINT message = static_cast<UINT>(wParam);
    // Sending the message may end a video; the registry is read afresh each round.
    for (std::size_t i = 0; i < CVFWVideo::Instances().size(); ++i) {
      CVFWVideo* pVideo = CVFWVideo::Instances()[i];
      CWnd* pView = pVideo->GetView();
      if (!pVideo->IsStart() || !pView) continue;
      const HWND hView = pView->GetSafeHwnd();
      if (!hView || !IsWindowVisible(hView) || !pMouse->hwnd) continue;
      if (GetParent(pMouse->hwnd) != hView) continue;
      ShareViewCursor(hView, pMouse->hwnd);
      POINT point = pMouse->pt;
      ScreenToClient(hView, &point);
      SendMessageW(hView, message, 0, MAKELPARAM(point.x, point.y));
    }
  }
  return CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

}  // namespace

void InstallVideoMouseHook(HINSTANCE hInstance) {
  if (!g_hMouseHook)
    g_hMouseHook = SetWindowsHookExW(WH_MOUSE, &MouseProc, hInstance, GetCurrentThreadId());
}

void RemoveVideoMouseHook() {
  if (g_hMouseHook) UnhookWindowsHookEx(g_hMouseHook);
  g_hMouseHook = nullptr;
}
