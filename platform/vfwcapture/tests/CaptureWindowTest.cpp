// The capture window over the scriptable driver: messages with wrong sizes, no driver and bad
// paths are refused; the preview draws the frames (after the frame callback has seen them);
// SAVEDIB writes the frame shown; sequence captures end whole however they end, read back by
// the tests' RIFF reader and by the system's AVIFile library.
#include <windows.h>
#include <vfw.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/vfwcapture/tests/ScriptDriver.h"
#include "testsupport/ProgramFolder.h"
#include "testsupport/RiffWalker.h"

namespace {

using testsupport::ReadU32;

// InstallDriver opens this path beneath machine_, and the override of HKEY_LOCAL_MACHINE makes the
// same path lead there for other code in this process that reads the machine's Drivers32.
constexpr wchar_t kDrivers32[] = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Drivers32";
constexpr wchar_t kPrivateMachine[] = L"Software\\VfwCaptureTest\\Machine";

// One call of the error callback. The text is held as a string of its own, so the tests can look
// at it after the callback has returned.
struct Reported {
  int id;
  std::wstring text;
};
// The callbacks are plain functions with no pointer to the fixture, so what they see goes into
// these globals. SetUp clears them before each test, and tests that provoke several errors in turn
// clear them again in between, because they compare exact counts.
std::vector<Reported> g_errors;
std::vector<int> g_statuses;
int g_frames = 0;
std::vector<std::uint8_t> g_lastFrame;  // as the callback left it
bool g_markFrames = false;

LRESULT CALLBACK OnError(HWND, int id, LPCWSTR text) {
  // A null text is kept as an empty string, since building a wstring from null is not allowed. A
  // test that wants a message therefore checks that the text is not empty.
  g_errors.push_back({id, text ? text : L""});
  return TRUE;
}
LRESULT CALLBACK OnStatus(HWND, int id, LPCWSTR) {
  g_statuses.push_back(id);
  return TRUE;
}
// Marks the frame's two bottom rows pure red (blue first), so that what is drawn and saved
// shows whether the callback ran before.
LRESULT CALLBACK OnFrame(HWND, LPVIDEOHDR header) {
  ++g_frames;
  if (g_markFrames) {
    // A row of 160 pixels takes 480 bytes and needs no padding, so the first 960 bytes are the two
    // rows stored first, which are the bottom ones. The test on i + 2 keeps a whole pixel inside
    // the bytes used when the frame is shorter than that.
    for (DWORD i = 0; i + 2 < header->dwBytesUsed && i < 2 * 160 * 3; i += 3) {
      header->lpData[i] = 0;
      header->lpData[i + 1] = 0;
      header->lpData[i + 2] = 255;
    }
  }
  // The copy is taken after the marking, so it holds the red rows too. The preview test compares
  // both the screen and the saved file with it.
  g_lastFrame.assign(header->lpData, header->lpData + header->dwBytesUsed);
  return TRUE;
}

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

void Pump(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  // The signed difference keeps the wait right when the tick count wraps. With until at 5 and the
  // count at 0xFFFFFFFB, the difference is 10, so ten milliseconds remain, where a plain
  // comparison would end the loop at once.
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Waits for input or 5 ms, whichever comes first, so the loop does not spin and still notices
    // the end of its time when no message arrives.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Presses a button of each dialog box this thread activates, noting its title.
HHOOK g_dialogHook = nullptr;
int g_dialogButton = IDCANCEL;
std::vector<std::wstring> g_dialogTitles;

LRESULT CALLBACK PressDialogButton(int code, WPARAM wParam, LPARAM lParam) {
  // For this code wParam is the window about to be activated. The hook sees the thread's other
  // windows as well, so the class name is checked next: #32770 is the system's class for dialog
  // boxes.
  if (code == HCBT_ACTIVATE) {
    const HWND dialog = reinterpret_cast<HWND>(wParam);
    wchar_t className[32] = {};
    GetClassNameW(dialog, className, 32);
    if (std::wstring(className) == L"#32770") {
      wchar_t title[128] = {};
      GetWindowTextW(dialog, title, 128);
      g_dialogTitles.push_back(title);
      // Posted, not sent, because the hook runs in the middle of the activation. The message waits
      // in the queue until the dialog's own modal loop takes it, and it then looks like a click on
      // the button.
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(g_dialogButton, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(dialog, g_dialogButton)));
    }
  }
  return CallNextHookEx(g_dialogHook, code, wParam, lParam);
}

// The fixture shares one loaded script driver and one private machine key among its tests, and
// gives each test a fresh parent and capture window. A test scripts the driver through set_, talks
// to the capture window with Send, and reads back what happened from Log, Status, Screen and the
// callback globals.
class CaptureWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    driverModule_ = LoadLibraryW(testsupport::BesideThisProgram(L"VfwScriptDriver.dll").c_str());
    ASSERT_TRUE(driverModule_);
    // The driver's two exports are the tests' way into it: one sets how it behaves, the other
    // reads what it has logged. The cast through void* is there because GetProcAddress returns a
    // general function pointer type.
    set_ = reinterpret_cast<ScriptDriverSetFn>(
        reinterpret_cast<void*>(GetProcAddress(driverModule_, "ScriptDriver_Set")));
    readLog_ = reinterpret_cast<ScriptDriverReadLogFn>(
        reinterpret_cast<void*>(GetProcAddress(driverModule_, "ScriptDriver_ReadLog")));
    // This process sees a machine key of its own, so that the driver it installs reaches no
    // other program of the prefix.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kPrivateMachine, 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &machine_, nullptr));
    // The private key has to exist before it can stand in for HKEY_LOCAL_MACHINE. The mapping
    // holds for this whole process until TearDownTestSuite passes null, and other processes do not
    // see it.
    ASSERT_EQ(ERROR_SUCCESS, RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_));
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"CaptureWindowTestParent";
    RegisterClassW(&wc);
  }
  static void TearDownTestSuite() {
    // The predefined key is given back first, then the private one is closed, and only then is its
    // tree deleted from the current user's hive.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegCloseKey(machine_);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VfwCaptureTest");
  }

  void SetUp() override {
    // A test may have left another driver name or another script behind, so both are set again
    // here, before the window exists. Tests that need a different script call Script themselves
    // before they connect.
    InstallDriver(L"VfwScriptDriver.dll");
    Script(ScriptDriverSetup{});
    g_errors.clear();
    g_statuses.clear();
    g_frames = 0;
    g_lastFrame.clear();
    g_markFrames = false;
    parent_ = CreateWindowW(L"CaptureWindowTestParent", L"Capture test", WS_POPUP | WS_VISIBLE,
                            0, 0, 400, 300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    capture_ = capCreateCaptureWindowW(L"Capture  Window",
                                       WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                                       0, 0, 320, 240, parent_, 0);
    ASSERT_TRUE(capture_);
    // The error and status callbacks are set for every test, but the frame callback is not: tests
    // that count or mark frames set it themselves, and in the others g_frames stays 0.
    Send(WM_CAP_SET_CALLBACK_ERRORW, 0, reinterpret_cast<LPARAM>(&OnError));
    Send(WM_CAP_SET_CALLBACK_STATUSW, 0, reinterpret_cast<LPARAM>(&OnStatus));
  }
  void TearDown() override {
    // The capture window goes before its parent, whose destruction would destroy its children too.
    // The short pump then handles messages still queued, so that they do not run into the next
    // test.
    DestroyWindow(capture_);
    DestroyWindow(parent_);
    Pump(10);
  }

  // Sets the msvideo value to the given name, or removes it when the name is null, which is how a
  // machine without a capture driver is made.
  static void InstallDriver(const wchar_t* name) {
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(machine_, kDrivers32, 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    if (name) {
      // The size of a REG_SZ value is in bytes and counts the closing null: VfwScriptDriver.dll
      // has 19 characters, so (19 + 1) * 2 = 40 bytes are written.
      RegSetValueExW(key, L"msvideo", 0, REG_SZ, reinterpret_cast<const BYTE*>(name),
                     static_cast<DWORD>((wcslen(name) + 1) * sizeof(wchar_t)));
    } else {
      RegDeleteValueW(key, L"msvideo");
    }
    RegCloseKey(key);
  }
  static void Script(const ScriptDriverSetup& setup) { set_(&setup); }
  static ScriptDriverLog Log() {
    ScriptDriverLog log{};
    readLog_(&log);
    return log;
  }
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(capture_, message, wParam, lParam);
  }
  CAPSTATUS Status() {
    CAPSTATUS status{};
    // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void. If the
    // message fails, the test is marked as failed and the caller goes on with what is in the
    // structure, which starts as zeros.
    EXPECT_TRUE(Send(WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)));
    return status;
  }
  // The window's pixels as 0x00RRGGBB, rows from the top.
  std::vector<std::uint32_t> Screen(int width, int height) {
    HDC windowDc = GetDC(capture_);
    HDC memory = CreateCompatibleDC(windowDc);
    BITMAPINFO info{};
    // The negative height makes the bitmap run from the top row down, so pixel (x, y) is at y *
    // width + x. At 32 bits a pixel no row needs padding, and each pixel reads as a number with
    // blue in its lowest byte.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch. Without the flush the bits, which are read
    // directly and not through GDI, could still lack the copied picture.
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    // The pixels have been copied out by now, since the bits go away with the bitmap. The old
    // bitmap is selected back first because one still selected into a device context must not be
    // deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(capture_, windowDc);
    // The top byte of a 32-bit pixel carries no colour and is cleared, so that pixels compare
    // equal to those of FramePixels.
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
  }

  // Static because the suite's set-up and tear-down are static and run once for all the tests. The
  // two window handles below belong to a single test's instance.
  static inline HMODULE driverModule_ = nullptr;
  static inline ScriptDriverSetFn set_ = nullptr;
  static inline ScriptDriverReadLogFn readLog_ = nullptr;
  static inline HKEY machine_ = nullptr;
  HWND parent_ = nullptr;
  HWND capture_ = nullptr;
};

