// The TWAIN data source of the Zentra5 family, the least that hands over one still: enabled,
// it starts Twinora ("-TWAIN" with its user interface, "-TWAIN_NONUI" without) beside this
// library, finds the dialog through the block named as the family's DeviceName and gives it
// its window (0x472). On 0x46F it reads TopDIB0.COL, checked whole, for one native transfer,
// announced to the application as MSG_XFERREADY through its event loop; 0x46E, or the
// program's end, becomes MSG_CLOSEDSREQ. Disabling closes the dialog.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/standins/twainsource/TwainTypes.h"
#include "stillcapture/twainui/TwainHandover.h"

using namespace twain;

namespace {

constexpr wchar_t kCaptureKey[] = L"SYSTEM\\Corvane\\Zentra5\\Capture";
constexpr wchar_t kWindowClass[] = L"Zentra5TwainSource";
constexpr UINT_PTR kFindTimer = 1;
constexpr DWORD kFindEveryMs = 100;
constexpr DWORD kCloseWaitMs = 10000;

// States as TWAIN counts them: 3 closed, 4 open, 5 enabled, 6 a transfer pending, 7 in it.
struct Source {
  int state = 3;
  TW_UINT16 condition = TWCC_SUCCESS;
  HWND window = nullptr;
  HWND parent = nullptr;
  HWND dialog = nullptr;
  PROCESS_INFORMATION program{};
  std::optional<twinora::StillFile> still;
  bool stillAnnounced = false;
  bool closeRequested = false;
  bool closeAnnounced = false;
};

// One session per process: TWAIN applications talk to a source from one thread.
Source g_source;

HMODULE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

std::wstring ProgramPath() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(ThisModule(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring folder(path, length);
  const size_t slash = folder.find_last_of(L'\\');
  if (slash == std::wstring::npos) return {};
  return folder.substr(0, slash + 1) + L"Twinora.exe";
}

// The family's DeviceName, at most 255 characters; empty when missing or longer.
std::wstring DeviceName() {
  wchar_t text[256] = {};
  DWORD bytes = sizeof(text) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kCaptureKey, L"DeviceName", RRF_RT_REG_SZ, nullptr, text, &bytes) !=
      ERROR_SUCCESS)
    return {};
  text[255] = L'\0';
  return text;
}

// The dialog of the program this source started, as its window block names it.
HWND FindDialog() {
  const std::wstring name = DeviceName();
  if (name.empty()) return nullptr;
  HANDLE block = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
  if (block == nullptr) return nullptr;
  HWND dialog = nullptr;
  if (const void* view = MapViewOfFile(block, FILE_MAP_READ, 0, 0, twinora::kWindowMappingSize)) {
    DWORD handle = 0;
    std::memcpy(&handle, view, sizeof(handle));
    UnmapViewOfFile(view);
    HWND candidate = reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle));
    DWORD owner = 0;
    if (candidate != nullptr && IsWindow(candidate) && GetWindowThreadProcessId(candidate, &owner) != 0 &&
        owner == g_source.program.dwProcessId)
      dialog = candidate;
  }
  CloseHandle(block);
  return dialog;
}

bool ProgramRunning() {
  return g_source.program.hProcess != nullptr && WaitForSingleObject(g_source.program.hProcess, 0) == WAIT_TIMEOUT;
}

// The application's loop runs when something arrives for it: the event is then asked for.
void WakeApplication() {
  if (g_source.parent != nullptr && IsWindow(g_source.parent)) PostMessageW(g_source.parent, WM_NULL, 0, 0);
}

LRESULT CALLBACK SourceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kFindTimer) {
        if (g_source.dialog == nullptr) {
          if (HWND dialog = FindDialog()) {
            g_source.dialog = dialog;
            SendMessageW(dialog, twinora::WM_TWAIN_SETSOURCE, reinterpret_cast<WPARAM>(hwnd), 0);
          }
        }
        if (!ProgramRunning() && !g_source.closeRequested) {
          KillTimer(hwnd, kFindTimer);
          g_source.closeRequested = true;
          WakeApplication();
        }
      }
      return 0;
    case twinora::WM_TWAIN_IMAGEREADY:
      if (wParam == 2 && lParam == 1 && g_source.state == 5) {
        // The block is closed by now: the still comes from the file, checked whole.
        g_source.still = twinora::ReadStillFile(twinora::StillFilePath(0));
        if (g_source.still) {
          g_source.stillAnnounced = false;
          WakeApplication();
        }
      }
      return 1;
    case twinora::WM_TWAIN_UICLOSED:
      g_source.dialog = nullptr;
      g_source.closeRequested = true;
      WakeApplication();
      return 1;
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

TW_UINT16 Fail(TW_UINT16 condition) {
  g_source.condition = condition;
  return TWRC_FAILURE;
}

