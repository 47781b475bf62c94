// The capture filter on a simulated camera served by its device host: the system's capture
// graph builder previews it into the system's renderers, a sink's samples are the driver's
// frames, unplugging ends the preview with EC_DEVICE_LOST, and the camera contract's edge
// cases and refused formats come back through the filter's interfaces as HRESULTs.
#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/devicehost/client/DeviceClient.h"
#include "platform/devicehost/codec/host_protocol.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/GrabberCallback.h"
#include "testsupport/HostFixture.h"
#include "testsupport/SceneCheck.h"
#include "sim/zentra3/frames/scene.h"

// The system's sample grabber and null renderer (their class ids are in the DirectShow library
// but not in its headers).
EXTERN_C const CLSID CLSID_SampleGrabber;
EXTERN_C const CLSID CLSID_NullRenderer;

namespace {

using devicehost::CameraFamily;

// The camera this program plugs; other programs use other instances.
constexpr std::uint32_t kCamera = 41;
constexpr std::uint16_t kProduct = 0x0301;

// Owns one COM reference, taken over from a call that returns an interface through an out
// parameter, without an AddRef of its own. Copying is deleted because two owners would release the
// same reference twice.
template <class T>
class Ptr {
 public:
  Ptr() = default;
  Ptr(const Ptr&) = delete;
  Ptr& operator=(const Ptr&) = delete;
  ~Ptr() { Reset(); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  // Drops the held reference before handing out the address, so a pointer can be filled again
  // without a leak. The price is that merely taking the address of a filled one empties it.
  T** operator&() {
    Reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Needs a non-null pointer of its own. The target gives up what it held before the query runs,
  // and on success owns the new reference.
  template <class U>
  HRESULT As(Ptr<U>& other, REFIID riid) const {
    return p_->QueryInterface(riid, reinterpret_cast<void**>(&other));
  }

 private:
  T* p_ = nullptr;
};

std::wstring CameraPath() { return devicehost::DevicePath({CameraFamily::Zentra3, kProduct, kCamera}); }

// The video input device with this device path, bound as a filter; null when absent.
HRESULT BindCamera(const std::wstring& path, IBaseFilter** filter) {
  *filter = nullptr;
  // Goes through the system's list of video inputs as an application would, so finding the camera
  // also proves its registration. The first entry whose path matches decides the result, even if
  // binding it fails.
  Ptr<ICreateDevEnum> devices;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(&devices));
  if (FAILED(hr)) return hr;
  Ptr<IEnumMoniker> monikers;
  // An empty category answers S_FALSE with a null enumerator. That is a success code, so testing
  // with FAILED would let the null through to the loop.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) != S_OK) return VFW_E_NOT_FOUND;
  IMoniker* moniker = nullptr;
  while (monikers->Next(1, &moniker, nullptr) == S_OK) {
    Ptr<IPropertyBag> bag;
    VARIANT value;
    // Initialised before the read so that clearing it is valid even when the bag could not be
    // opened or has no DevicePath.
    VariantInit(&value);
    bool match = false;
    // The path comparison ignores case, since the two spellings of a device path may differ in it.
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))) &&
        SUCCEEDED(bag->Read(L"DevicePath", &value, nullptr)) && value.vt == VT_BSTR)
      match = lstrcmpiW(value.bstrVal, path.c_str()) == 0;
    VariantClear(&value);
    // Binding creates the filter and loads it from the device's property bag, so the result
    // carries the filter's own answer to the path.
    if (match) hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
    moniker->Release();
    if (match) return hr;
  }
  return VFW_E_NOT_FOUND;
}

// A value of the video input device with this device path, empty when absent.
std::wstring DeviceValue(const std::wstring& path, const wchar_t* name) {
  // The same walk as BindCamera, but no filter is created: the value comes from the device's
  // property bag. A missing device, a missing name and a value that is not a string all give the
  // empty string.
  Ptr<ICreateDevEnum> devices;
  Ptr<IEnumMoniker> monikers;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              reinterpret_cast<void**>(&devices))) ||
      devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) != S_OK)
    return {};
  std::wstring found;
  IMoniker* moniker = nullptr;
  // An empty value does not end the search, so the walk then goes on to the remaining devices.
  while (found.empty() && monikers->Next(1, &moniker, nullptr) == S_OK) {
    Ptr<IPropertyBag> bag;
    VARIANT devicePath, value;
    VariantInit(&devicePath);
    VariantInit(&value);
    if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag))) &&
        SUCCEEDED(bag->Read(L"DevicePath", &devicePath, nullptr)) && devicePath.vt == VT_BSTR &&
        lstrcmpiW(devicePath.bstrVal, path.c_str()) == 0 && SUCCEEDED(bag->Read(name, &value, nullptr)) &&
        value.vt == VT_BSTR)
      found.assign(value.bstrVal, SysStringLen(value.bstrVal));
    VariantClear(&devicePath);
    VariantClear(&value);
    moniker->Release();
  }
  return found;
}

// Binds the filter instead of just looking for the entry, so true means the camera can really be
// opened. The calling thread must have COM initialised. The filter is released again on return.
bool CameraListed() {
  Ptr<IBaseFilter> filter;
  return SUCCEEDED(BindCamera(CameraPath(), &filter));
}