// A 24-bit frame (rows bottom first, padded to 4 bytes) as 0x00RRGGBB pixels, rows from the top.
std::vector<std::uint32_t> FramePixels(const std::uint8_t* bits, int width, int height) {
  // Rounds the row up to a multiple of 4 bytes: 160 pixels give 480 and stay 480, while 50 pixels
  // give 150, which becomes 152.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // The row stored last is the top one: for a height of 120, y = 0 reads stored row 119 and y =
    // 119 reads stored row 0.
    const std::uint8_t* row = bits + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint32_t>(row[3 * x + 2]) << 16 | row[3 * x + 1] << 8 | row[3 * x];
  }
  return pixels;
}

// The capture messages take the structure's size in wParam, so a different layout would make
// callers' requests fail. CAPDRIVERCAPS, for instance, has seven 4-byte fields padded to 32 bytes
// and then four 8-byte handles, which makes 64; with 4-byte handles it would be 44.
TEST_F(CaptureWindowTest, StructuresHaveTheirX64Sizes) {
  EXPECT_EQ(64u, sizeof(CAPDRIVERCAPS));
  EXPECT_EQ(80u, sizeof(CAPSTATUS));
  EXPECT_EQ(96u, sizeof(CAPTUREPARMS));
}

TEST_F(CaptureWindowTest, WrongSizesAreRefusedAndNothingIsWrittenPastTheSizeGiven) {
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  struct Case {
    const char* name;
    UINT message;
    std::size_t size;
  };
  const Case messages[] = {
      {"GET_CAPS", WM_CAP_DRIVER_GET_CAPS, sizeof(CAPDRIVERCAPS)},
      {"GET_STATUS", WM_CAP_GET_STATUS, sizeof(CAPSTATUS)},
      {"GET_SEQUENCE_SETUP", WM_CAP_GET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS)},
      {"SET_SEQUENCE_SETUP", WM_CAP_SET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS)},
  };
  for (const auto& m : messages) {
    // The 32-bit sizes (44 and 76 bytes) are wrong sizes here too.
    for (std::size_t size : {std::size_t{0}, std::size_t{44}, std::size_t{76}, m.size - 1, m.size + 1, m.size}) {
      SCOPED_TRACE(std::string(m.name) + " with " + std::to_string(size) + " bytes");
      // The block is 64 bytes longer than the structure and filled with 0xCD, so that a write
      // beyond the structure shows as a changed byte.
      std::vector<std::uint8_t> block(m.size + 64, 0xCD);
      // Setting needs sensible values, so the block is first filled with the current parameters.
      // The size is then the only thing wrong with the refused calls, and the call with the right
      // size succeeds.
      if (m.message == WM_CAP_SET_SEQUENCE_SETUP)
        Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof(CAPTUREPARMS), reinterpret_cast<LPARAM>(block.data()));
      const std::vector<std::uint8_t> before = block;
      const bool right = size == m.size;
      EXPECT_EQ(right, Send(m.message, size, reinterpret_cast<LPARAM>(block.data())) != FALSE);
      EXPECT_TRUE(std::equal(block.begin() + static_cast<long>(m.size), block.end(),
                             before.begin() + static_cast<long>(m.size)))
          << "bytes past the structure changed";
      // A refused reading must leave the whole block as it was, not just the bytes past the
      // structure.
      if (!right && m.message != WM_CAP_SET_SEQUENCE_SETUP) {
        EXPECT_EQ(before, block);
      }
    }
    SCOPED_TRACE(m.name);
    EXPECT_FALSE(Send(m.message, m.size, 0)) << "null structure";
  }
  CAPDRIVERCAPS caps{};
  ASSERT_TRUE(Send(WM_CAP_DRIVER_GET_CAPS, sizeof(caps), reinterpret_cast<LPARAM>(&caps)));
  EXPECT_TRUE(caps.fHasDlgVideoSource);
  EXPECT_TRUE(caps.fHasDlgVideoFormat);
  EXPECT_FALSE(caps.fHasDlgVideoDisplay);
  const CAPSTATUS status = Status();
  EXPECT_EQ(160u, status.uiImageWidth);
  EXPECT_EQ(120u, status.uiImageHeight);
  // A wrong size or a null structure is answered with FALSE alone; the error callback is not
  // called for it.
  EXPECT_TRUE(g_errors.empty());
}

