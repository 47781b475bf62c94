#include "testsupport/DialogPicture.h"

#include "testsupport/DibCanvas.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/HostProgram.h"
#include "testsupport/ProgramFolder.h"

namespace testsupport {

namespace {

std::wstring ClassOf(HWND hWnd) {
  wchar_t name[64] = {};
  GetClassNameW(hWnd, name, 64);
  return name;
}

std::wstring TextOf(HWND hWnd) {
  const int length = GetWindowTextLengthW(hWnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(hWnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The width the text takes in the control's font (an ampersand marks a mnemonic, not a letter).
int TextWidth(HWND hControl, const std::wstring& text) {
  const HDC hdc = GetDC(hControl);
  const HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(hControl, WM_GETFONT, 0, 0)));
  RECT rect{0, 0, 0, 0};
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_SINGLELINE);
  SelectObject(hdc, old);
  ReleaseDC(hControl, hdc);
  return rect.right - rect.left;
}

// The height the text takes when broken into lines at width, as a static control breaks it.
int WrappedTextHeight(HWND hControl, const std::wstring& text, int width) {
  const HDC hdc = GetDC(hControl);
  const HGDIOBJ old = SelectObject(hdc, reinterpret_cast<HFONT>(SendMessageW(hControl, WM_GETFONT, 0, 0)));
  RECT rect{0, 0, width, 0};
  DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK);
  SelectObject(hdc, old);
  ReleaseDC(hControl, hdc);
  return rect.bottom - rect.top;
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

// The thread waits idle for a while, so that the display catches up with what was painted.
void WaitIdle(DWORD ms) {
  for (const DWORD start = GetTickCount(); GetTickCount() - start < ms;) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// Under Wine, what is read back through a screen device context is not always what the X
// display shows; the display's own capture program is asked instead.
constexpr wchar_t kDisplayCapture[] = L"Z:\\usr\\bin\\import";

bool CaptureFromDisplay(const RECT& rect, const std::wstring& path) {
  const std::string unixPath = WineUnixPath(path);
  if (unixPath.empty()) return false;
  const std::wstring arguments = L"-window root -crop " + std::to_wstring(rect.right - rect.left) + L"x" +
                                 std::to_wstring(rect.bottom - rect.top) + L"+" + std::to_wstring(rect.left) + L"+" +
                                 std::to_wstring(rect.top) + L" \"" +
                                 std::wstring(unixPath.begin(), unixPath.end()) + L"\"";
  if (!StartHostProgram(kDisplayCapture, arguments)) return false;
  // The handle of a Unix program does not tell when it ends: the picture is there once its file
  // stops growing.
  LONGLONG last = -1;
  for (int waited = 0; waited < 10000; waited += 100) {
    WaitIdle(100);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) continue;
    const LONGLONG size = (static_cast<LONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size > 0 && size == last) return true;
    last = size;
  }
  return false;
}

bool CaptureFromScreen(const RECT& rect, const std::wstring& path) {
  DibCanvas picture(rect.right - rect.left, rect.bottom - rect.top);
  const HDC screen = GetDC(nullptr);
  BitBlt(picture.Hdc(), 0, 0, picture.Width(), picture.Height(), screen, rect.left, rect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return picture.Save(path.c_str()) != FALSE;
}

// The character drawn alone in the font, black on white.
std::vector<uint32_t> DrawnCharacter(HFONT font, wchar_t character) {
  DibCanvas canvas(64, 64);
  const HGDIOBJ old = SelectObject(canvas.Hdc(), font);
  SetBkMode(canvas.Hdc(), TRANSPARENT);
  TextOutW(canvas.Hdc(), 8, 8, &character, 1);
  SelectObject(canvas.Hdc(), old);
  GdiFlush();
  return canvas.Pixels();
}

}  // namespace

std::wstring SaveWindowPicture(HWND hWnd, const wchar_t* name) {
  // A dialog's script runs as soon as its loop runs, which may be before it is shown and painted.
  for (int waited = 0; !IsWindowVisible(hWnd) && waited < 2000; waited += 20) PumpMessages(20);
  RedrawWindow(hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  WaitIdle(300);
  RECT rect{};
  if (!GetWindowRect(hWnd, &rect)) return std::wstring();
  const std::wstring folder = BesideThisProgram(L"screenshots");
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring png = folder + L"\\" + name + L".png";
  DeleteFileW(png.c_str());
  if (CaptureFromDisplay(rect, png)) return png;
  const std::wstring bmp = folder + L"\\" + name + L".bmp";
  return CaptureFromScreen(rect, bmp) ? bmp : std::wstring();
}

std::vector<std::string> ControlsThatDoNotFit(HWND hDialog) {
  std::vector<std::string> faults;
  RECT client{};
  GetClientRect(hDialog, &client);
  for (HWND hControl = GetWindow(hDialog, GW_CHILD); hControl; hControl = GetWindow(hControl, GW_HWNDNEXT)) {
    const std::wstring kind = ClassOf(hControl);
    const std::wstring text = TextOf(hControl);
    const std::wstring label = kind + L" " + std::to_wstring(GetDlgCtrlID(hControl)) + L" \"" + text + L"\"";
    RECT rect{};
    GetWindowRect(hControl, &rect);
    MapWindowPoints(nullptr, hDialog, reinterpret_cast<POINT*>(&rect), 2);
    if (rect.left < client.left || rect.top < client.top || rect.right > client.right || rect.bottom > client.bottom)
      faults.push_back(Utf8(label + L": outside the dialog"));
    const bool button = _wcsicmp(kind.c_str(), L"Button") == 0;
    const bool staticText = _wcsicmp(kind.c_str(), L"Static") == 0;
    if ((!button && !staticText) || text.empty()) continue;
    std::wstring shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == L'&' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    const int margin = button ? 6 : 0;
    // A left, centred or right static text with room for two lines, and a multi-line button,
    // break their texts into lines: they fit when those lines stand within their height.
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hControl, GWL_STYLE));
    const bool wraps = (button && (style & BS_MULTILINE) != 0) ||
                       (staticText && (style & SS_TYPEMASK) <= SS_RIGHT &&
                        WrappedTextHeight(hControl, L"X", rect.right - rect.left) * 2 <= rect.bottom - rect.top);
    if (wraps) {
      if (WrappedTextHeight(hControl, shown, rect.right - rect.left - margin) > rect.bottom - rect.top)
        faults.push_back(Utf8(label + L": text taller than the control"));
    } else if (TextWidth(hControl, shown) + margin > rect.right - rect.left) {
      faults.push_back(Utf8(label + L": text wider than the control"));
    }
  }
  return faults;
}

std::vector<std::string> CaptionCharactersNotDrawn(HWND hWindow) {
  std::vector<std::string> faults;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    faults.push_back("no caption font");
    return faults;
  }
  const HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
  // An unassigned code point: no font has a glyph for it, so it shows the missing-glyph box.
  const std::vector<uint32_t> box = DrawnCharacter(font, L'\x0378');
  const std::wstring caption = TextOf(hWindow);
  for (const wchar_t character : caption) {
    if (character == L' ') continue;
    if (DrawnCharacter(font, character) == box)
      faults.push_back(Utf8(L"caption \"" + caption + L"\": \"" + std::wstring(1, character) +
                            L"\" is drawn as a box"));
  }
  DeleteObject(font);
  return faults;
}

}  // namespace testsupport