// Checks the condition before the clock, so it is tried at least once even with a timeout of 0. A
// condition that is itself slow can stretch the wait beyond the limit.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    // The unsigned difference survives the wrap of the tick counter: from 0xFFFFFFF0 to 0x00000010
    // it gives 32 ms.
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// Counts and keeps the samples that reach a sample grabber.
class SampleSink final : public testsupport::GrabberCallback {
 public:
  // Runs on the graph's streaming thread while the test waits on its own. The sample's buffer goes
  // back to its allocator afterwards, so the bytes are copied rather than pointed to.
  STDMETHODIMP SampleCB(double, IMediaSample* sample) override {
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const long size = sample->GetActualDataLength();
    REFERENCE_TIME start = 0, end = 0;
    const bool timed = SUCCEEDED(sample->GetTime(&start, &end));
    std::lock_guard<std::mutex> lock(mutex);
    // Uses the host protocol's own checksum, so that these numbers can be compared with those the
    // host attaches to its frames.
    checksums.push_back(devicehost::protocol::FrameChecksum(std::span(data, static_cast<size_t>(size))));
    last.assign(data, data + size);
    // Marks a sample without time stamps with -1, which keeps times and checksums the same length.
    times.push_back(timed ? start : -1);
    // Raised after the lists are filled, so a test that sees a count of 12 can rely on 12 stored
    // checksums.
    ++count;
    return S_OK;
  }

  std::mutex mutex;
  std::vector<std::uint64_t> checksums;
  std::vector<REFERENCE_TIME> times;
  std::vector<BYTE> last;
  // Atomic so that the waits can poll it without taking the mutex. The lists need the mutex as
  // long as the graph runs.
  std::atomic<int> count{0};
};

// One device host serves the camera for the whole suite, while each test builds and tears down its
// own graph. Camera settings therefore outlast a test, and a test that depends on one has to set
// it first.
class CapturePreview : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new testsupport::RunningHost(testsupport::HostOptions{kCamera, kProduct});
    // COM is opened just for the probe, which creates the device enumerator, and closed again;
    // SetUp opens it anew for each test.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // The outcome is kept instead of asserted here, and SetUp then fails each test with a message.
    // If the host did not start, the 20 s wait is skipped.
    ready_ = host_->Started() && WaitUntil(CameraListed, 20000);
    CoUninitialize();
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(ready_) << "the device host did not register the camera";
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               reinterpret_cast<void**>(&builder)), S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.get()), S_OK);
    // The filter is bound through its moniker, not created by class id, so it arrives in the graph
    // already attached to the camera.
    ASSERT_EQ(BindCamera(CameraPath(), &camera), S_OK);
    ASSERT_EQ(graph->AddFilter(camera.get(), L"Video Capture"), S_OK);
    ASSERT_EQ(graph.As(control, IID_IMediaControl), S_OK);
    ASSERT_EQ(graph.As(events, IID_IMediaEventEx), S_OK);
  }
  void TearDown() override {
    // The graph stops before its interfaces go, so no sample is under way while they are released.
    // The pointer is null when SetUp ended early.
    if (control) control->Stop();
    // The resets leave null pointers behind, so SetUp can fill them again; the replug test relies
    // on this when it calls both by hand. They also have to come before CoUninitialize.
    control.Reset();
    events.Reset();
    camera.Reset();
    builder.Reset();
    graph.Reset();
    CoUninitialize();
  }

  // A sample grabber (and a null renderer behind it) on the camera's preview stream (through a
  // Smart Tee, whose preview samples carry no time stamps) or its capture stream.
  void PreviewIntoGrabber(SampleSink& sink, const GUID& category = PIN_CATEGORY_PREVIEW) {
    // A failed assertion in this helper leaves the helper, not the calling test, which then goes
    // on and fails at its own checks.
    ASSERT_EQ(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&grabber)), S_OK);
    ASSERT_EQ(graph->AddFilter(grabber.get(), L"Grabber"), S_OK);
    Ptr<ISampleGrabber> grab;
    ASSERT_EQ(grabber.As(grab, IID_ISampleGrabber), S_OK);
    // The 0 selects SampleCB, which receives the whole sample with its times, rather than
    // BufferCB.
    ASSERT_EQ(grab->SetCallback(&sink, 0), S_OK);
    Ptr<IBaseFilter> null;
    ASSERT_EQ(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&null)), S_OK);
    ASSERT_EQ(graph->AddFilter(null.get(), L"Null"), S_OK);
    // The camera has a capture pin only. For a preview request the builder splits that pin with a
    // Smart Tee and says so with VFW_S_NOPREVIEWPIN, which is a success code; a capture request
    // connects directly and gives S_OK.
    EXPECT_EQ(builder->RenderStream(&category, &MEDIATYPE_Video, camera.get(), grabber.get(), null.get()),
              IsEqualGUID(category, PIN_CATEGORY_PREVIEW) ? VFW_S_NOPREVIEWPIN : S_OK);
  }
  // Takes events off the queue until the wanted one arrives and discards the others, so an event
  // passed over here cannot be waited for later.
  bool WaitEvent(long wanted, DWORD timeoutMs, LONG_PTR* param1 = nullptr) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
      long code = 0;
      LONG_PTR p1 = 0, p2 = 0;
      // Waits in slices of 50 ms, which lets the loop look at its own timeout; the total may run
      // over by about one slice.
      if (events->GetEvent(&code, &p1, &p2, 50) != S_OK) continue;
      // Frees the parameters before param1 is handed out. A caller may compare the value, but must
      // not use it as an interface it owns.
      events->FreeEventParams(code, p1, p2);
      if (code == wanted) {
        if (param1) *param1 = p1;
        return true;
      }
    }
    return false;
  }

  static inline testsupport::RunningHost* host_ = nullptr;
  static inline bool ready_ = false;
  // The grabbers hold their callbacks until the graph is gone: the sinks outlive it.
  SampleSink sink;
  // A sink of its own for the second graph, because the first one's count has already passed 3 and
  // would end the wait at once. Members are destroyed in reverse order, so the pointers declared
  // below let go before either sink dies.
  SampleSink replugSink;
  Ptr<IGraphBuilder> graph;
  Ptr<ICaptureGraphBuilder2> builder;
  Ptr<IBaseFilter> camera;
  Ptr<IBaseFilter> grabber;
  Ptr<IMediaControl> control;
  Ptr<IMediaEventEx> events;
};