TEST_F(CaptureWindowTest, WithoutADriverEveryDriverMessageFails) {
  struct Case {
    const char* name;
    const wchar_t* installed;
    bool noDevice;
  };
  const Case cases[] = {
      {"no msvideo value", nullptr, false},
      {"a DLL that is not there", L"NoSuchCaptureDriver.dll", false},
      {"a DLL that is no capture driver", L"kernel32.dll", false},
      {"a driver that finds no device", L"VfwScriptDriver.dll", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstallDriver(c.installed);
    // A new setup for each case, so that noDevice is on only in the case that asks for it.
    ScriptDriverSetup setup;
    setup.noDevice = c.noDevice;
    Script(setup);
    g_errors.clear();
    EXPECT_FALSE(Send(WM_CAP_DRIVER_CONNECT, 0));
    // A failed connection reports one error, with a text. The messages after it then have to fail
    // as they do when nothing was ever connected, including DISCONNECT.
    ASSERT_EQ(1u, g_errors.size());
    EXPECT_EQ(IDS_CAP_DRIVER_ERROR, g_errors[0].id);
    EXPECT_FALSE(g_errors[0].text.empty());
    CAPDRIVERCAPS caps{};
    EXPECT_FALSE(Send(WM_CAP_DRIVER_GET_CAPS, sizeof(caps), reinterpret_cast<LPARAM>(&caps)));
    EXPECT_FALSE(Send(WM_CAP_DRIVER_DISCONNECT));
    EXPECT_FALSE(Send(WM_CAP_SET_PREVIEW, TRUE));
    EXPECT_FALSE(Send(WM_CAP_DLG_VIDEOSOURCE));
    EXPECT_FALSE(Send(WM_CAP_DLG_VIDEOFORMAT));
    EXPECT_FALSE(Send(WM_CAP_DLG_VIDEOCOMPRESSION));
    const std::wstring dib = TempPath(L"vfw-nodriver.bmp");
    EXPECT_FALSE(Send(WM_CAP_FILE_SAVEDIBW, 0, reinterpret_cast<LPARAM>(dib.c_str())));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dib.c_str()));
    EXPECT_FALSE(Send(WM_CAP_SEQUENCE));
    EXPECT_FALSE(Send(WM_CAP_STOP));
    // GET_STATUS is the exception: it succeeds without a driver and reports a width of 0.
    EXPECT_EQ(0u, Status().uiImageWidth);
  }
  // Only driver 0 is installed.
  InstallDriver(L"VfwScriptDriver.dll");
  Script(ScriptDriverSetup{});
  EXPECT_FALSE(Send(WM_CAP_DRIVER_CONNECT, 1));
  EXPECT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
}