void FillIdentity(TW_IDENTITY* identity) {
  TW_UINT32 id = identity->Id;
  std::memset(identity, 0, sizeof(*identity));
  identity->Id = id;
  identity->Version.MajorNum = 1;
  identity->Version.Language = 2;  // English
  identity->Version.Country = 1;
  std::strcpy(identity->Version.Info, "1.0");
  identity->ProtocolMajor = 1;
  identity->ProtocolMinor = 9;
  identity->SupportedGroups = DG_CONTROL | DG_IMAGE;
  std::strcpy(identity->Manufacturer, "Corvane");
  std::strcpy(identity->ProductFamily, "Zentra5");
  std::strcpy(identity->ProductName, "Corvane Zentra5 USB Camera");
}

bool StartProgram(bool showUi) {
  const std::wstring program = ProgramPath();
  if (program.empty()) return false;
  std::wstring commandLine = L"\"" + program + L"\" " + (showUi ? L"-TWAIN" : L"-TWAIN_NONUI");
  STARTUPINFOW startup{sizeof(startup)};
  return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &g_source.program) != FALSE;
}

// Waits for the program to end while this thread answers what it sends (its 0x46E).
bool WaitForProgram(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return false;
    const DWORD result = MsgWaitForMultipleObjects(1, &g_source.program.hProcess, FALSE,
                                                   static_cast<DWORD>(end - now), QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

void EndProgram() {
  if (g_source.program.hProcess == nullptr) return;
  if (ProgramRunning()) {
    HWND dialog = g_source.dialog != nullptr ? g_source.dialog : FindDialog();
    if (dialog != nullptr) PostMessageW(dialog, WM_CLOSE, 0, 0);
    if (!WaitForProgram(kCloseWaitMs)) TerminateProcess(g_source.program.hProcess, 1);
  }
  CloseHandle(g_source.program.hProcess);
  CloseHandle(g_source.program.hThread);
  g_source.program = {};
}

TW_UINT16 Enable(const TW_USERINTERFACE* ui) {
  if (g_source.state != 4) return Fail(TWCC_SEQERROR);
  WNDCLASSW wc{};
  wc.lpfnWndProc = &SourceProc;
  wc.hInstance = ThisModule();
  wc.lpszClassName = kWindowClass;
  RegisterClassW(&wc);
  g_source.window = CreateWindowW(kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  if (g_source.window == nullptr) {
    UnregisterClassW(kWindowClass, wc.hInstance);
    return Fail(TWCC_LOWMEMORY);
  }
  g_source.parent = static_cast<HWND>(ui->hParent);
  g_source.dialog = nullptr;
  g_source.still.reset();
  g_source.closeRequested = g_source.closeAnnounced = false;
  if (!StartProgram(ui->ShowUI != 0)) {
    DestroyWindow(g_source.window);
    UnregisterClassW(kWindowClass, wc.hInstance);
    g_source.window = nullptr;
    return Fail(TWCC_OPERATIONERROR);
  }
  SetTimer(g_source.window, kFindTimer, kFindEveryMs, nullptr);
  g_source.state = 5;
  return TWRC_SUCCESS;
}

TW_UINT16 Disable() {
  if (g_source.state < 5) return Fail(TWCC_SEQERROR);
  EndProgram();
  if (g_source.window != nullptr) DestroyWindow(g_source.window);
  g_source.window = nullptr;
  // A library's classes outlive it: the class goes with its window, so that a source loaded
  // again registers its own procedure.
  UnregisterClassW(kWindowClass, ThisModule());
  g_source.dialog = nullptr;
  g_source.still.reset();
  g_source.state = 4;
  return TWRC_SUCCESS;
}

TW_UINT16 ProcessEvent(TW_EVENT* event) {
  event->TWMessage = MSG_NULL;
  if (g_source.state < 5) return TWRC_NOTDSEVENT;
  if (g_source.state == 5 && g_source.still && !g_source.stillAnnounced) {
    g_source.stillAnnounced = true;
    g_source.state = 6;
    event->TWMessage = MSG_XFERREADY;
    return TWRC_DSEVENT;
  }
  if (g_source.state == 5 && g_source.closeRequested && !g_source.closeAnnounced) {
    g_source.closeAnnounced = true;
    event->TWMessage = MSG_CLOSEDSREQ;
    return TWRC_DSEVENT;
  }
  // The source's own window gets its messages (the search timer) here: the application's
  // loop leaves every message the source claims to it.
  const MSG* msg = static_cast<const MSG*>(event->pEvent);
  if (msg == nullptr || msg->hwnd != g_source.window || g_source.window == nullptr) return TWRC_NOTDSEVENT;
  DispatchMessageW(msg);
  return TWRC_DSEVENT;
}

TW_UINT16 ImageInfo(TW_IMAGEINFO* info) {
  if (g_source.state != 6 || !g_source.still) return Fail(TWCC_SEQERROR);
  std::memset(info, 0, sizeof(*info));
  info->XResolution.Whole = info->YResolution.Whole = 96;
  info->ImageWidth = g_source.still->header.biWidth;
  info->ImageLength = g_source.still->header.biHeight;
  info->SamplesPerPixel = 3;
  info->BitsPerSample[0] = info->BitsPerSample[1] = info->BitsPerSample[2] = 8;
  info->BitsPerPixel = 24;
  info->PixelType = TWPT_RGB;
  info->Compression = TWCP_NONE;
  return TWRC_SUCCESS;
}

// The still as a packed DIB in global memory (rows padded to four bytes, as a DIB has them);
// the application owns it.
TW_UINT16 NativeTransfer(TW_HANDLE* handle) {
  if (g_source.state != 6 || !g_source.still) return Fail(TWCC_SEQERROR);
  const twinora::StillFile& still = *g_source.still;
  const std::uint64_t row = static_cast<std::uint64_t>(still.header.biWidth) * 3;
  const std::uint64_t stride = (row + 3) & ~3ull;
  const std::uint64_t rows = static_cast<std::uint64_t>(still.header.biHeight);
  const std::uint64_t size = sizeof(BITMAPINFOHEADER) + stride * rows;
  if (size > 0xFFFFFFFFull) return Fail(TWCC_LOWMEMORY);
  HGLOBAL memory = GlobalAlloc(GHND, static_cast<SIZE_T>(size));
  BYTE* bytes = memory != nullptr ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
  if (bytes == nullptr) {
    if (memory != nullptr) GlobalFree(memory);
    return Fail(TWCC_LOWMEMORY);
  }
  BITMAPINFOHEADER header = still.header;
  header.biSizeImage = static_cast<DWORD>(stride * rows);
  std::memcpy(bytes, &header, sizeof(header));
  for (std::uint64_t y = 0; y < rows; ++y)
    std::memcpy(bytes + sizeof(header) + y * stride, still.pixels.data() + y * row, static_cast<size_t>(row));
  GlobalUnlock(memory);
  *handle = memory;
  g_source.state = 7;
  return TWRC_XFERDONE;
}

TW_UINT16 EndTransfer(TW_PENDINGXFERS* pending) {
  if (g_source.state != 6 && g_source.state != 7) return Fail(TWCC_SEQERROR);
  g_source.still.reset();
  g_source.state = 5;
  pending->Count = 0;
  pending->EOJ = 0;
  return TWRC_SUCCESS;
}

TW_UINT16 Control(TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
  switch (dat) {
    case DAT_IDENTITY:
      if (msg == MSG_GET) {
        FillIdentity(static_cast<TW_IDENTITY*>(data));
        return TWRC_SUCCESS;
      }
      if (msg == MSG_OPENDS) {
        if (g_source.state != 3) return Fail(TWCC_SEQERROR);
        FillIdentity(static_cast<TW_IDENTITY*>(data));
        g_source.state = 4;
        return TWRC_SUCCESS;
      }
      if (msg == MSG_CLOSEDS) {
        if (g_source.state < 4) return Fail(TWCC_SEQERROR);
        if (g_source.state >= 5) Disable();
        g_source.state = 3;
        return TWRC_SUCCESS;
      }
      break;
    case DAT_USERINTERFACE:
      if (msg == MSG_ENABLEDS) return Enable(static_cast<const TW_USERINTERFACE*>(data));
      if (msg == MSG_DISABLEDS) return Disable();
      break;
    case DAT_EVENT:
      if (msg == MSG_PROCESSEVENT) return ProcessEvent(static_cast<TW_EVENT*>(data));
      break;
    case DAT_PENDINGXFERS:
      if (msg == MSG_ENDXFER || msg == MSG_RESET) return EndTransfer(static_cast<TW_PENDINGXFERS*>(data));
      break;
    case DAT_CAPABILITY:
      return Fail(TWCC_BADCAP);
    default:
      break;
  }
  return Fail(TWCC_BADPROTOCOL);
}

}  // namespace

extern "C" TW_UINT16 WINAPI DS_Entry(TW_IDENTITY* pOrigin, TW_UINT32 DG, TW_UINT16 DAT, TW_UINT16 MSG,
                                     TW_MEMREF pData) {
  if (DG == DG_CONTROL && DAT == DAT_STATUS && MSG == MSG_GET) {
    if (pData == nullptr) return TWRC_FAILURE;
    auto* status = static_cast<TW_STATUS*>(pData);
    status->ConditionCode = g_source.condition;
    status->Reserved = 0;
    g_source.condition = TWCC_SUCCESS;
    return TWRC_SUCCESS;
  }
  if (pOrigin == nullptr || pData == nullptr) return Fail(TWCC_BADVALUE);
  g_source.condition = TWCC_SUCCESS;
  if (DG == DG_CONTROL) return Control(DAT, MSG, pData);
  if (DG == DG_IMAGE && DAT == DAT_IMAGEINFO && MSG == MSG_GET) return ImageInfo(static_cast<TW_IMAGEINFO*>(pData));
  if (DG == DG_IMAGE && DAT == DAT_IMAGENATIVEXFER && MSG == MSG_GET)
    return NativeTransfer(static_cast<TW_HANDLE*>(pData));
  return Fail(TWCC_BADPROTOCOL);
}