// Compares class ids, because filters that the graph builder inserts by itself have no name the
// test could know.
bool GraphHas(IGraphBuilder* graph, const CLSID& clsid) {
  Ptr<IEnumFilters> filters;
  graph->EnumFilters(&filters);
  IBaseFilter* filter = nullptr;
  bool found = false;
  while (!found && filters->Next(1, &filter, nullptr) == S_OK) {
    CLSID own{};
    found = SUCCEEDED(filter->GetClassID(&own)) && IsEqualCLSID(own, clsid);
    filter->Release();
  }
  return found;
}

using testsupport::ReadScene;
using testsupport::SceneCheck;

TEST_F(CapturePreview, ASinksSamplesAreTheDriversFramesOnTheGraphClock) {
  // Uses the capture stream, since the time stamps are checked below and the preview branch of a
  // Smart Tee removes them.
  PreviewIntoGrabber(sink, PIN_CATEGORY_CAPTURE);
  AM_MEDIA_TYPE type{};
  Ptr<ISampleGrabber> grab;
  ASSERT_EQ(grabber.As(grab, IID_ISampleGrabber), S_OK);
  ASSERT_EQ(grab->GetConnectedMediaType(&type), S_OK);
  ASSERT_TRUE(IsEqualGUID(type.formattype, FORMAT_VideoInfo));
  // Copies the header out, because the format block is freed on the next line. The cast holds only
  // for FORMAT_VideoInfo, which is asserted first.
  const VIDEOINFOHEADER info = *reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
  CoTaskMemFree(type.pbFormat);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(WaitUntil([&] { return sink.count >= 12; }, 15000)) << sink.count;
  // Stopping serves two ends: the sink no longer changes while it is read without the lock, and
  // the camera's stream is free for the direct client below, as it has one holder at a time.
  ASSERT_EQ(control->Stop(), S_OK);

  // Bytes: the scene as the driver makes it, bottom row first, blue first.
  const int width = info.bmiHeader.biWidth, height = info.bmiHeader.biHeight;
  // Assumes rows without padding, which holds where three bytes per pixel already make a multiple
  // of 4, as 640 * 3 = 1920 does.
  ASSERT_EQ(sink.last.size(), static_cast<size_t>(width) * height * 3);
  // The last argument tells the reader that the bottom row comes first; the screen reader below
  // passes false for its top-down bitmap.
  const SceneCheck scene = ReadScene(sink.last.data(), width, height, width * 3, true);
  const sim::zentra3::StageMicrometerScene expected(width, height);
  EXPECT_NEAR(scene.tickSpacing, expected.TickSpacing(), 0.5);
  EXPECT_GT(scene.redOverBlue, 0);
  // Time stamps on the graph clock, rising.
  for (size_t i = 1; i < sink.times.size(); ++i) EXPECT_GT(sink.times[i], sink.times[i - 1]);

  // The same format read straight from the host: its checksums are the ones the sink saw.
  devicehost::DeviceClient client;
  ASSERT_EQ(client.Open(CameraPath()), kernel::STATUS_SUCCESS);
  devicehost::HostStatus status;
  // A stream format is one block: the kernel streaming header directly followed by the video
  // header. FormatSize covers both parts.
  std::vector<std::uint8_t> format(sizeof(kernel::ks::KsDataFormat) + sizeof(VIDEOINFOHEADER));
  kernel::ks::KsDataFormat header{};
  header.FormatSize = static_cast<std::uint32_t>(format.size());
  header.SampleSize = info.bmiHeader.biSizeImage;
  header.MajorFormat = kernel::ks::KSDATAFORMAT_TYPE_VIDEO;
  header.SubFormat = kernel::ks::MEDIASUBTYPE_RGB24;
  header.Specifier = kernel::ks::KSDATAFORMAT_SPECIFIER_VIDEOINFO;
  std::memcpy(format.data(), &header, sizeof(header));
  // At the camera's fastest rate: at the sink's the driver drops every other sensor frame, and
  // which noise phases remain differs from one stream to the next.
  VIDEOINFOHEADER fastest = info;
  // In units of 100 ns, 333'333 is 33.3 ms a frame, or 30 frames per second.
  fastest.AvgTimePerFrame = 333'333;
  std::memcpy(format.data() + sizeof(header), &fastest, sizeof(fastest));
  ASSERT_EQ(client.OpenStream(format), kernel::STATUS_SUCCESS);
  ASSERT_EQ(client.SetState(devicehost::StreamState::Run), kernel::STATUS_SUCCESS);
  // A set, so a frame content that comes twice counts once and looking it up gives 0 or 1.
  std::set<std::uint64_t> host;
  for (int i = 0; i < 24; ++i) {
    devicehost::Frame frame;
    // A frame that does not come within 2 s ends the collection without failing here; too small a
    // set shows up in the match below.
    if (client.WaitFrame(frame, 2000) != kernel::STATUS_SUCCESS) break;
    // Recomputes the checksum from the delivered bytes, so a frame damaged on its way from the
    // host is caught before it serves as a reference.
    EXPECT_EQ(devicehost::protocol::FrameChecksum(std::span(frame.data, frame.dataUsed)), frame.checksum);
    host.insert(frame.checksum);
  }
  client.CloseStream();
  // Past the first frames (exposure settling), every sample is one of the host's frames.
  std::lock_guard<std::mutex> lock(sink.mutex);
  size_t matched = 0;
  // Skips the first half of the samples. With 13 samples the loop covers indexes 6 to 12, and the
  // expected number is 13 - 13 / 2 = 7.
  for (size_t i = sink.checksums.size() / 2; i < sink.checksums.size(); ++i) matched += host.count(sink.checksums[i]);
  EXPECT_EQ(matched, sink.checksums.size() - sink.checksums.size() / 2);
}