TEST_F(CaptureWindowTest, BadPathsAreRefused) {
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  // MAX_PATH is 260, so 300 characters are too many.
  const std::wstring tooLong(300, L'a');
  const std::wstring missingFolder = TempPath(L"no-such-folder\\capture.avi");
  struct Case {
    const char* name;
    const wchar_t* path;
  };
  const Case names[] = {{"null", nullptr}, {"empty", L""}, {"longer than MAX_PATH", tooLong.c_str()}};
  for (const auto& c : names) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(Send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(c.path)));
    EXPECT_FALSE(Send(WM_CAP_FILE_SAVEDIBW, 0, reinterpret_cast<LPARAM>(c.path)));
  }
  // Unusable names are refused without the error callback. The path below is well formed but its
  // folder is missing, so the saving itself fails, and that is reported.
  EXPECT_TRUE(g_errors.empty());

  const std::wstring missingDib = TempPath(L"no-such-folder\\frame.bmp");
  EXPECT_FALSE(Send(WM_CAP_FILE_SAVEDIBW, 0, reinterpret_cast<LPARAM>(missingDib.c_str())));
  ASSERT_EQ(1u, g_errors.size());
  EXPECT_EQ(IDS_CAP_ERRORDIBSAVE, g_errors[0].id);

  // The capture file is made when the capture starts: that is where a bad one fails.
  g_errors.clear();
  ASSERT_TRUE(Send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(missingFolder.c_str())));
  EXPECT_FALSE(Send(WM_CAP_SEQUENCE));
  ASSERT_EQ(1u, g_errors.size());
  EXPECT_EQ(IDS_CAP_FILE_OPEN_ERROR, g_errors[0].id);
  EXPECT_FALSE(Status().fCapturingNow);
  // The file failed to open before the capture began, so no begin status may have been sent.
  EXPECT_TRUE(std::find(g_statuses.begin(), g_statuses.end(), IDS_CAP_BEGIN) == g_statuses.end());
}

