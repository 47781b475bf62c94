// The thread hooks over the registered videos.
#include "video/dshow/GraphletHooks.h"

#include <vector>

#include "video/dshow/Graphlet.h"
#include "video/dshow/GraphletRegistry.h"

namespace graphlet {
namespace {

HHOOK g_hMouseHook = nullptr;
HHOOK g_hKeyboardHook = nullptr;

// A view's handler may delete videos: the hooks walk a copy of the registry and skip a video
// that has left it meanwhile.
std::vector<Graphlet*> SnapshotOfVideos() {
  const CArray<Graphlet*, Graphlet*>& videos = RegisteredVideos();
  return std::vector<Graphlet*>(videos.GetData(), videos.GetData() + videos.GetSize());
}

bool StillRegistered(Graphlet* pVideo) {
  const CArray<Graphlet*, Graphlet*>& videos = RegisteredVideos();
  for (INT_PTR i = 0; i < videos.GetSize(); ++i) {
    if (videos[i] == pVideo) return true;
  }
  return false;
}

// The renderer's window is a child of the view: it takes the view's cursor, and the mouse
// message goes on to the view as if the view had been under the mouse.
void ForwardToView(HWND hView, UINT message, const MOUSEHOOKSTRUCT& mouse) {
  const HWND hUnder = ::WindowFromPoint(mouse.pt);
  if (hUnder == nullptr || hUnder == hView || ::GetParent(hUnder) != hView) return;
  const ULONG_PTR viewCursor = ::GetClassLongPtrW(hView, GCLP_HCURSOR);
  if (::GetClassLongPtrW(hUnder, GCLP_HCURSOR) != viewCursor) {
    ::SetWindowLongPtrW(hUnder, GWL_STYLE, ::GetWindowLongPtrW(hUnder, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    ::SetClassLongPtrW(hUnder, GCLP_HCURSOR, static_cast<LONG_PTR>(viewCursor));
  }
  POINT pt = mouse.pt;
  ::ScreenToClient(hView, &pt);
  ::SendMessageW(hView, message, 0, MAKELPARAM(pt.x, pt.y));
}

LRESULT CALLBACK MouseProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // Only a message taken off the queue: one peeked and left there comes again.
  if (nCode == HC_ACTION && lParam != 0) {
    const MOUSEHOOKSTRUCT mouse = *reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    for (Graphlet* pVideo : SnapshotOfVideos()) {
      if (!StillRegistered(pVideo)) continue;
      const HWND hView = pVideo->GetShownViewWindow();
      if (hView != nullptr) ForwardToView(hView, static_cast<UINT>(wParam), mouse);
    }
  }
  return ::CallNextHookEx(g_hMouseHook, nCode, wParam, lParam);
}

LRESULT CALLBACK KeyboardProc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode == HC_ACTION && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    for (Graphlet* pVideo : SnapshotOfVideos()) {
      if (StillRegistered(pVideo) && pVideo->GetShownViewWindow() != nullptr) pVideo->LeaveFullScreen();
    }
  }
  return ::CallNextHookEx(g_hKeyboardHook, nCode, wParam, lParam);
}

}  // namespace

void InstallHooks(HINSTANCE hInstance) {
  const DWORD dwThread = ::GetCurrentThreadId();
  g_hMouseHook = ::SetWindowsHookExW(WH_MOUSE, MouseProc, hInstance, dwThread);
  g_hKeyboardHook = ::SetWindowsHookExW(WH_KEYBOARD, KeyboardProc, hInstance, dwThread);
}

void RemoveHooks() {
  if (g_hMouseHook != nullptr) ::UnhookWindowsHookEx(g_hMouseHook);
  if (g_hKeyboardHook != nullptr) ::UnhookWindowsHookEx(g_hKeyboardHook);
  g_hMouseHook = nullptr;
  g_hKeyboardHook = nullptr;
}

}  // namespace graphlet