// The scene as the top-left 640 x 480 of the virtual display shows it.
SceneCheck ReadScreenScene() {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bitmap{};
  // The negative height asks for a top-down bitmap, so the first byte belongs to the top left
  // pixel of the screen.
  bitmap.bmiHeader = {sizeof(BITMAPINFOHEADER), 640, -480, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bitmap, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, 640, 480, screen, 0, 0, SRCCOPY);
  // GDI may still hold the copy in its batch; the flush completes it before the pixels are read
  // through the pointer.
  GdiFlush();
  const SceneCheck scene = ReadScene(static_cast<const BYTE*>(bits), 640, 480, 640 * 3, false);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first. The pixels go with the bitmap, which is why the scene is read before this point.
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return scene;
}

// Runs the thread's messages until the display shows the scene, for at most 20 s: a camera's
// first start uploads its gamma curves, which takes seconds.
SceneCheck WaitForScreenScene() {
  SceneCheck scene;
  // A tick spacing of 0 stands for no scene found. On a timeout the last reading is returned with
  // that 0, and the caller's comparison with the expected spacing reports it.
  for (const ULONGLONG end = GetTickCount64() + 20000; scene.tickSpacing == 0 && GetTickCount64() < end;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(100);
    scene = ReadScreenScene();
  }
  return scene;
}

// The simulated stage micrometer's ticks at its spacing, red above blue.
void ExpectStageScene(const SceneCheck& scene) {
  // The expectation is computed for 640 x 480, so it fits only if the picture is shown at that
  // size without scaling.
  const sim::zentra3::StageMicrometerScene expected(640, 480);
  EXPECT_NEAR(scene.tickSpacing, expected.TickSpacing(), 0.5);
  EXPECT_GT(scene.redOverBlue, 0);
}

// Pixels of the renderer's window on the virtual display.
class RendererPreview : public CapturePreview, public ::testing::WithParamInterface<const CLSID*> {};

TEST_P(RendererPreview, ShowsTheSceneOnTheDisplay) {
  Ptr<IBaseFilter> renderer;
  ASSERT_EQ(CoCreateInstance(*GetParam(), nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(&renderer)), S_OK);
  ASSERT_EQ(graph->AddFilter(renderer.get(), L"Renderer"), S_OK);
  // The null between camera and renderer leaves the builder free to insert whatever filters the
  // connection needs.
  EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.get(), nullptr, renderer.get()),
            VFW_S_NOPREVIEWPIN);
  // Confirms how the preview came about: the single capture pin was split by a Smart Tee.
  EXPECT_TRUE(GraphHas(graph.get(), CLSID_SmartTee));
  Ptr<IVideoWindow> window;
  ASSERT_EQ(graph.As(window, IID_IVideoWindow), S_OK);
  // A popup without border or caption puts the picture exactly at 0, 0 with 640 x 480 pixels, the
  // region that ReadScreenScene copies.
  window->put_WindowStyle(WS_POPUP | WS_VISIBLE);
  window->SetWindowPosition(0, 0, 640, 480);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // The reading is kept and judged only after the window is hidden and detached, so a failed
  // expectation does not leave it on the display for a later test.
  const SceneCheck scene = WaitForScreenScene();
  control->Stop();
  window->put_Visible(OAFALSE);
  window->put_Owner(0);
  ExpectStageScene(scene);
}

// Wine's mixing renderer is left out: on this display it draws the left half of the picture
// some twenty rows above the right half, so its window cannot be read.
INSTANTIATE_TEST_SUITE_P(Renderers, RendererPreview, ::testing::Values(&CLSID_VideoRenderer));

TEST_F(CapturePreview, UnplugEndsThePreviewAndReplugPreviewsAgain) {
  PreviewIntoGrabber(sink);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(WaitUntil([&] { return sink.count >= 3; }, 10000));
  // The command unplugs the camera but leaves the host running, so the same host can plug it in
  // again further down.
  ASSERT_EQ(devicehost::SendHostCommand(CameraFamily::Zentra3, kCamera, devicehost::HostCommand::Unplug),
            kernel::STATUS_SUCCESS);
  LONG_PTR device = 0;
  EXPECT_TRUE(WaitEvent(EC_DEVICE_LOST, 3000, &device));
  // The event's first parameter names the lost device. It is compared as a bare address, since
  // WaitEvent has already freed it.
  EXPECT_EQ(reinterpret_cast<IBaseFilter*>(device), camera.get());
  // Taken after the event. At 30 frames per second the 200 ms pause would bring about six more
  // samples if the stream were still alive.
  const int delivered = sink.count;
  Sleep(200);
  EXPECT_EQ(sink.count.load(), delivered);
  const DWORD before = GetTickCount();
  EXPECT_EQ(control->Stop(), S_OK);
  // Stopping must not wait for frames that will no longer come, so the time is bounded as well as
  // the result.
  EXPECT_LT(GetTickCount() - before, 2000u);
  // Every call answers at once that the device is gone.
  Ptr<IAMVideoProcAmp> procAmp;
  ASSERT_EQ(camera.As(procAmp, IID_IAMVideoProcAmp), S_OK);
  long value = 0, flags = 0;
  EXPECT_EQ(procAmp->Get(VideoProcAmp_Brightness, &value, &flags), HRESULT_FROM_WIN32(ERROR_DEVICE_NOT_CONNECTED));
  EXPECT_FALSE(CameraListed());

  ASSERT_EQ(devicehost::SendHostCommand(CameraFamily::Zentra3, kCamera, devicehost::HostCommand::Plug),
            kernel::STATUS_SUCCESS);
  ASSERT_TRUE(WaitUntil(CameraListed, 10000));
  // A new graph on the re-plugged camera previews.
  TearDown();
  // Called by hand after TearDown, so the COM initialisation stays paired; the framework's own
  // TearDown later closes this second graph.
  SetUp();
  PreviewIntoGrabber(replugSink);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  EXPECT_TRUE(WaitUntil([&] { return replugSink.count >= 3; }, 10000));
}