TEST_F(CaptureWindowTest, DriverDialogsLogAndChangeTheSize) {
  // Each dialog is given a size of its own, different from the 160 x 120 at connection, so the
  // status read after a dialog shows that this dialog's change was taken up.
  ScriptDriverSetup setup;
  setup.sizeAfterSource[0] = 320;
  setup.sizeAfterSource[1] = 240;
  setup.sizeAfterFormat[0] = 176;
  setup.sizeAfterFormat[1] = 144;
  Script(setup);
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  EXPECT_TRUE(Send(WM_CAP_DLG_VIDEOSOURCE));
  EXPECT_EQ(320u, Status().uiImageWidth);
  EXPECT_EQ(240u, Status().uiImageHeight);
  EXPECT_TRUE(Send(WM_CAP_DLG_VIDEOFORMAT));
  EXPECT_EQ(176u, Status().uiImageWidth);
  EXPECT_EQ(144u, Status().uiImageHeight);
  EXPECT_FALSE(Send(WM_CAP_DLG_VIDEODISPLAY)) << "the driver has no display dialog";
  const ScriptDriverLog log = Log();
  // The log has one letter for each dialog shown, in order. The refused display dialog leaves
  // none.
  EXPECT_EQ("SF", std::string(log.dialogs, static_cast<std::size_t>(log.dialogCount)));
  EXPECT_EQ(capture_, log.lastDialogParent);

  setup.confirmDialogs = false;
  setup.sizeAfterSource[0] = 640;
  setup.sizeAfterSource[1] = 480;
  Script(setup);
  EXPECT_FALSE(Send(WM_CAP_DLG_VIDEOSOURCE)) << "cancelled";
  // A new connection reads the driver's size afresh.
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  EXPECT_EQ(160u, Status().uiImageWidth);
}

