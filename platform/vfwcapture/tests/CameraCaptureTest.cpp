// The capture window on the installed driver 0 (VfwCamera.dll, named by the prefix's Drivers32
// value "msvideo") and a simulated camera served by its device host: the preview opens the
// camera's stream, SAVEDIB writes the frame on the screen, a sequence capture records the
// camera's frames, disconnecting gives the stream back, and the driver's dialogs are the camera's
// capture filter's pages.
#include <windows.h>
#include <commctrl.h>
#include <vfw.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <thread>

#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/DialogDriver.h"
#include "testsupport/DibCanvas.h"
#include "testsupport/HostFixture.h"
#include "testsupport/RiffWalker.h"

namespace {

using testsupport::ReadU32;

int g_frames = 0;

LRESULT CALLBACK CountFrame(HWND, LPVIDEOHDR) {
  ++g_frames;
  return TRUE;
}

void Pump(DWORD ms) {
  const DWORD until = GetTickCount() + ms;
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

std::wstring TempPath(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  return std::wstring(folder) + name;
}

// Forgets the format the driver keeps from its format dialog, so that it opens in the camera's first.
void ForgetKeptFormat() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Corvane\\VfwCamera"); }

TEST(CameraCapture, PreviewSaveDibAndSequenceFromTheFirstCamera) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ForgetKeptFormat();
  testsupport::RunningHost host{testsupport::HostOptions{}};
  ASSERT_TRUE(host.Started());
  devicehost::DeviceClient observer;
  ASSERT_EQ(kernel::STATUS_SUCCESS, observer.Open(host.DevicePath()));

  HWND parent = CreateWindowW(L"STATIC", L"Camera capture test", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                              300, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND capture = capCreateCaptureWindowW(L"Capture  Window", WS_CHILD | WS_VISIBLE, 0, 0, 320, 240,
                                         parent, 0);
  ASSERT_TRUE(capture);
  auto send = [&](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(capture, message, wParam, lParam);
  };
  ASSERT_TRUE(send(WM_CAP_DRIVER_CONNECT, 0));
  CAPSTATUS status{};
  ASSERT_TRUE(send(WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)));
  EXPECT_EQ(320u, status.uiImageWidth) << "the camera's first format";
  EXPECT_EQ(240u, status.uiImageHeight);
  devicehost::HostStatus hostStatus;
  ASSERT_EQ(kernel::STATUS_SUCCESS, observer.QueryHostStatus(hostStatus));
  EXPECT_FALSE(hostStatus.streaming) << "connecting opens no stream";

  ASSERT_TRUE(send(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&CountFrame)));
  ASSERT_TRUE(send(WM_CAP_SET_PREVIEWRATE, 8));
  ASSERT_TRUE(send(WM_CAP_SET_PREVIEW, TRUE));
  for (int i = 0; i < 100 && g_frames < 3; ++i) Pump(100);
  ASSERT_GE(g_frames, 3);
  ASSERT_TRUE(send(WM_CAP_SET_PREVIEW, FALSE));
  ASSERT_EQ(kernel::STATUS_SUCCESS, observer.QueryHostStatus(hostStatus));
  EXPECT_TRUE(hostStatus.streaming);
  ASSERT_GE(hostStatus.openFormat.size(), 64u + 48u + 40u);
  EXPECT_EQ(320u, ReadU32(hostStatus.openFormat, 64 + 48 + 4)) << "the host opened 320 x 240";

  // The frame on the screen is the frame SAVEDIB writes, and it shows a scene, not one colour.
  const std::wstring dib = TempPath(L"vfw-camera.bmp");
  ASSERT_TRUE(send(WM_CAP_FILE_SAVEDIBW, 0, reinterpret_cast<LPARAM>(dib.c_str())));
  const auto bytes = testsupport::ReadWholeFile(dib);
  ASSERT_EQ(54u + 320u * 240u * 3u, bytes.size());
  std::set<std::uint32_t> colours;
  for (std::size_t i = 54; i + 2 < bytes.size(); i += 3 * 97)
    colours.insert(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16);
  EXPECT_GT(colours.size(), 10u);
  HDC windowDc = GetDC(capture);
  int wrong = 0;
  for (int y = 0; y < 240; y += 13)
    for (int x = 0; x < 320; x += 11) {
      const std::size_t at = 54 + static_cast<std::size_t>(239 - y) * 960 + 3 * x;
      if (GetPixel(windowDc, x, y) != RGB(bytes[at + 2], bytes[at + 1], bytes[at])) ++wrong;
    }
  ReleaseDC(capture, windowDc);
  EXPECT_EQ(0, wrong) << "sampled pixels that differ between the screen and the saved frame";
  DeleteFileW(dib.c_str());