// ---- A second process on the same camera ----

// The tests a second process runs, on the camera the first one's host serves (the first
// process's host: a second host for the camera would refuse to start).
class CapturePreviewChild : public CapturePreview {
 protected:
  // Hides the base suite's set-up, so no host is started here. One probe without a wait is enough,
  // because the parent runs these tests while its camera is already up. The inherited tear-down
  // then deletes a null host, which does nothing.
  static void SetUpTestSuite() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ready_ = CameraListed();
    CoUninitialize();
  }
};

TEST_F(CapturePreview, ASecondProcessSeesTheCameraAndGetsItsStreamOnlyAfterTheFirst) {
  Ptr<IAMVideoProcAmp> procAmp;
  ASSERT_EQ(camera.As(procAmp, IID_IAMVideoProcAmp), S_OK);
  // The value travels to the child as an argument and is compared there with what the child reads
  // from the camera. That shows both processes talk to one camera state and not to a copy each.
  constexpr long kBrightness = 37;
  ASSERT_EQ(procAmp->Set(VideoProcAmp_Brightness, kBrightness, VideoProcAmp_Flags_Manual), S_OK);
  PreviewIntoGrabber(sink, PIN_CATEGORY_CAPTURE);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // The child must find the stream taken, so frames have to flow here before it starts.
  ASSERT_TRUE(WaitUntil([&] { return sink.count >= 3; }, 15000)) << sink.count;

  // The DISABLED_ prefix keeps the child tests out of an ordinary run, where no parent would hold
  // the stream; they are started by name from here.
  EXPECT_EQ(testsupport::RunChildTest("CapturePreviewChild.DISABLED_SeesTheCameraAndIsRefusedItsStream", kBrightness),
            0u);
  // The first process's stream went on meanwhile.
  const int delivered = sink.count;
  EXPECT_TRUE(WaitUntil([&] { return sink.count >= delivered + 3; }, 5000));
  ASSERT_EQ(control->Stop(), S_OK);

  // Runs after the stop above, so the stream given up by this process must now be open to the
  // other one. The camera filter is still bound here, which shows that binding alone does not hold
  // the stream.
  EXPECT_EQ(testsupport::RunChildTest("CapturePreviewChild.DISABLED_StreamsTheCamera"), 0u);
}