TEST_F(CaptureWindowTest, PreviewDrawsEachFrameAfterTheCallbackAndSaveDibWritesIt) {
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  g_markFrames = true;
  ASSERT_TRUE(Send(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&OnFrame)));
  ASSERT_TRUE(Send(WM_CAP_SET_PREVIEWRATE, 8));
  ASSERT_TRUE(Send(WM_CAP_SET_PREVIEW, TRUE));
  EXPECT_TRUE(Status().fLiveWindow);
  // Waits until four frames have come, for at most 200 rounds of about 10 ms. Waiting on the count
  // and not on a fixed time lets the test pass on a slow machine.
  for (int i = 0; i < 200 && g_frames < 4; ++i) Pump(10);
  ASSERT_TRUE(Send(WM_CAP_SET_PREVIEW, FALSE));
  ASSERT_GE(g_frames, 4);
  const int frames = g_frames;
  // 30 ms is more than three periods of the 8 ms preview rate, so a timer still running would have
  // raised the count.
  Pump(30);
  EXPECT_EQ(frames, g_frames) << "preview off takes no frames";

  // On the screen: the last frame the callback saw, with its marks.
  const auto expected = FramePixels(g_lastFrame.data(), 160, 120);
  EXPECT_EQ(0xFF0000u, expected[119 * 160 + 5]) << "the callback marked the bottom row";
  // Repaints at once, so the pixels read next come from the window's own painting of its last
  // frame.
  RedrawWindow(capture_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const auto screen = Screen(320, 240);
  int wrong = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x)
      if (screen[static_cast<std::size_t>(y) * 320 + x] != expected[static_cast<std::size_t>(y) * 160 + x])
        ++wrong;
  EXPECT_EQ(0, wrong) << "pixels of the frame that differ on the screen";
  // GetSysColor has red in the low byte and Screen has blue there, so the screen's pixel is turned
  // round first: 0x123456 becomes 0x563412. The point (300, 200) lies outside the 160 x 120 frame.
  EXPECT_EQ(GetSysColor(COLOR_APPWORKSPACE) & 0xFFFFFF,
            ((screen[200 * 320 + 300] & 0xFF) << 16) | (screen[200 * 320 + 300] & 0xFF00) |
                (screen[200 * 320 + 300] >> 16))
      << "the background beside the frame";

  // SAVEDIB: the frame shown, byte for byte.
  const std::wstring path = TempPath(L"vfw-savedib.bmp");
  ASSERT_TRUE(Send(WM_CAP_FILE_SAVEDIBW, 0, reinterpret_cast<LPARAM>(path.c_str())));
  EXPECT_EQ(frames, g_frames) << "saving takes no new frame";
  const auto bytes = testsupport::ReadWholeFile(path);
  ASSERT_EQ(14u + 40u + g_lastFrame.size(), bytes.size());
  EXPECT_EQ('B', bytes[0]);
  EXPECT_EQ('M', bytes[1]);
  // The file header holds the file's whole size at byte 2 and the start of the pixels at byte 10,
  // which is 14 + 40 = 54.
  EXPECT_EQ(bytes.size(), ReadU32(bytes, 2));
  EXPECT_EQ(54u, ReadU32(bytes, 10));
  BITMAPINFOHEADER header;
  // Copied out and not read in place, because byte 14 is not an aligned address for the structure.
  std::memcpy(&header, &bytes[14], sizeof(header));
  EXPECT_EQ(160, header.biWidth);
  EXPECT_EQ(120, header.biHeight);
  EXPECT_EQ(24, header.biBitCount);
  EXPECT_EQ(static_cast<DWORD>(g_lastFrame.size()), header.biSizeImage);
  EXPECT_EQ(0, std::memcmp(&bytes[54], g_lastFrame.data(), g_lastFrame.size()));
  DeleteFileW(path.c_str());
}

TEST_F(CaptureWindowTest, SaveDibWithoutPreviewTakesAFrameFirst) {
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  ASSERT_TRUE(Send(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&OnFrame)));
  const std::wstring path = TempPath(L"vfw-savedib-still.bmp");
  ASSERT_TRUE(Send(WM_CAP_FILE_SAVEDIBW, 0, reinterpret_cast<LPARAM>(path.c_str())));
  // With no frame shown yet, saving takes exactly one, and it passes through the frame callback
  // like a preview frame. It is the driver's first, number 0.
  EXPECT_EQ(1, g_frames);
  const auto bytes = testsupport::ReadWholeFile(path);
  ASSERT_EQ(54u + 160u * 3u * 120u, bytes.size());
  EXPECT_EQ(0, ScriptFrameNumber(&bytes[54], bytes.size() - 54, 160, 120));
  DeleteFileW(path.c_str());
}