  // A short recording of the camera's frames.
  const std::wstring avi = TempPath(L"vfw-camera.avi");
  ASSERT_TRUE(send(WM_CAP_FILE_SET_CAPTURE_FILEW, 0, reinterpret_cast<LPARAM>(avi.c_str())));
  CAPTUREPARMS params{};
  ASSERT_TRUE(send(WM_CAP_GET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  params.fYield = TRUE;
  ASSERT_TRUE(send(WM_CAP_SET_SEQUENCE_SETUP, sizeof(params), reinterpret_cast<LPARAM>(&params)));
  ASSERT_TRUE(send(WM_CAP_SEQUENCE));
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(send(WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)));
    if (status.dwCurrentVideoFrame >= 3) break;
    Pump(100);
  }
  ASSERT_TRUE(send(WM_CAP_STOP));
  const auto file = testsupport::ReadWholeFile(avi);
  std::string error;
  const auto riff = testsupport::WalkRiff(file, error);
  ASSERT_TRUE(riff) << error;
  const auto* movi = riff->Child("movi");
  ASSERT_TRUE(movi);
  const auto chunks = movi->All("00db");
  EXPECT_GE(chunks.size(), 3u);
  for (const auto* chunk : chunks) EXPECT_EQ(320u * 240u * 3u, chunk->size);
  AVIFileInit();
  PAVISTREAM stream = nullptr;
  ASSERT_EQ(0, AVIStreamOpenFromFileW(&stream, avi.c_str(), streamtypeVIDEO, 0, OF_READ, nullptr));
  EXPECT_EQ(static_cast<LONG>(chunks.size()), AVIStreamLength(stream));
  AVIStreamRelease(stream);
  AVIFileExit();
  DeleteFileW(avi.c_str());

  // Disconnecting gives the camera's one stream back.
  ASSERT_TRUE(send(WM_CAP_DRIVER_DISCONNECT));
  ASSERT_EQ(kernel::STATUS_SUCCESS, observer.QueryHostStatus(hostStatus));
  EXPECT_FALSE(hostStatus.streaming);
  DestroyWindow(capture);
  DestroyWindow(parent);
  CoUninitialize();
}