TEST_F(CapturePreviewChild, DISABLED_SeesTheCameraAndIsRefusedItsStream) {
  EXPECT_EQ(DeviceValue(CameraPath(), L"FriendlyName"), devicehost::FamilyInfo(CameraFamily::Zentra3).friendlyName);
  EXPECT_EQ(DeviceValue(CameraPath(), L"DevicePath"), CameraPath());
  Ptr<IAMVideoProcAmp> procAmp;
  ASSERT_EQ(camera.As(procAmp, IID_IAMVideoProcAmp), S_OK);
  long value = 0, flags = 0;
  ASSERT_EQ(procAmp->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
  EXPECT_EQ(value, testsupport::ChildValue());
  // The graph connects, but cannot start while the other process holds the stream: the filter
  // refuses to pause with the host's answer. (Wine's graph starts a run asynchronously, S_FALSE,
  // and then answers E_FAIL for its state, where Windows answers Run with the filter's error.)
  PreviewIntoGrabber(sink, PIN_CATEGORY_CAPTURE);
  EXPECT_EQ(camera->Pause(), HRESULT_FROM_WIN32(ERROR_BUSY));
  const HRESULT ran = control->Run();
  OAFilterState graphState = State_Stopped;
  // The state is asked for only when Run itself did not fail, and may take up to 3 s to settle.
  // Either failure counts as the refusal.
  EXPECT_TRUE(FAILED(ran) || FAILED(control->GetState(3000, &graphState))) << ran;
  FILTER_STATE cameraState = State_Running;
  EXPECT_EQ(camera->GetState(0, &cameraState), S_OK);
  // A refused pause must leave the filter stopped, not halfway into a state from which it would
  // deliver.
  EXPECT_EQ(cameraState, State_Stopped);
  // Gives a stray sample time to arrive before the count is checked to be 0.
  Sleep(300);
  EXPECT_EQ(sink.count.load(), 0);
}

TEST_F(CapturePreviewChild, DISABLED_StreamsTheCamera) {
  PreviewIntoGrabber(sink, PIN_CATEGORY_CAPTURE);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  EXPECT_TRUE(WaitUntil([&] { return sink.count >= 3; }, 15000)) << sink.count;
}

// ---- Tables: the camera contract through the filter ----

HRESULT Win32Of(kernel::NTSTATUS status) { return HRESULT_FROM_WIN32(devicehost::Win32ErrorOfStatus(status)); }

TEST_F(CapturePreview, ControlEdgeCasesComeBackAsTheirHResults) {
  Ptr<IAMVideoProcAmp> procAmp;
  Ptr<IAMCameraControl> cameraControl;
  ASSERT_EQ(camera.As(procAmp, IID_IAMVideoProcAmp), S_OK);
  ASSERT_EQ(camera.As(cameraControl, IID_IAMCameraControl), S_OK);
  const HRESULT invalid = Win32Of(kernel::STATUS_INVALID_PARAMETER);
  const HRESULT unsupported = Win32Of(kernel::STATUS_NOT_SUPPORTED);
  // The camera flag chooses the interface, because the same number means different things on the
  // two: item 4 is sharpness on the proc-amp side and exposure on the camera control. The flags
  // value 2 is the manual flag; for the channel rows that argument carries a sub-command instead.
  struct SetCase {
    const char* what;
    bool camera;
    long id, value, flags;
    HRESULT expected;
    long readBack;  // -1: no read back
  } sets[] = {
      {"brightness 100", false, 0, 100, 2, invalid, -1},
      {"brightness 99", false, 0, 99, 2, S_OK, 99},
      {"gamma 31", false, 5, 31, 2, invalid, -1},
      {"white balance 1999", false, 7, 1999, 2, invalid, -1},
      {"white balance 12001", false, 7, 12001, 2, invalid, -1},
      {"white balance 2000", false, 7, 2000, 2, S_OK, 2000},
      {"proc amp item 6", false, 6, 1, 2, unsupported, -1},
      {"zoom 150 is clamped", true, 3, 150, 2, S_OK, 100},
      {"exposure 100", true, 4, 100, 2, invalid, -1},
      {"hue 1282 set", true, 1282, 50, 2, S_OK, -1},
      {"channel: snapshot status 255", true, 1291, 255, 51, S_OK, -1},
      {"channel: unserved sub-command", true, 1291, 0, 11, S_OK, -1},
      {"read register cannot be set", true, 1289, 0, 2, unsupported, -1},
      {"unknown id", true, 4242, 0, 2, unsupported, -1},
  };
  // The policies differ by control: brightness 100 is refused and 99 taken, while zoom 150 is
  // accepted and reads back as 100.
  for (const SetCase& c : sets) {
    SCOPED_TRACE(c.what);
    const HRESULT hr = c.camera ? cameraControl->Set(c.id, c.value, c.flags) : procAmp->Set(c.id, c.value, c.flags);
    EXPECT_EQ(hr, c.expected);
    // Refused sets and controls without a readable value have nothing to compare.
    if (c.readBack < 0) continue;
    // Starts at -1, which no row expects to read back, so a Get that succeeds without writing the
    // value is noticed.
    long value = -1, flags = 0;
    EXPECT_EQ(c.camera ? cameraControl->Get(c.id, &value, &flags) : procAmp->Get(c.id, &value, &flags), S_OK);
    EXPECT_EQ(value, c.readBack);
  }
  // Reading is tested apart from setting because the two are supported separately: 1282 and 1291
  // accept a Set above but refuse a Get here.
  struct GetCase {
    const char* what;
    bool camera;
    long id;
    HRESULT expected;
  } reads[] = {
      {"proc amp hue", false, 2, S_OK},
      {"camera control 1282", true, 1282, unsupported},
      {"command channel", true, 1291, unsupported},
      {"sensor code", true, 1297, S_OK},
      {"frame count", true, 1298, S_OK},
  };
  for (const GetCase& c : reads) {
    SCOPED_TRACE(c.what);
    long value = 0, flags = 0;
    EXPECT_EQ(c.camera ? cameraControl->Get(c.id, &value, &flags) : procAmp->Get(c.id, &value, &flags), c.expected);
  }
}

TEST_F(CapturePreview, RangesAreTheDriversTables) {
  Ptr<IAMVideoProcAmp> procAmp;
  Ptr<IAMCameraControl> cameraControl;
  ASSERT_EQ(camera.As(procAmp, IID_IAMVideoProcAmp), S_OK);
  ASSERT_EQ(camera.As(cameraControl, IID_IAMCameraControl), S_OK);
  struct Case {
    const char* what;
    bool camera;
    long id;
    HRESULT expected;
    long minimum, maximum, step;
  } cases[] = {
      {"brightness", false, 0, S_OK, 0, 99, 1},
      {"contrast", false, 1, S_OK, 0, 99, 1},
      {"gamma", false, 5, S_OK, 0, 30, 1},
      {"sharpness", false, 4, S_OK, 0, 15, 1},
      {"white balance", false, 7, S_OK, 2000, 12000, 500},
      {"zoom", true, 3, S_OK, 0, 99, 1},
      {"exposure", true, 4, S_OK, 0, 99, 1},
      {"image quality", true, 1294, S_OK, 0, 15, 1},
      {"white balance 1286", true, 1286, S_OK, 2000, 12000, 500},
      {"command channel has no range", true, 1291, Win32Of(kernel::STATUS_NOT_SUPPORTED), 0, 0, 0},
      {"proc amp item 6", false, 6, Win32Of(kernel::STATUS_NOT_SUPPORTED), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts at -1 so that an output left unwritten cannot pass for a minimum of 0.
    long minimum = -1, maximum = -1, step = -1, defaultValue = -1, caps = -1;
    const HRESULT hr = c.camera ? cameraControl->GetRange(c.id, &minimum, &maximum, &step, &defaultValue, &caps)
                                : procAmp->GetRange(c.id, &minimum, &maximum, &step, &defaultValue, &caps);
    EXPECT_EQ(hr, c.expected);
    if (FAILED(hr)) continue;
    EXPECT_EQ(minimum, c.minimum);
    EXPECT_EQ(maximum, c.maximum);
    EXPECT_EQ(step, c.step);
    // Capability bits: 1 is automatic and 2 is manual, so a control is either manual alone or
    // both.
    EXPECT_TRUE(caps == 2 || caps == 3) << caps;
  }
  long dummy = 0;
  // A null output pointer is answered with E_POINTER before any result is stored.
  EXPECT_EQ(procAmp->GetRange(0, nullptr, &dummy, &dummy, &dummy, &dummy), E_POINTER);
}

TEST_F(CapturePreview, PropertySetsAreTheDriversFive) {
  Ptr<IKsPropertySet> properties;
  ASSERT_EQ(camera.As(properties, IID_IKsPropertySet), S_OK);
  const GUID cameraControl = {0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
  const GUID custom = {0x84C884F1, 0xAE84, 0x4AAD, {0x9F, 0x4A, 0xC9, 0x22, 0xDC, 0xFA, 0x17, 0x64}};
  const GUID videoControl = {0x6A2E0670, 0x28E4, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}};
  DWORD support = 0;
  EXPECT_EQ(properties->QuerySupported(cameraControl, 1291, &support), S_OK);
  // The command channel can be set but not read, and the custom property below is the reverse. The
  // comparison covers the whole mask, so an extra bit fails too.
  EXPECT_EQ(support, static_cast<DWORD>(KSPROPERTY_SUPPORT_SET));
  EXPECT_EQ(properties->QuerySupported(custom, 0, &support), S_OK);
  EXPECT_EQ(support, static_cast<DWORD>(KSPROPERTY_SUPPORT_GET));
  // Two different refusals: here the set is known but the property is not, while in the next check
  // the set itself is unknown.
  EXPECT_EQ(properties->QuerySupported(cameraControl, 1287, &support), E_PROP_ID_UNSUPPORTED);
  EXPECT_EQ(properties->QuerySupported(AMPROPSETID_Pin, 0, &support), E_PROP_SET_UNSUPPORTED);
  // A size query of video-control caps: the driver's overflow, with the size it needs.
  DWORD returned = 0;
  // Gives the call a valid address to go with the length 0, so the answer depends on the length
  // and not on a null pointer.
  BYTE none[1];
  EXPECT_EQ(properties->Get(videoControl, 0, none, 0, none, 0, &returned), Win32Of(kernel::STATUS_BUFFER_OVERFLOW));
  EXPECT_EQ(returned, 32u);
  // A set of the custom set is refused by the driver.
  BYTE value[16] = {};
  EXPECT_EQ(properties->Set(custom, 0, value, 16, value, 16), Win32Of(kernel::STATUS_NOT_SUPPORTED));
}

TEST_F(CapturePreview, StreamConfigOffersTheDriversFormatsAndRefusesOthers) {
  Ptr<IEnumPins> pins;
  ASSERT_EQ(camera->EnumPins(&pins), S_OK);
  Ptr<IPin> pin;
  ASSERT_EQ(pins->Next(1, &pin, nullptr), S_OK);
  Ptr<IAMStreamConfig> config;
  ASSERT_EQ(pin.As(config, IID_IAMStreamConfig), S_OK);
  int count = 0, size = 0;
  ASSERT_EQ(config->GetNumberOfCapabilities(&count, &size), S_OK);
  EXPECT_EQ(count, 10);  // a normal camera with SensorResolution 0: the VGA list
  EXPECT_EQ(size, static_cast<int>(sizeof(VIDEO_STREAM_CONFIG_CAPS)));
  // Keeps the first 640 wide format as the model for the SetFormat cases below. The other types
  // are freed in the loop, this one at the end of the test.
  AM_MEDIA_TYPE* vga = nullptr;
  for (int i = 0; i < count; ++i) {
    AM_MEDIA_TYPE* type = nullptr;
    VIDEO_STREAM_CONFIG_CAPS caps{};
    ASSERT_EQ(config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)), S_OK);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    EXPECT_NE(info->bmiHeader.biWidth, 3840);
    EXPECT_EQ(info->bmiHeader.biSizeImage, static_cast<DWORD>(info->bmiHeader.biWidth * info->bmiHeader.biHeight * 3));
    // In units of 100 ns, 333333 is 30 frames per second and 5000000 is 2. This range decides the
    // rate cases below: 6666667 lies beyond it, 666667 inside.
    EXPECT_EQ(caps.MinFrameInterval, 333333);
    EXPECT_EQ(caps.MaxFrameInterval, 5000000);
    if (info->bmiHeader.biWidth == 640 && !vga) vga = type;
    else {
      CoTaskMemFree(type->pbFormat);
      CoTaskMemFree(type);
    }
  }
  ASSERT_NE(vga, nullptr);
  AM_MEDIA_TYPE* extra = nullptr;
  BYTE caps[sizeof(VIDEO_STREAM_CONFIG_CAPS)];
  // The index equal to the count is one past the last format, which ends the enumeration with
  // S_FALSE instead of an error.
  EXPECT_EQ(config->GetStreamCaps(count, &extra, caps), S_FALSE);

  struct Case {
    const char* what;
    // Receives both the media type and its video header, so a case can spoil either. The rest
    // stays as the driver offered it, which ties the result to that one change.
    std::function<void(AM_MEDIA_TYPE&, VIDEOINFOHEADER&)> change;
    HRESULT expected;
  } cases[] = {
      {"YUY2", [](AM_MEDIA_TYPE& t, VIDEOINFOHEADER&) { t.subtype = MEDIASUBTYPE_YUY2; }, VFW_E_INVALIDMEDIATYPE},
      {"3840 x 2880", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biWidth = 3840; v.bmiHeader.biHeight = 2880; v.bmiHeader.biSizeImage = 3840 * 2880 * 3; }, VFW_E_INVALIDMEDIATYPE},
      {"321 wide", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biWidth = 321; }, VFW_E_INVALIDMEDIATYPE},
      {"top row first", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biHeight = -480; }, VFW_E_INVALIDMEDIATYPE},
      {"32 bits", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biBitCount = 32; }, VFW_E_INVALIDMEDIATYPE},
      {"wrong image size", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biSizeImage = 640 * 480 * 3 - 1; }, VFW_E_INVALIDMEDIATYPE},
      {"1.5 frames per second", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.AvgTimePerFrame = 6666667; }, VFW_E_INVALIDMEDIATYPE},
      {"short format block", [](AM_MEDIA_TYPE& t, VIDEOINFOHEADER&) { t.cbFormat = 40; }, VFW_E_INVALIDMEDIATYPE},
      {"image size 0", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.bmiHeader.biSizeImage = 0; }, S_OK},
      {"15 frames per second", [](AM_MEDIA_TYPE&, VIDEOINFOHEADER& v) { v.AvgTimePerFrame = 666667; }, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case changes a copy of the header on the stack, and the type copy is pointed at it, so
    // the model stays intact and nothing here needs freeing.
    VIDEOINFOHEADER info = *reinterpret_cast<VIDEOINFOHEADER*>(vga->pbFormat);
    AM_MEDIA_TYPE type = *vga;
    type.pbFormat = reinterpret_cast<BYTE*>(&info);
    c.change(type, info);
    EXPECT_EQ(config->SetFormat(&type), c.expected);
  }
  // The last format taken is the one the pin now reports, completed.
  AM_MEDIA_TYPE* current = nullptr;
  // The order of the table matters: the last row is an accepted one, so the pin must report its
  // 666667.
  ASSERT_EQ(config->GetFormat(&current), S_OK);
  const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(current->pbFormat);
  EXPECT_EQ(info->bmiHeader.biWidth, 640);
  // 640 * 480 * 3 = 921600 bytes, the full size even though one accepted case passed 0.
  EXPECT_EQ(info->bmiHeader.biSizeImage, 640u * 480 * 3);
  EXPECT_EQ(info->AvgTimePerFrame, 666667);
  CoTaskMemFree(current->pbFormat);
  CoTaskMemFree(current);
  CoTaskMemFree(vga->pbFormat);
  CoTaskMemFree(vga);
}

