// The renderer's window and its IVideoWindow: made on the thread that made the renderer, owned
// by (and a child of) the application's window when it names one, and able to cover the whole
// screen and come back.
#include "platform/dshowbase/ClassFactory.h"
#include "platform/standins/dshow/VideoRenderer.h"

namespace standins {

namespace {

constexpr wchar_t kWindowClass[] = L"VideoRendererWindow";
constexpr wchar_t kDefaultCaption[] = L"ActiveMovie Window";
// Asks the window's own thread to destroy a window whose renderer went away on another thread.
constexpr UINT kDestroyWindow = WM_APP + 0x3A1;
// Styles an application may not give the window through put_WindowStyle.
constexpr LONG kRefusedStyles = WS_DISABLED | WS_ICONIC | WS_MAXIMIZE | WS_MINIMIZE | WS_HSCROLL | WS_VSCROLL;

// The static initialiser runs once per process, so the first caller's procedure is the one
// registered and the result, even a failure, is kept for later calls. A class that already exists
// counts as success.
bool RegisterWindowClass(WNDPROC procedure) {
  static const bool registered = [procedure] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = procedure;
    wc.hInstance = dshowbase::ServerModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

// The messages that OnMessage hands to the drain window whether or not the picture is full screen.
bool IsKeyboardMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
         message == WM_SYSKEYUP || message == WM_SYSCHAR || message == WM_DEADCHAR || message == WM_SYSDEADCHAR;
}

}  // namespace

// Records the creating thread, which OnWindowThread later compares with the caller's. A failure
// leaves window_ null, which DestroyVideoWindow accepts.
bool CVideoRenderer::CreateVideoWindow() {
  if (!RegisterWindowClass(&CVideoRenderer::WindowProc)) return false;
  window_ = CreateWindowExW(0, kWindowClass, kDefaultCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                            CW_USEDEFAULT, CW_USEDEFAULT, 320, 240, nullptr, nullptr, dshowbase::ServerModule(),
                            nullptr);
  if (!window_) return false;
  windowThread_ = GetCurrentThreadId();
  // Set only after creation, so the messages sent during CreateWindowExW find no renderer and get
  // default handling.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void CVideoRenderer::DestroyVideoWindow() {
  if (!window_) return;
  // The link to the renderer is cut first, since DestroyWindow sends further messages and these
  // must not reach an object that is being destroyed.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  // Windows lets only the creating thread destroy a window, so from another thread the request is
  // posted to it.
  if (OnWindowThread()) DestroyWindow(window_);
  else PostMessageW(window_, kDestroyWindow, 0, 0);
  window_ = nullptr;
}

bool CVideoRenderer::OnWindowThread() const { return GetCurrentThreadId() == windowThread_; }

void CVideoRenderer::ShowVideoWindow(int command) {
  // Another thread must not wait for the window's thread, which may be waiting for it.
  if (OnWindowThread()) ShowWindow(window_, command);
  else ShowWindowAsync(window_, command);
}

LRESULT CALLBACK CVideoRenderer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the renderer is looked up, because the pointer has already been cleared when
  // this message arrives.
  if (message == kDestroyWindow) {
    DestroyWindow(window);
    return 0;
  }
  auto* renderer = reinterpret_cast<CVideoRenderer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!renderer) return DefWindowProcW(window, message, wParam, lParam);
  return renderer->OnMessage(message, wParam, lParam);
}