// Reads a capture file both ways and returns the script driver's frame numbers in it.
std::vector<int> ReadCapture(const std::wstring& path, int width, int height) {
  std::vector<int> numbers;
  const auto bytes = testsupport::ReadWholeFile(path);
  std::string error;
  const auto riff = testsupport::WalkRiff(bytes, error);
  EXPECT_TRUE(riff) << error;
  // After a failed check the function returns the numbers it has so far, none at this point, so
  // the callers' own checks on the count fail as well instead of reading through a null pointer.
  if (!riff) return numbers;
  const auto* hdrl = riff->Child("hdrl");
  const auto* movi = riff->Child("movi");
  const auto* idx1 = riff->Child("idx1");
  EXPECT_TRUE(hdrl && movi && idx1);
  if (!hdrl || !movi || !idx1) return numbers;
  const auto chunks = movi->All("00db");
  // The main header has the total number of frames at byte 16, and each index entry takes 16
  // bytes. A capture of 5 frames thus needs the count 5 and an index of 80 bytes, which shows that
  // both were completed when the capture ended.
  EXPECT_EQ(chunks.size(), ReadU32(bytes, hdrl->Child("avih")->dataAt + 16));
  EXPECT_EQ(chunks.size() * 16, idx1->size);
  for (const auto* chunk : chunks)
    numbers.push_back(ScriptFrameNumber(&bytes[chunk->dataAt], chunk->size, width, height));

  AVIFileInit();
  PAVIFILE file = nullptr;
  EXPECT_EQ(0, AVIFileOpenW(&file, path.c_str(), OF_READ, nullptr));
  if (file) {
    PAVISTREAM stream = nullptr;
    EXPECT_EQ(0, AVIFileGetStream(file, &stream, streamtypeVIDEO, 0));
    if (stream) {
      EXPECT_EQ(static_cast<LONG>(chunks.size()), AVIStreamLength(stream));
      // Uncompressed frames of one format are all the same size, so the last chunk's size serves
      // for each read. An empty capture gets a buffer of one byte, and the loop does not run.
      std::vector<std::uint8_t> frame(chunks.empty() ? 1 : chunks.back()->size);
      for (std::size_t i = 0; i < chunks.size(); ++i) {
        LONG read = 0;
        EXPECT_EQ(0, AVIStreamRead(stream, static_cast<LONG>(i), 1, frame.data(),
                                   static_cast<LONG>(frame.size()), &read, nullptr));
        // The system's library must find the same frame at each position as the RIFF reader did.
        EXPECT_EQ(numbers[i], ScriptFrameNumber(frame.data(), static_cast<std::size_t>(read), width, height))
            << "frame " << i << " read by AVIFile";
      }
      AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
  }
  AVIFileExit();
  return numbers;
}

void ExpectRisingFrames(const std::vector<int>& numbers) {
  // The numbers must rise but may leave gaps, since a capture can miss frames: 0, 1, 4 passes,
  // while 0, 1, 1 fails for the frame recorded twice.
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(numbers[i], 0);
    if (i > 0) {
      EXPECT_GT(numbers[i], numbers[i - 1]);
    }
  }
}