// A Zentra5 camera, served by its host through the Zentra5 driver, previewed by the same graph.
constexpr std::uint32_t kZentra5Camera = 46;
constexpr std::uint16_t kZentra5Product = 0x0501;

std::wstring Zentra5Path() { return devicehost::DevicePath({CameraFamily::Zentra5, kZentra5Product, kZentra5Camera}); }

// Keeps the top-left 640 x 480 of the virtual display as a bitmap file beside the test, for a
// person to look at.
void KeepScreen(const wchar_t* file) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO bitmap{};
  // The positive height stores the bottom row first, the usual order of a bitmap file, so the
  // pixels can be written out as they are. Rows of 1920 bytes need no padding.
  bitmap.bmiHeader = {sizeof(BITMAPINFOHEADER), 640, 480, 1, 24, BI_RGB};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &bitmap, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, 640, 480, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const DWORD pixels = 640 * 480 * 3;
  // The two headers take 14 + 40 = 54 bytes, which is where the pixels begin; with 921600 pixel
  // bytes the file is 921654 bytes long.
  BITMAPFILEHEADER header{0x4D42, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + pixels, 0, 0,
                          sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
  HANDLE out = CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // If the file cannot be created the picture is simply not kept; the test's result does not
  // depend on it.
  if (out != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(out, &header, sizeof header, &written, nullptr);
    WriteFile(out, &bitmap.bmiHeader, sizeof bitmap.bmiHeader, &written, nullptr);
    WriteFile(out, bits, pixels, &written, nullptr);
    CloseHandle(out);
  }
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
}