// The control with this id anywhere inside `root` (a property frame's pages are dialogs of
// their own inside it).
HWND FindControl(HWND root, int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  EnumChildWindows(
      root,
      [](HWND child, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (GetDlgCtrlID(child) != s->id) return TRUE;
        s->found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// With CAPTUREFILTER_SCREENSHOT_DIR set to a folder, a picture of the window as the screen
// shows it is saved there, for a person to look at.
void SaveScreenshot(HWND window, const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  if (!GetEnvironmentVariableW(L"CAPTUREFILTER_SCREENSHOT_DIR", folder, MAX_PATH)) return;
  testsupport::PumpMessages(100);
  RECT rect;
  GetWindowRect(window, &rect);
  testsupport::DibCanvas picture(rect.right - rect.left, rect.bottom - rect.top);
  HDC screen = GetDC(nullptr);
  BitBlt(picture.Hdc(), 0, 0, picture.Width(), picture.Height(), screen, rect.left, rect.top, SRCCOPY);
  ReleaseDC(nullptr, screen);
  picture.Save((std::wstring(folder) + L"\\" + name + L".bmp").c_str());
}

// Ids of the capture filter's pages: the brightness slider and the size list.
constexpr int kBrightnessSlider = 1120;
constexpr int kFormatSizeList = 1201;

// A program told of the camera's arrival connects the capture driver from within the notice, as
// a person who picks Video for Windows right after plugging the camera in does: the driver
// finds the camera, which the system already lists.
struct ArrivalConnect {
  HWND capture = nullptr;
  int notices = 0;
  LRESULT connected = FALSE;
  UINT width = 0;
};
ArrivalConnect g_arrival;

LRESULT CALLBACK ConnectOnArrival(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE && wParam == DBT_DEVICEARRIVAL && g_arrival.notices++ == 0) {
    g_arrival.connected = SendMessageW(g_arrival.capture, WM_CAP_DRIVER_CONNECT, 0, 0);
    CAPSTATUS status{};
    if (g_arrival.connected &&
        SendMessageW(g_arrival.capture, WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)))
      g_arrival.width = status.uiImageWidth;
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(CameraCapture, TheDriverFindsTheCameraAsSoonAsItsArrivalIsTold) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ForgetKeptFormat();
  testsupport::RunningHost host{testsupport::HostOptions{.unplugged = true}};
  ASSERT_TRUE(host.Started());
  WNDCLASSW listener{};
  listener.lpfnWndProc = ConnectOnArrival;
  listener.hInstance = GetModuleHandleW(nullptr);
  listener.lpszClassName = L"CameraArrivalListener";
  RegisterClassW(&listener);
  HWND window = CreateWindowW(listener.lpszClassName, L"Camera arrival test", WS_POPUP, 0, 0, 400, 300, nullptr,
                              nullptr, listener.hInstance, nullptr);
  ASSERT_TRUE(window);
  g_arrival = {};
  g_arrival.capture = capCreateCaptureWindowW(L"Capture  Window", WS_CHILD, 0, 0, 320, 240, window, 0);
  ASSERT_TRUE(g_arrival.capture);

  std::atomic<bool> plugged{false};
  std::thread plug([&] {
    EXPECT_EQ(kernel::STATUS_SUCCESS,
              devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, 1, devicehost::HostCommand::Plug));
    plugged = true;
  });
  while (!plugged) Pump(10);
  plug.join();
  EXPECT_GE(g_arrival.notices, 1) << "the arrival was broadcast";
  EXPECT_TRUE(g_arrival.connected) << "the driver found the camera from within the notice";
  EXPECT_EQ(320u, g_arrival.width);

  SendMessageW(g_arrival.capture, WM_CAP_DRIVER_DISCONNECT, 0, 0);
  DestroyWindow(g_arrival.capture);
  DestroyWindow(window);
  CoUninitialize();
}

TEST(CameraCapture, DriverDialogsAreTheCaptureFiltersPagesOverALivePreview) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ForgetKeptFormat();
  testsupport::RunningHost host{testsupport::HostOptions{}};
  ASSERT_TRUE(host.Started());
  devicehost::DeviceClient observer;
  ASSERT_EQ(kernel::STATUS_SUCCESS, observer.Open(host.DevicePath()));
  HWND parent = CreateWindowW(L"STATIC", L"Camera dialogs test", WS_POPUP | WS_VISIBLE, 0, 0, 700,
                              520, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND capture = capCreateCaptureWindowW(L"Capture  Window", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480,
                                         parent, 0);
  ASSERT_TRUE(capture);
  auto send = [&](UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(capture, message, wParam, lParam);
  };
  ASSERT_TRUE(send(WM_CAP_DRIVER_CONNECT, 0));
  CAPDRIVERCAPS caps{};
  ASSERT_TRUE(send(WM_CAP_DRIVER_GET_CAPS, sizeof(caps), reinterpret_cast<LPARAM>(&caps)));
  EXPECT_TRUE(caps.fHasDlgVideoSource);
  EXPECT_TRUE(caps.fHasDlgVideoFormat);
  EXPECT_FALSE(caps.fHasDlgVideoDisplay);
  EXPECT_FALSE(send(WM_CAP_DLG_VIDEODISPLAY));
  // The dialogs come up over a running preview, whose ticks go on meanwhile.
  ASSERT_TRUE(send(WM_CAP_SET_PREVIEWRATE, 8));
  ASSERT_TRUE(send(WM_CAP_SET_PREVIEW, TRUE));
  Pump(300);

  // Video source: the filter's proc-amp page; the brightness set on it is the camera's.
  const std::wstring frameCaption =
      std::wstring(L"Properties for ") + devicehost::FamilyInfo(devicehost::CameraFamily::Zentra3).friendlyName;
  {
    testsupport::DialogDriver person(20000);
    person.OnCaption(frameCaption.c_str(), [](testsupport::DialogHands& hands) {
      HWND slider = FindControl(hands.Hwnd(), kBrightnessSlider);
      ASSERT_TRUE(slider);
      SaveScreenshot(hands.Hwnd(), L"capturefilter-procamp-page");
      SendMessageW(slider, TBM_SETPOS, TRUE, 23);
      SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 23), reinterpret_cast<LPARAM>(slider));
      hands.Click(IDOK);
    });
    EXPECT_TRUE(send(WM_CAP_DLG_VIDEOSOURCE));
  }
  std::int32_t brightness = 0;
  std::uint32_t flags = 0, capabilities = 0;
  ASSERT_EQ(kernel::STATUS_SUCCESS,
            observer.GetControl(kernel::ks::PROPSETID_VIDCAP_VIDEOPROCAMP, 0, brightness, flags, capabilities));
  EXPECT_EQ(23, brightness);

  // Video format: the capture pin's page opens on the size streamed; the size chosen there and
  // taken with OK is the driver's, and the running stream goes on in it.
  CAPSTATUS status{};
  ASSERT_TRUE(send(WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)));
  ASSERT_EQ(320u, status.uiImageWidth);
  {
    testsupport::DialogDriver person(20000);
    person.OnCaption(frameCaption.c_str(), [](testsupport::DialogHands& hands) {
      HWND sizes = FindControl(hands.Hwnd(), kFormatSizeList);
      ASSERT_TRUE(sizes);
      SaveScreenshot(hands.Hwnd(), L"capturefilter-format-page");
      wchar_t shown[64] = {};
      GetWindowTextW(sizes, shown, 64);
      EXPECT_STREQ(L"320 x 240", shown);
      const LRESULT vga = SendMessageW(sizes, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(L"640 x 480"));
      ASSERT_NE(CB_ERR, vga);
      SendMessageW(sizes, CB_SETCURSEL, static_cast<WPARAM>(vga), 0);
      SendMessageW(GetParent(sizes), WM_COMMAND, MAKEWPARAM(kFormatSizeList, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(sizes));
      hands.Click(IDOK);
    });
    EXPECT_TRUE(send(WM_CAP_DLG_VIDEOFORMAT));
  }
  ASSERT_TRUE(send(WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)));
  EXPECT_EQ(640u, status.uiImageWidth);
  EXPECT_EQ(480u, status.uiImageHeight);
  devicehost::HostStatus hostStatus;
  ASSERT_EQ(kernel::STATUS_SUCCESS, observer.QueryHostStatus(hostStatus));
  EXPECT_TRUE(hostStatus.streaming);
  ASSERT_GE(hostStatus.openFormat.size(), 64u + 48u + 40u);
  EXPECT_EQ(640u, ReadU32(hostStatus.openFormat, 64 + 48 + 4)) << "the stream goes on in the chosen size";
  // The preview goes on after both dialogs.
  g_frames = 0;
  ASSERT_TRUE(send(WM_CAP_SET_CALLBACK_FRAME, 0, reinterpret_cast<LPARAM>(&CountFrame)));
  for (int i = 0; i < 100 && g_frames < 3; ++i) Pump(100);
  EXPECT_GE(g_frames, 3);

  ASSERT_TRUE(send(WM_CAP_DRIVER_DISCONNECT));
  // A later connect opens in the chosen size, as a capture driver keeps its format.
  ASSERT_TRUE(send(WM_CAP_DRIVER_CONNECT, 0));
  ASSERT_TRUE(send(WM_CAP_GET_STATUS, sizeof(status), reinterpret_cast<LPARAM>(&status)));
  EXPECT_EQ(640u, status.uiImageWidth);
  ASSERT_TRUE(send(WM_CAP_DRIVER_DISCONNECT));
  ForgetKeptFormat();
  DestroyWindow(capture);
  DestroyWindow(parent);
  CoUninitialize();
}

}  // namespace