TEST_F(CaptureWindowTest, StopAndAbortLeaveAWholeFile) {
  for (UINT end : {WM_CAP_STOP, WM_CAP_ABORT}) {
    SCOPED_TRACE(end == WM_CAP_STOP ? "STOP" : "ABORT");
    g_statuses.clear();
    ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
    const std::wstring path = TempPath(L"vfw-sequence.avi");
    ASSERT_TRUE(Send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(path.c_str())));
    CAPTUREPARMS params{};
    ASSERT_TRUE(Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
    // With fYield the SEQUENCE message returns while the capture goes on, so the test can poll the
    // status and send the message that ends it.
    params.fYield = TRUE;
    params.dwRequestMicroSecPerFrame = 10000;
    params.fCaptureAudio = FALSE;
    // The other ways to end a capture, a key, the mouse buttons and the time limit, are turned
    // off, so that only the message under test can end it.
    params.vKeyAbort = 0;
    params.fAbortLeftMouse = params.fAbortRightMouse = FALSE;
    params.fLimitEnabled = FALSE;
    params.fMCIControl = FALSE;
    ASSERT_TRUE(Send(WM_CAP_SET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
    ASSERT_TRUE(Send(WM_CAP_SEQUENCE));
    EXPECT_TRUE(Status().fCapturingNow);
    EXPECT_FALSE(Send(WM_CAP_SEQUENCE)) << "one capture at a time";
    EXPECT_FALSE(Send(WM_CAP_DLG_VIDEOSOURCE)) << "no dialog under a running capture";
    for (int i = 0; i < 100 && Status().dwCurrentVideoFrame < 5; ++i) Pump(10);
    ASSERT_TRUE(Send(end));
    // No messages are pumped between the end message and this reading: the capture must be over
    // and its file in place when STOP or ABORT returns.
    const CAPSTATUS after = Status();
    EXPECT_FALSE(after.fCapturingNow);
    EXPECT_TRUE(after.fCapFileExists);
    EXPECT_FALSE(Send(WM_CAP_STOP)) << "nothing left to stop";
    // Gives late messages a chance to arrive, so that an extra error or status would be caught by
    // the exact comparisons below.
    Pump(20);
    EXPECT_TRUE(g_errors.empty());
    EXPECT_EQ((std::vector<int>{IDS_CAP_BEGIN, IDS_CAP_END}), g_statuses);
    const auto numbers = ReadCapture(path, 160, 120);
    EXPECT_GE(numbers.size(), 5u);
    ExpectRisingFrames(numbers);
    DeleteFileW(path.c_str());
  }
}

TEST_F(CaptureWindowTest, ACaptureWithoutYieldEndsAtItsTimeLimit) {
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  const std::wstring path = TempPath(L"vfw-limited.avi");
  ASSERT_TRUE(Send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(path.c_str())));
  CAPTUREPARMS params{};
  ASSERT_TRUE(Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  // Without fYield the SEQUENCE message does not return until the capture is over, so the time
  // limit has to end it. One second at 50000 microseconds a frame gives the 20 frames expected
  // below.
  params.fYield = FALSE;
  params.dwRequestMicroSecPerFrame = 50000;
  params.fLimitEnabled = TRUE;
  params.wTimeLimit = 1;
  ASSERT_TRUE(Send(WM_CAP_SET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  ASSERT_TRUE(Send(WM_CAP_SEQUENCE));
  EXPECT_FALSE(Status().fCapturingNow) << "returns when the capture has ended";
  EXPECT_TRUE(g_errors.empty());
  const auto numbers = ReadCapture(path, 160, 120);
  EXPECT_EQ(20u, numbers.size()) << "one second at 20 frames a second";
  ExpectRisingFrames(numbers);
  DeleteFileW(path.c_str());
}

TEST_F(CaptureWindowTest, AFailingDriverEndsTheCaptureWithTheErrorCallback) {
  ScriptDriverSetup setup;
  setup.failAfterFrames = 3;
  Script(setup);
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  const std::wstring path = TempPath(L"vfw-failing.avi");
  ASSERT_TRUE(Send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(path.c_str())));
  CAPTUREPARMS params{};
  ASSERT_TRUE(Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  params.fYield = TRUE;
  params.dwRequestMicroSecPerFrame = 5000;
  ASSERT_TRUE(Send(WM_CAP_SET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  ASSERT_TRUE(Send(WM_CAP_SEQUENCE));
  // The end comes from the driver, not from a message, so the loop waits for the error callback.
  for (int i = 0; i < 200 && g_errors.empty(); ++i) Pump(10);
  ASSERT_EQ(1u, g_errors.size());
  EXPECT_EQ(IDS_CAP_RECORDING_ERROR, g_errors[0].id);
  EXPECT_FALSE(Status().fCapturingNow);
  // The three frames delivered before the failure, numbers 0 to 2, must all be in a file that both
  // readers accept.
  EXPECT_EQ((std::vector<int>{0, 1, 2}), ReadCapture(path, 160, 120));
  DeleteFileW(path.c_str());
}

TEST_F(CaptureWindowTest, TheCompressionDialogIsTheSystemsAndFullFramesStayUncompressed) {
  ASSERT_TRUE(Send(WM_CAP_DRIVER_CONNECT, 0));
  // Cancel comes first and OK second, so the choice confirmed with OK is the one in force for the
  // recording below.
  for (int button : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(button == IDOK ? "OK" : "Cancel");
    g_dialogTitles.clear();
    g_dialogButton = button;
    // The hook has to be in place before the message, because the dialog is modal and Send does
    // not return until it is closed. It covers this thread alone and is removed right afterwards.
    g_dialogHook = SetWindowsHookExW(WH_CBT, &PressDialogButton, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(g_dialogHook);
    const bool chosen = Send(WM_CAP_DLG_VIDEOCOMPRESSION) != FALSE;
    UnhookWindowsHookEx(g_dialogHook);
    EXPECT_EQ(button == IDOK, chosen);
    EXPECT_EQ(1u, g_dialogTitles.size()) << "one dialog box";
  }
  // The dialog's first choice, full frames, records the driver's frames as they are.
  const std::wstring path = TempPath(L"vfw-fullframes.avi");
  ASSERT_TRUE(Send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(path.c_str())));
  CAPTUREPARMS params{};
  ASSERT_TRUE(Send(WM_CAP_GET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  params.fYield = TRUE;
  params.dwRequestMicroSecPerFrame = 10000;
  ASSERT_TRUE(Send(WM_CAP_SET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  ASSERT_TRUE(Send(WM_CAP_SEQUENCE));
  for (int i = 0; i < 100 && Status().dwCurrentVideoFrame < 3; ++i) Pump(10);
  ASSERT_TRUE(Send(WM_CAP_STOP));
  EXPECT_TRUE(g_errors.empty());
  // ReadCapture collects only uncompressed 00db chunks and reads the driver's frame number out of
  // their pixels, so frames changed by a compressor would not pass.
  const auto numbers = ReadCapture(path, 160, 120);
  EXPECT_GE(numbers.size(), 3u) << "DIB chunks of the driver's frames";
  ExpectRisingFrames(numbers);
  DeleteFileW(path.c_str());
}

}  // namespace