// A case that returns has dealt with the message fully; one that breaks goes on to the drain test
// and then to DefWindowProcW.
LRESULT CVideoRenderer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(window_, &paint)) {
        Draw(dc);
        EndPaint(window_, &paint);
      }
      return 0;
    }
    case WM_SIZE:
      // The default destination follows the client area, so a new size means the whole picture has
      // to be scaled again.
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case WM_SETCURSOR:
      // Hides the cursor over the client area only; borders and caption keep theirs. Returning
      // TRUE stops further processing that would set the class cursor again.
      if (cursorHidden_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_CLOSE:
      // Closing a full-screen picture returns it to its place; closing the window itself
      // hides it and tells the application.
      if (fullScreen_) {
        LeaveFullScreen();
      } else {
        ShowWindow(window_, SW_HIDE);
        NotifyEvent(EC_USERABORT, 0, 0);
      }
      return 0;
    default:
      break;
  }
  // The keys go to the application's drain. Mouse input over a picture shown inside the
  // owner reaches the owner's thread through its own window (and its hooks); only a
  // full-screen picture, which has left the owner, passes the mouse to the drain as well.
  if (drain_ && (IsKeyboardMessage(message) ||
                 (fullScreen_ && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST))) {
    // Posted, so this thread does not wait for the drain's. Returning here also keeps the message
    // from DefWindowProcW, so with a drain set, Alt+F4 is left to the drain's window. Mouse
    // positions are passed on unchanged, in this window's client coordinates.
    PostMessageW(drain_, message, wParam, lParam);
    return 0;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

RECT CVideoRenderer::WindowRectInParent() const {
  RECT rect{};
  GetWindowRect(window_, &rect);
  // GetParent also returns the owner of a popup window, so WS_CHILD is tested too. The RECT is
  // mapped as two points: a window at screen (150, 120) in a parent whose client area starts at
  // (100, 100) comes out at (50, 20).
  if (HWND parent = GetParent(window_); parent && (GetWindowLongW(window_, GWL_STYLE) & WS_CHILD))
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Shared by the single put methods and SetWindowPosition; a null pointer keeps the present value.
// With a window at (10, 20) sized 320x240, put_Width(400) asks for (10, 20) and 400x240. In full
// screen the change is made to savedRect_, here to edges 10, 20, 410, 260, and the visible picture
// stays as it is. A negative size is refused, zero is allowed.
HRESULT CVideoRenderer::ChangeWindowRect(const long* left, const long* top, const long* width, const long* height) {
  RECT rect = fullScreen_ ? savedRect_ : WindowRectInParent();
  long x = rect.left, y = rect.top, w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (left) x = *left;
  if (top) y = *top;
  if (width) w = *width;
  if (height) h = *height;
  if (w < 0 || h < 0) return E_INVALIDARG;
  if (fullScreen_) {
    // Applied when the full screen ends.
    savedRect_ = RECT{x, y, x + w, y + h};
    return S_OK;
  }
  return SetWindowPos(window_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE) ? S_OK : E_FAIL;
}

// Does nothing when already full screen; a second save would overwrite the real style and place
// with those of the full screen window.
HRESULT CVideoRenderer::EnterFullScreen() {
  if (fullScreen_) return S_OK;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // The primary screen's size is the fallback if the monitor's details cannot be read.
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor)) screen = monitor.rcMonitor;
  // Style and rectangle are saved before anything changes, because WindowRectInParent depends on
  // the present parent and WS_CHILD. The saved style also records whether the window was visible.
  savedStyle_ = GetWindowLongW(window_, GWL_STYLE);
  savedExStyle_ = GetWindowLongW(window_, GWL_EXSTYLE);
  savedRect_ = WindowRectInParent();
  fullScreen_ = true;
  // A top-level popup over the whole monitor, still a window of this thread.
  ShowWindow(window_, SW_HIDE);
  SetWindowLongW(window_, GWL_STYLE, WS_POPUP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  SetParent(window_, nullptr);
  // SWP_FRAMECHANGED makes Windows apply the new frame style; without it the old border could
  // linger.
  SetWindowPos(window_, HWND_TOPMOST, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
               SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  SetForegroundWindow(window_);
  // SetFocus works only for windows attached to the calling thread's message queue, so other
  // threads skip it.
  if (OnWindowThread()) SetFocus(window_);
  InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

// Undoes EnterFullScreen using the saved values, including changes that the property methods made
// to them in the meantime. It uses the present owner_, which may differ from the one at entry.
HRESULT CVideoRenderer::LeaveFullScreen() {
  if (!fullScreen_) return S_OK;
  fullScreen_ = false;
  ShowWindow(window_, SW_HIDE);
  // WS_VISIBLE is left out here so that the window stays hidden until it is back in place;
  // SWP_SHOWWINDOW below shows it again only if it was visible before.
  SetWindowLongW(window_, GWL_STYLE, savedStyle_ & ~WS_VISIBLE);
  SetWindowLongW(window_, GWL_EXSTYLE, savedExStyle_);
  SetParent(window_, owner_);
  // Comes after SetParent because savedRect_ is in the parent's client coordinates. HWND_NOTOPMOST
  // takes a window without an owner out of the topmost group that full screen put it in.
  SetWindowPos(window_, owner_ ? HWND_TOP : HWND_NOTOPMOST, savedRect_.left, savedRect_.top,
               savedRect_.right - savedRect_.left, savedRect_.bottom - savedRect_.top,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | ((savedStyle_ & WS_VISIBLE) ? SWP_SHOWWINDOW : 0));
  if (owner_) {
    // Only a top-level window can be brought to the foreground, hence the owner's root; the focus
    // then goes to the owner itself.
    SetForegroundWindow(GetAncestor(owner_, GA_ROOT));
    if (OnWindowThread()) SetFocus(owner_);
  }
  InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_FullScreenMode(long fullScreen) {
  return fullScreen == OAFALSE ? LeaveFullScreen() : EnterFullScreen();
}

STDMETHODIMP CVideoRenderer::get_FullScreenMode(long* fullScreen) {
  if (!fullScreen) return E_POINTER;
  *fullScreen = fullScreen_ ? OATRUE : OAFALSE;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_Caption(BSTR caption) {
  // A null caption is taken as an empty one.
  return SetWindowTextW(window_, caption ? caption : L"") ? S_OK : E_FAIL;
}

STDMETHODIMP CVideoRenderer::get_Caption(BSTR* caption) {
  if (!caption) return E_POINTER;
  // SysAllocStringLen adds room for the terminator beyond the length it is given, so
  // GetWindowTextW may be told length + 1: a caption of 5 characters uses 6. The caller frees the
  // string.
  const int length = GetWindowTextLengthW(window_);
  *caption = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (!*caption) return E_OUTOFMEMORY;
  GetWindowTextW(window_, *caption, length + 1);
  return S_OK;
}

// Visibility is not changed here: the WS_VISIBLE bit in the argument is ignored and the present
// one kept, as changing the bit alone would not properly show or hide the window. In full screen
// the new style goes into savedStyle_ and is applied on leaving.
STDMETHODIMP CVideoRenderer::put_WindowStyle(long style) {
  if (style & kRefusedStyles) return E_INVALIDARG;
  if (fullScreen_) {
    savedStyle_ = (style & ~WS_VISIBLE) | (savedStyle_ & WS_VISIBLE);
    return S_OK;
  }
  const LONG visible = GetWindowLongW(window_, GWL_STYLE) & WS_VISIBLE;
  SetWindowLongW(window_, GWL_STYLE, (style & ~WS_VISIBLE) | visible);
  // The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE; the call is there for
  // SWP_FRAMECHANGED, which makes the new style take effect on the frame.
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_WindowStyle(long* style) {
  if (!style) return E_POINTER;
  *style = fullScreen_ ? savedStyle_ : GetWindowLongW(window_, GWL_STYLE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_WindowStyleEx(long style) {
  // As with the plain style, a change during full screen waits in savedExStyle_, and the getter
  // reports that value.
  if (fullScreen_) {
    savedExStyle_ = style;
    return S_OK;
  }
  SetWindowLongW(window_, GWL_EXSTYLE, style);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_WindowStyleEx(long* style) {
  if (!style) return E_POINTER;
  *style = fullScreen_ ? savedExStyle_ : GetWindowLongW(window_, GWL_EXSTYLE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_AutoShow(long autoShow) {
  // Read by Pause when the stream leaves the stopped state; changing it does not show or hide the
  // window now.
  autoShow_ = autoShow != OAFALSE;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_AutoShow(long* autoShow) {
  if (!autoShow) return E_POINTER;
  *autoShow = autoShow_ ? OATRUE : OAFALSE;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_WindowState(long state) {
  // The state is an SW_ command and goes to Windows unchanged. From another thread the change is
  // only queued, so get_WindowState may still give the old state just afterwards.
  ShowVideoWindow(static_cast<int>(state));
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_WindowState(long* state) {
  if (!state) return E_POINTER;
  // A minimised or maximised window also has its visible bit set, so these two are asked about
  // before plain visibility.
  if (IsIconic(window_)) *state = SW_MINIMIZE;
  else if (IsZoomed(window_)) *state = SW_MAXIMIZE;
  else *state = IsWindowVisible(window_) ? SW_SHOW : SW_HIDE;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_BackgroundPalette(long palette) {
  backgroundPalette_ = palette;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_BackgroundPalette(long* palette) {
  if (!palette) return E_POINTER;
  *palette = backgroundPalette_;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_Visible(long visible) {
  ShowVideoWindow(visible != OAFALSE ? SW_SHOWNORMAL : SW_HIDE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_Visible(long* visible) {
  if (!visible) return E_POINTER;
  *visible = IsWindowVisible(window_) ? OATRUE : OAFALSE;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_Left(long left) { return ChangeWindowRect(&left, nullptr, nullptr, nullptr); }
STDMETHODIMP CVideoRenderer::put_Top(long top) { return ChangeWindowRect(nullptr, &top, nullptr, nullptr); }
STDMETHODIMP CVideoRenderer::put_Width(long width) { return ChangeWindowRect(nullptr, nullptr, &width, nullptr); }
STDMETHODIMP CVideoRenderer::put_Height(long height) { return ChangeWindowRect(nullptr, nullptr, nullptr, &height); }

STDMETHODIMP CVideoRenderer::SetWindowPosition(long left, long top, long width, long height) {
  return ChangeWindowRect(&left, &top, &width, &height);
}

STDMETHODIMP CVideoRenderer::GetWindowPosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  const RECT rect = WindowRectInParent();
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_Left(long* left) {
  long t, w, h;
  return left ? GetWindowPosition(left, &t, &w, &h) : E_POINTER;
}
STDMETHODIMP CVideoRenderer::get_Top(long* top) {
  long l, w, h;
  return top ? GetWindowPosition(&l, top, &w, &h) : E_POINTER;
}
STDMETHODIMP CVideoRenderer::get_Width(long* width) {
  long l, t, h;
  return width ? GetWindowPosition(&l, &t, width, &h) : E_POINTER;
}
STDMETHODIMP CVideoRenderer::get_Height(long* height) {
  long l, t, w;
  return height ? GetWindowPosition(&l, &t, &w, height) : E_POINTER;
}

// In full screen this is the place the window will return to. Otherwise it is the normal position
// that Windows remembers, even while the window is minimised or maximised.
STDMETHODIMP CVideoRenderer::GetRestorePosition(long* left, long* top, long* width, long* height) {
  if (!left || !top || !width || !height) return E_POINTER;
  RECT rect = savedRect_;
  if (!fullScreen_) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(window_, &placement)) return E_FAIL;
    rect = placement.rcNormalPosition;
  }
  *left = rect.left;
  *top = rect.top;
  *width = rect.right - rect.left;
  *height = rect.bottom - rect.top;
  return S_OK;
}

// A null owner makes the window top-level again. A handle that is not a window is refused before
// any state changes.
STDMETHODIMP CVideoRenderer::put_Owner(OAHWND owner) {
  HWND window = reinterpret_cast<HWND>(owner);
  if (window && !IsWindow(window)) return E_INVALIDARG;
  owner_ = window;
  if (fullScreen_) {
    // The picture goes back into the new owner when the full screen ends.
    savedStyle_ = owner_ ? (savedStyle_ | WS_CHILD) & ~WS_POPUP : savedStyle_ & ~WS_CHILD;
    return S_OK;
  }
  // A child of its owner, as an owned video window is; a top-level window without one.
  LONG style = GetWindowLongW(window_, GWL_STYLE);
  style = owner_ ? (style | WS_CHILD) & ~WS_POPUP : style & ~WS_CHILD;
  SetWindowLongW(window_, GWL_STYLE, style);
  SetParent(window_, owner_);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_Owner(OAHWND* owner) {
  if (!owner) return E_POINTER;
  *owner = reinterpret_cast<OAHWND>(owner_);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_MessageDrain(OAHWND drain) {
  // Null turns forwarding off, and OnMessage then handles keys itself.
  HWND window = reinterpret_cast<HWND>(drain);
  if (window && !IsWindow(window)) return E_INVALIDARG;
  drain_ = window;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_MessageDrain(OAHWND* drain) {
  if (!drain) return E_POINTER;
  *drain = reinterpret_cast<OAHWND>(drain_);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::get_BorderColor(long* color) {
  if (!color) return E_POINTER;
  *color = borderColor_;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::put_BorderColor(long color) {
  // Draw reads the value as a COLORREF, with red in the lowest byte, so 255 is pure red. The
  // repaint is asked for because the colour shows only when Draw fills the border.
  borderColor_ = color;
  InvalidateRect(window_, nullptr, FALSE);
  return S_OK;
}

STDMETHODIMP CVideoRenderer::SetWindowForeground(long focus) {
  // A hidden window cannot be brought forward. With focus 0 the window is raised but not
  // activated.
  if (!IsWindowVisible(window_)) return VFW_E_WRONG_STATE;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (focus ? 0 : SWP_NOACTIVATE));
  if (focus != OAFALSE) {
    SetForegroundWindow(GetAncestor(window_, GA_ROOT));
    if (OnWindowThread()) SetFocus(window_);
  }
  return S_OK;
}

STDMETHODIMP CVideoRenderer::NotifyOwnerMessage(OAHWND, long message, LONG_PTR wParam, LONG_PTR lParam) {
  // The owner passes on what a child window does not hear by itself.
  switch (message) {
    case WM_SYSCOLORCHANGE:
    case WM_PALETTECHANGED:
    case WM_QUERYNEWPALETTE:
    case WM_DISPLAYCHANGE:
    case WM_DEVMODECHANGE:
      // SendMessageW returns only after the window has handled the message, so a call from another
      // thread waits for the window's thread. The repaint that follows redraws the picture under
      // the new colours or display mode. Other messages are ignored and still give S_OK.
      SendMessageW(window_, static_cast<UINT>(message), static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
      InvalidateRect(window_, nullptr, FALSE);
      break;
    default:
      break;
  }
  return S_OK;
}

// The smallest and largest ideal sizes are both the video's own size, since the picture can be
// scaled freely and has no better one. Before a connection both methods return
// VFW_E_NOT_CONNECTED.
STDMETHODIMP CVideoRenderer::GetMinIdealImageSize(long* width, long* height) {
  if (!width || !height) return E_POINTER;
  return GetVideoSize(width, height);
}

STDMETHODIMP CVideoRenderer::GetMaxIdealImageSize(long* width, long* height) {
  if (!width || !height) return E_POINTER;
  return GetVideoSize(width, height);
}

STDMETHODIMP CVideoRenderer::HideCursor(long hide) {
  // Only the flag changes here; OnMessage acts on it at the next WM_SETCURSOR, which normally
  // comes when the mouse moves.
  cursorHidden_ = hide != OAFALSE;
  return S_OK;
}

STDMETHODIMP CVideoRenderer::IsCursorHidden(long* hidden) {
  if (!hidden) return E_POINTER;
  *hidden = cursorHidden_ ? OATRUE : OAFALSE;
  return S_OK;
}

}  // namespace standins