// Holds just the host and its readiness. COM and the graph are set up in the test body, so a
// further test here would have to build its own.
class Zentra5Preview : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    testsupport::HostOptions options{kZentra5Camera, kZentra5Product};
    options.family = CameraFamily::Zentra5;
    host_ = new testsupport::RunningHost(options);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Ready means the filter could be bound, not merely that the host process started. The probe's
    // filter is released as the lambda returns.
    ready_ = host_->Started() && WaitUntil([] {
               Ptr<IBaseFilter> filter;
               return SUCCEEDED(BindCamera(Zentra5Path(), &filter));
             }, 20000);
    CoUninitialize();
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  static inline testsupport::RunningHost* host_ = nullptr;
  static inline bool ready_ = false;
};

TEST_F(Zentra5Preview, TheGraphShowsTheCamerasSceneOnTheDisplay) {
  ASSERT_TRUE(ready_) << "the device host did not register the Zentra5 camera";
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  EXPECT_EQ(DeviceValue(Zentra5Path(), L"FriendlyName"), devicehost::FamilyInfo(CameraFamily::Zentra5).friendlyName);
  {
    // The inner block makes the pointers release their interfaces before CoUninitialize runs after
    // it.
    Ptr<IGraphBuilder> graph;
    Ptr<ICaptureGraphBuilder2> builder;
    Ptr<IBaseFilter> camera, renderer;
    Ptr<IMediaControl> control;
    Ptr<IVideoWindow> window;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                               reinterpret_cast<void**>(&builder)), S_OK);
    ASSERT_EQ(builder->SetFiltergraph(graph.get()), S_OK);
    ASSERT_EQ(BindCamera(Zentra5Path(), &camera), S_OK);
    // The Zentra5 family's own capture filter class serves it.
    CLSID own{};
    ASSERT_EQ(camera->GetClassID(&own), S_OK);
    EXPECT_TRUE(IsEqualCLSID(own, devicehost::FamilyInfo(CameraFamily::Zentra5).filterClsid));
    ASSERT_EQ(graph->AddFilter(camera.get(), L"Video Capture"), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&renderer)), S_OK);
    ASSERT_EQ(graph->AddFilter(renderer.get(), L"Renderer"), S_OK);
    EXPECT_EQ(builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, camera.get(), nullptr, renderer.get()),
              VFW_S_NOPREVIEWPIN);
    ASSERT_EQ(graph.As(control, IID_IMediaControl), S_OK);
    ASSERT_EQ(graph.As(window, IID_IVideoWindow), S_OK);
    window->put_WindowStyle(WS_POPUP | WS_VISIBLE);
    window->SetWindowPosition(0, 0, 640, 480);
    ASSERT_TRUE(SUCCEEDED(control->Run()));
    const SceneCheck scene = WaitForScreenScene();
    // Saved while the window is still up and before the checks, so a failing run leaves its
    // picture behind as well.
    KeepScreen(L"Zentra5Preview.bmp");
    control->Stop();
    window->put_Visible(OAFALSE);
    window->put_Owner(0);
    // The expected scene is the same stage micrometer as for the Zentra3 camera, so both families
    // are held to one picture.
    ExpectStageScene(scene);
  }
  CoUninitialize();
}

}  // namespace
