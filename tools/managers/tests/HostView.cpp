/*
 * Synthetic mouse input leaves through SendInput and comes back as window messages; Send joins the
 * two ends by pumping messages until Handle has recorded the expected message and client point.
 * WindowProc finds its HostView through the window's user data, so messages that come before the
 * constructor stores the pointer, or after the destructor clears it, get default handling. Mouse
 * and paint go to the manager first and then to the calibration tool, if one is set. The manager
 * and the list must outlive the view, since its messages use both.
 */
#include "HostView.h"

#include "testsupport/DialogDriver.h"

HostView::HostView(HTOOLOBJECT manager, HTOOLOBJECT resultList, const wchar_t* className, int x,
                   int y)
    : manager_(manager), list_(resultList) {
  WNDCLASSW wc{};
  // A class registered by an earlier view is used again with the cursor it has by then, because
  // the cursor belongs to the class and not to one window.
  if (!GetClassInfoW(GetModuleHandleW(nullptr), className, &wc)) {
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = className;
    RegisterClassW(&wc);
  }
  hwnd_ = CreateWindowExW(WS_EX_TOPMOST, className, L"tools", WS_POPUP | WS_VISIBLE, x, y, 400,
                          300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  wnd_.Attach(hwnd_);
  SetForegroundWindow(hwnd_);
  Pump(100);
  QV_ToolsManager_Init(manager_, &wnd_, 0, list_);
}

HostView::~HostView() {
  // Detached first, so that the wrapper no longer holds the handle when the window goes; the
  // cleared user data then keeps the messages of DestroyWindow out of Handle.
  wnd_.Detach();
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
  Pump(20);
}

HCURSOR HostView::ClassCursor() const {
  return reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd_, GCLP_HCURSOR));
}

void HostView::SaveScreenshot(const testsupport::DibCanvas& picture, const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  if (!GetEnvironmentVariableW(L"MEASURIX_SCREENSHOT_DIR", folder, MAX_PATH)) return;
  CString path;
  path.Format(L"%s\\%s.bmp", folder, name);
  picture.Save(path);
}

void HostView::ShowPicture(const testsupport::DibCanvas* picture, double zoom, int width,
                           int height) {
  picture_ = picture;
  zoom_ = zoom;
  // A WS_POPUP window without border has no frame, so the outer size set here is also the client
  // size.
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  InvalidateRect(hwnd_, nullptr, TRUE);
  Pump(50);
}

void HostView::SaveScreenshot(const wchar_t* name) { SaveScreenshot(hwnd_, name); }

