// The analog input set on a simulated camera served by its device host: the camera has no
// preview pin, so its capture pin previews on the mixing renderer, and the stream the host
// opens is the set's capture format (RGB24 at the settings' size, 15 frames a second).
#include <gtest/gtest.h>
#include <testsupport/HostFixture.h>

#include <windows.h>
#include <dshow.h>

#include <cstring>
#include <memory>

#include "platform/devicehost/client/DeviceClient.h"
#include "video/dshow/AnalogInputFilters.h"
#include "video/dshow/DeviceSearch.h"
#include "video/dshow/LiveCapture.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/tests/DShowTest.h"

// The system's null renderer (its class id is in the DirectShow library, not its headers).
EXTERN_C const CLSID CLSID_NullRenderer;

using Microsoft::WRL::ComPtr;
using namespace dshowtest;

namespace {

// The camera this program plugs; other programs use other instances.
constexpr std::uint32_t kUsbSetCamera = 48;

// The camera's record in the video input category, found by its instance's name at the end of
// the moniker's display name; false until the host has registered it.
bool FindCamera(CDSDevice& camera) {
  CList<CDSDevice> devices;
  EnumerateCategory(CLSID_VideoInputDeviceCategory, devices);
  const CString instance =
      CString(L"\\") + devicehost::DeviceInstanceName(devicehost::CameraFamily::Zentra3, kUsbSetCamera).c_str();
  for (POSITION pos = devices.GetHeadPosition(); pos != nullptr;) {
    const CDSDevice& device = devices.GetNext(pos);
    if (device.m_strDisplayName.Right(instance.GetLength()).CompareNoCase(instance) == 0) {
      camera = device;
      return true;
    }
  }
  return false;
}

class UsbInputSetHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_host = new testsupport::RunningHost(testsupport::HostOptions{kUsbSetCamera}); }
  static void TearDownTestSuite() {
    delete g_host;
    g_host = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(g_host->Started());
    DestroyDeviceList();
    bool listed = FindCamera(m_camera);
    for (int i = 0; i < 100 && !listed; ++i) {
      ::Sleep(100);
      listed = FindCamera(m_camera);
    }
    ASSERT_TRUE(listed) << "the device host did not register the camera";
    ASSERT_EQ(m_observer.Open(g_host->DevicePath()), kernel::STATUS_SUCCESS);
    m_graph = NewGraph();
    ASSERT_TRUE(m_graph);
  }
  void TearDown() override {
    if (m_graph) {
      ComPtr<IMediaControl> control;
      if (SUCCEEDED(m_graph.As(&control))) control->Stop();
    }
    m_set.reset();
    m_graph.Reset();
    DestroyDeviceList();
  }

  BOOL Build(int nWidth, int nHeight) {
    m_settings.SetDeviceName(m_camera.m_strFriendlyName, m_camera.m_strDisplayName);
    m_settings.m_nWidth = nWidth;
    m_settings.m_nHeight = nHeight;
    m_set = std::make_unique<CAnalogInputFilters>(m_graph.Get(), &m_settings);
    return m_set->Build(1);
  }

  // The format the host opened the camera's stream with, as the driver's video info header.
  bool OpenedFormat(kernel::ks::KsVideoInfoHeader& info) {
    devicehost::HostStatus status;
    if (m_observer.QueryHostStatus(status) != kernel::STATUS_SUCCESS || !status.streaming ||
        status.openFormat.size() < sizeof(kernel::ks::KsDataFormatVideoInfoHeader))
      return false;
    kernel::ks::KsDataFormatVideoInfoHeader format;
    std::memcpy(&format, status.openFormat.data(), sizeof format);
    if (format.DataFormat.SubFormat != kernel::ks::MEDIASUBTYPE_RGB24) return false;
    info = format.VideoInfoHeader;
    return true;
  }

  static inline testsupport::RunningHost* g_host = nullptr;
  CDSDevice m_camera;
  devicehost::DeviceClient m_observer;
  ComPtr<IGraphBuilder> m_graph;
  CLiveCapture m_settings;
  std::unique_ptr<CAnalogInputFilters> m_set;
};

TEST_F(UsbInputSetHostTest, CameraPreviewsItsCaptureStreamInTheFormatTheSetChose) {
  struct Case {
    int width, height;
  } cases[] = {{640, 480}, {176, 144}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    TearDown();
    SetUp();
    ASSERT_TRUE(Build(c.width, c.height));
    // The probe found no preview pin: the capture pin previews, on the mixing renderer.
    EXPECT_FALSE(m_set->HasPreviewPin());
    EXPECT_FALSE(m_set->HasVideoPort());
    EXPECT_TRUE(m_settings.m_bUseMixingRenderer);
    EXPECT_FALSE(m_settings.m_bUseGrabber);
    EXPECT_EQ(FilterNames(m_graph.Get()), std::vector<std::wstring>{L"Video Capture"});
    const ComPtr<IPin> capture = m_set->GetCapturePin();
    ASSERT_TRUE(capture);
    EXPECT_EQ(m_set->GetPreviewPin().Get(), capture.Get());
    EXPECT_EQ(m_set->GetAudioPin(), nullptr);
    PIN_INFO pin{};
    ASSERT_EQ(capture->QueryPinInfo(&pin), S_OK);
    EXPECT_STREQ(pin.achName, L"Capture");
    EXPECT_TRUE(m_set->IsCaptureFilter(pin.pFilter));
    pin.pFilter->Release();

    // The stream runs into a null renderer; the host reports the format it was opened with.
    ComPtr<IBaseFilter> null;
    ASSERT_EQ(::CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&null)), S_OK);
    ASSERT_EQ(m_graph->AddFilter(null.Get(), L"Null Renderer"), S_OK);
    ComPtr<IPin> nullInput;
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(null->EnumPins(&pins), S_OK);
    ASSERT_EQ(pins->Next(1, &nullInput, nullptr), S_OK);
    ASSERT_EQ(m_graph->ConnectDirect(capture.Get(), nullInput.Get(), nullptr), S_OK);
    ComPtr<IMediaControl> control;
    ASSERT_EQ(m_graph.As(&control), S_OK);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    kernel::ks::KsVideoInfoHeader info{};
    ASSERT_TRUE(OpenedFormat(info));
    EXPECT_EQ(info.bmiHeader.biWidth, c.width);
    EXPECT_EQ(info.bmiHeader.biHeight, c.height);
    EXPECT_EQ(info.bmiHeader.biBitCount, 24);
    EXPECT_EQ(info.bmiHeader.biSizeImage, static_cast<std::uint32_t>(c.width * c.height * 3));
    EXPECT_EQ(info.AvgTimePerFrame, 666667);
    EXPECT_EQ(control->Stop(), S_OK);
  }
}

}  // namespace
