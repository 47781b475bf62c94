// The capture window on the installed driver 0 (VfwCamera.dll, named by the prefix's Drivers32
// value "msvideo") and a simulated camera served by its device host: the preview opens the
// camera's stream, SAVEDIB writes the frame on the screen, a sequence capture records the
// camera's frames, and disconnecting gives the stream back.
#include <windows.h>
#include <vfw.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "platform/devicehost/client/DeviceClient.h"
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

TEST(CameraCapture, PreviewSaveDibAndSequenceFromTheFirstCamera) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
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

}  // namespace