void HostView::SaveScreenshot(HWND hwnd, const wchar_t* name) {
  if (!GetEnvironmentVariableW(L"MEASURIX_SCREENSHOT_DIR", nullptr, 0)) return;
  Pump(50);
  RECT rc;
  GetWindowRect(hwnd, &rc);
  testsupport::DibCanvas picture(rc.right - rc.left, rc.bottom - rc.top);
  const HDC screen = GetDC(nullptr);
  BitBlt(picture.Hdc(), 0, 0, picture.Width(), picture.Height(), screen, rc.left, rc.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  SaveScreenshot(picture, name);
}

void HostView::Pump(int ms) { testsupport::PumpMessages(ms); }

void HostView::Send(CPoint client, DWORD flags, UINT message) {
  POINT screen = client;
  ClientToScreen(hwnd_, &screen);
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute input spans 0 to 65535 over the primary screen: on one 1920 pixels wide, x = 100
  // becomes 100 * 65535 / 1919 = 3415.
  input.mi.dx = MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
  // Cleared before sending, so that an equal message handled earlier cannot end the wait.
  lastMessage_ = 0;
  SendInput(1, &input, sizeof(input));
  // Gives up silently after 3 seconds. The signed difference below stays right when the tick count
  // wraps to 0.
  const DWORD end = GetTickCount() + 3000;
  MSG msg;
  while (!(lastMessage_ == message && lastPoint_ == client) &&
         static_cast<int>(end - GetTickCount()) > 0) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (AfxPreTranslateMessage(&msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(1);
  }
}

void HostView::Press(CPoint client) {
  MoveTo(client);
  Send(client, MOUSEEVENTF_LEFTDOWN, WM_LBUTTONDOWN);
}

void HostView::MoveTo(CPoint client) {
  POINT screen = client, cursor{};
  ClientToScreen(hwnd_, &screen);
  // No move message comes for a pointer that is already there.
  if (GetCursorPos(&cursor) && cursor.x == screen.x && cursor.y == screen.y) return;
  Send(client, 0, WM_MOUSEMOVE);
}

void HostView::Release(CPoint client) {
  MoveTo(client);
  Send(client, MOUSEEVENTF_LEFTUP, WM_LBUTTONUP);
}

void HostView::Drag(CPoint from, CPoint to) {
  Press(from);
  // From (10,10) to (50,30) this passes (30,21). With equal end points the extra pixel still makes
  // a point that differs, so a move is sent.
  MoveTo(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2 + 1));
  Release(to);
}

void HostView::Click(CPoint at) {
  Press(at);
  Release(at);
}

LRESULT CALLBACK HostView::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* view = reinterpret_cast<HostView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (view != nullptr) return view->Handle(msg, wp, lp);
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT HostView::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  // Signed, since a captured mouse left of or above the window gives negative points: a low word
  // of 0xFFFB is x = -5.
  const CPoint pt(static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)));
  switch (msg) {
    case WM_LBUTTONDOWN:
      // As the application's views: the mouse stays with the view while the button is held,
      // also over the tools' own child windows.
      SetCapture(hwnd_);
      QV_ToolsManager_OnLButtonDown(manager_, pt);
      if (calib_.pObject != nullptr) QV_DrawTool_OnLButtonDown(calib_, pt);
      break;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd_) ReleaseCapture();
      QV_ToolsManager_OnLButtonUp(manager_, pt);
      if (calib_.pObject != nullptr) QV_DrawTool_OnLButtonUp(calib_, pt);
      break;
    case WM_MOUSEMOVE: {
      HDC hdc = GetDC(hwnd_);
      CDC dc;
      dc.Attach(hdc);
      QV_ToolsManager_OnMouseMove(manager_, &dc, pt.x, pt.y, 0);
      if (calib_.pObject != nullptr) QV_DrawTool_OnMouseMove(calib_, &dc, pt.x, pt.y, 0);
      // Detached before the release, or the CDC destructor would delete a DC it does not own.
      dc.Detach();
      ReleaseDC(hwnd_, hdc);
      break;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd_, &ps);
      CDC dc;
      dc.Attach(hdc);
      if (picture_ != nullptr) {
        StretchBlt(hdc, 0, 0, static_cast<int>(picture_->Width() * zoom_),
                   static_cast<int>(picture_->Height() * zoom_), picture_->Hdc(), 0, 0,
                   picture_->Width(), picture_->Height(), SRCCOPY);
      }
      QV_ToolsManager_OnDraw(manager_, &dc);
      if (calib_.pObject != nullptr) QV_DrawTool_OnDraw(calib_, &dc);
      const int count = QV_ResultList_GetSize(list_);
      for (int i = 0; i < count; ++i) {
        QV_ToolsManager_DrawObjectResult(manager_, &dc, QV_ResultList_GetAt(list_, i));
        if (calib_.pObject != nullptr) {
          QV_DrawTool_DrawObjectResult(calib_, &dc, QV_ResultList_GetAt(list_, i));
        }
      }
      dc.Detach();
      EndPaint(hwnd_, &ps);
      // Returns without recording, so that a paint cannot overwrite the mouse message Send waits
      // for.
      return 0;
    }
    default:
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
  lastMessage_ = msg;
  lastPoint_ = pt;
  return 0;
}

HCURSOR LibraryIcon(UINT id) {
  return LoadIconW(GetModuleHandleW(L"Measurix_EN.dll"), MAKEINTRESOURCEW(id));
}
