// Benchmark of the device road (a measuring program, not a test): a host with its camera sped
// up streams 640 x 480 and 320 x 240 frames; for each size it prints the frames per second
// completed in the host and received through each road, their ratio, and the CPU milliseconds
// per frame on each side. The roads are the client library alone and the capture filter (as
// registered in the prefix) into a null renderer.
//
//   HostBenchmark [--speed K] [--seconds S]
//
// A road is one way of taking the frames (the client library here); another road is one more
// entry of Roads().
#include <windows.h>
#include <dshow.h>
#include <qedit.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/HostFixture.h"

// The system's sample grabber and null renderer (in the DirectShow library, not its headers).
EXTERN_C const CLSID CLSID_SampleGrabber;
EXTERN_C const CLSID CLSID_NullRenderer;

namespace devicehost {
namespace {

using namespace kernel;

// What one road measured over one run.
struct RoadFigures {
  bool ok = false;
  double seconds = 0;
  std::uint64_t framesReceived = 0;   // by the road's consumer
  std::uint64_t framesInHost = 0;     // completed by the driver in the host meanwhile
  double clientCpuMs = 0;             // the consumer process's CPU time over the run
  double hostCpuMs = 0;               // the host process's CPU time over the run
};

double ProcessCpuMs(HANDLE process) {
  FILETIME created, exited, kernelTime, userTime;
  if (!GetProcessTimes(process, &created, &exited, &kernelTime, &userTime)) return 0;
  auto ticks = [](const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
  return static_cast<double>(ticks(kernelTime) + ticks(userTime)) / 10000.0;
}

std::vector<std::uint8_t> FormatFor(DeviceClient& client, int width, int height) {
  std::vector<ks::KsDataRangeVideo> formats;
  if (client.OfferedFormats(formats) != STATUS_SUCCESS) return {};
  for (const auto& range : formats) {
    if (range.VideoInfoHeader.bmiHeader.biWidth != width || range.VideoInfoHeader.bmiHeader.biHeight != height) continue;
    std::vector<std::uint8_t> format(sizeof(ks::KsDataFormatVideoInfoHeader));
    std::uint32_t returned = 0;
    if (client.DataIntersection({reinterpret_cast<const std::uint8_t*>(&range), sizeof range}, format, returned) !=
        STATUS_SUCCESS) {
      return {};
    }
    format.resize(returned);
    return format;
  }
  return {};
}

// The client library's road: frames waited for and read from shared memory, as a capture
// filter's streaming thread takes them (each byte touched once, as a copy would).
RoadFigures ThroughClient(const std::wstring& devicePath, int width, int height, double seconds) {
  RoadFigures figures;
  DeviceClient client;
  if (client.Open(devicePath) != STATUS_SUCCESS) return figures;
  const std::vector<std::uint8_t> format = FormatFor(client, width, height);
  if (format.empty() || client.OpenStream(format, 4) != STATUS_SUCCESS ||
      client.SetState(StreamState::Run) != STATUS_SUCCESS) {
    return figures;
  }
  std::vector<std::uint8_t> copy;
  Frame frame;
  // The first frame starts the clock: the stream's start-up is not the road's speed.
  if (client.WaitFrame(frame, 5000) != STATUS_SUCCESS) return figures;
  HostStatus before, after;
  client.QueryHostStatus(before);
  const double cpuBefore = ProcessCpuMs(GetCurrentProcess());
  const ULONGLONG start = GetTickCount64();
  const ULONGLONG end = start + static_cast<ULONGLONG>(seconds * 1000);
  while (GetTickCount64() < end) {
    const Status status = client.WaitFrame(frame, 2000);
    if (status == STATUS_TIMEOUT) continue;
    if (status != STATUS_SUCCESS) return figures;
    copy.assign(frame.data, frame.data + frame.dataUsed);
    ++figures.framesReceived;
  }
  figures.seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
  figures.clientCpuMs = ProcessCpuMs(GetCurrentProcess()) - cpuBefore;
  client.QueryHostStatus(after);
  figures.framesInHost = after.framesCompleted - before.framesCompleted;
  figures.hostCpuMs = static_cast<double>(after.hostCpuMicroseconds - before.hostCpuMicroseconds) / 1000.0;
  client.SetState(StreamState::Stop);
  client.CloseStream();
  figures.ok = true;
  return figures;
}

// Counts the samples on their way to the null renderer.
class SampleCounter final : public ISampleGrabberCB {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    *out = IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISampleGrabberCB) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP SampleCB(double, IMediaSample*) override {
    ++count;
    return S_OK;
  }
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return E_NOTIMPL; }
  std::atomic<std::uint64_t> count{0};
};

// The camera's video input device, bound as its capture filter.
IBaseFilter* BindCaptureFilter(const std::wstring& devicePath) {
  ICreateDevEnum* devices = nullptr;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              reinterpret_cast<void**>(&devices))))
    return nullptr;
  IEnumMoniker* monikers = nullptr;
  IBaseFilter* filter = nullptr;
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
    IMoniker* moniker = nullptr;
    while (!filter && monikers->Next(1, &moniker, nullptr) == S_OK) {
      IPropertyBag* bag = nullptr;
      VARIANT path;
      VariantInit(&path);
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        if (SUCCEEDED(bag->Read(L"DevicePath", &path, nullptr)) && path.vt == VT_BSTR &&
            lstrcmpiW(path.bstrVal, devicePath.c_str()) == 0)
          moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter));
        bag->Release();
      }
      VariantClear(&path);
      moniker->Release();
    }
    monikers->Release();
  }
  devices->Release();
  return filter;
}

// The capture filter's road: its capture pin, set to the size through IAMStreamConfig at the
// highest frame rate, into a null renderer (a counting grabber before it).
RoadFigures ThroughCaptureFilter(const std::wstring& devicePath, int width, int height, double seconds) {
  RoadFigures figures;
  DeviceClient status;  // the host's figures, through a connection of its own
  if (status.Open(devicePath) != STATUS_SUCCESS) return figures;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  IGraphBuilder* graph = nullptr;
  ICaptureGraphBuilder2* builder = nullptr;
  IBaseFilter* camera = BindCaptureFilter(devicePath);
  IBaseFilter* grabber = nullptr;
  IBaseFilter* null = nullptr;
  IMediaControl* control = nullptr;
  SampleCounter counter;
  bool built = camera && SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                                    reinterpret_cast<void**>(&graph))) &&
               SUCCEEDED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                                          IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&builder))) &&
               SUCCEEDED(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                          reinterpret_cast<void**>(&grabber))) &&
               SUCCEEDED(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                          reinterpret_cast<void**>(&null))) &&
               SUCCEEDED(builder->SetFiltergraph(graph)) && SUCCEEDED(graph->AddFilter(camera, L"Video Capture")) &&
               SUCCEEDED(graph->AddFilter(grabber, L"Grabber")) && SUCCEEDED(graph->AddFilter(null, L"Null Renderer"));
  if (built) {
    ISampleGrabber* grab = nullptr;
    built = SUCCEEDED(grabber->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&grab))) &&
            SUCCEEDED(grab->SetCallback(&counter, 0));
    if (grab) grab->Release();
    IAMStreamConfig* config = nullptr;
    built = built && SUCCEEDED(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera,
                                                      IID_IAMStreamConfig, reinterpret_cast<void**>(&config)));
    bool sized = false;
    int count = 0, size = 0;
    if (built && SUCCEEDED(config->GetNumberOfCapabilities(&count, &size)) && size == sizeof(VIDEO_STREAM_CONFIG_CAPS)) {
      for (int i = 0; i < count && !sized; ++i) {
        AM_MEDIA_TYPE* type = nullptr;
        VIDEO_STREAM_CONFIG_CAPS caps{};
        if (config->GetStreamCaps(i, &type, reinterpret_cast<BYTE*>(&caps)) != S_OK) continue;
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
        if (info->bmiHeader.biWidth == width && info->bmiHeader.biHeight == height) {
          info->AvgTimePerFrame = caps.MinFrameInterval;
          sized = SUCCEEDED(config->SetFormat(type));
        }
        CoTaskMemFree(type->pbFormat);
        CoTaskMemFree(type);
      }
    }
    if (config) config->Release();
    built = sized && SUCCEEDED(builder->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, camera, grabber, null)) &&
            SUCCEEDED(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control))) &&
            SUCCEEDED(control->Run());
  }
  // The first sample starts the clock, as on the client's road.
  const ULONGLONG deadline = GetTickCount64() + 5000;
  while (built && counter.count == 0 && GetTickCount64() < deadline) Sleep(5);
  if (built && counter.count > 0) {
    HostStatus before, after;
    status.QueryHostStatus(before);
    const std::uint64_t first = counter.count;
    const double cpuBefore = ProcessCpuMs(GetCurrentProcess());
    const ULONGLONG start = GetTickCount64();
    Sleep(static_cast<DWORD>(seconds * 1000));
    figures.framesReceived = counter.count - first;
    figures.seconds = static_cast<double>(GetTickCount64() - start) / 1000.0;
    figures.clientCpuMs = ProcessCpuMs(GetCurrentProcess()) - cpuBefore;
    status.QueryHostStatus(after);
    figures.framesInHost = after.framesCompleted - before.framesCompleted;
    figures.hostCpuMs = static_cast<double>(after.hostCpuMicroseconds - before.hostCpuMicroseconds) / 1000.0;
    figures.ok = true;
  }
  if (control) {
    control->Stop();
    control->Release();
  }
  for (IUnknown* object : {static_cast<IUnknown*>(null), static_cast<IUnknown*>(grabber),
                           static_cast<IUnknown*>(camera), static_cast<IUnknown*>(builder),
                           static_cast<IUnknown*>(graph)})
    if (object) object->Release();
  CoUninitialize();
  return figures;
}

struct Road {
  const wchar_t* name;
  std::function<RoadFigures(const std::wstring& devicePath, int width, int height, double seconds)> run;
};

std::vector<Road> Roads() {
  return {{L"client library", ThroughClient}, {L"capture filter", ThroughCaptureFilter}};
}

void Print(const wchar_t* road, int width, int height, const RoadFigures& f) {
  if (!f.ok || f.seconds <= 0 || f.framesReceived == 0 || f.framesInHost == 0) {
    std::wprintf(L"%-16ls %4dx%-4d  failed\n", road, width, height);
    return;
  }
  const double hostFps = static_cast<double>(f.framesInHost) / f.seconds;
  const double roadFps = static_cast<double>(f.framesReceived) / f.seconds;
  std::wprintf(L"%-16ls %4dx%-4d  host %7.1f frames/s  road %7.1f frames/s  ratio %.3f  "
               L"CPU ms/frame: host %6.2f  client %6.2f  (client/host %.3f)\n",
               road, width, height, hostFps, roadFps, roadFps / hostFps,
               f.hostCpuMs / static_cast<double>(f.framesInHost), f.clientCpuMs / static_cast<double>(f.framesReceived),
               (f.clientCpuMs / static_cast<double>(f.framesReceived)) /
                   (f.hostCpuMs / static_cast<double>(f.framesInHost)));
}

}  // namespace
}  // namespace devicehost

int wmain(int argc, wchar_t** argv) {
  int speed = 4;
  double seconds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring arg = argv[i];
    if (arg == L"--speed") speed = std::max(1, std::min(100, _wtoi(argv[i + 1])));
    else if (arg == L"--seconds") seconds = std::max(1.0, std::min(600.0, _wtof(argv[i + 1])));
  }
  testsupport::HostOptions options;
  options.camera = 20;
  options.speed = speed;
  testsupport::RunningHost host(options);
  if (!host.Started()) {
    std::fwprintf(stderr, L"HostBenchmark: the device host did not start\n");
    return 1;
  }
  std::wprintf(L"camera sped up %d times (%d frames/s nominal), %.0f s per run\n", speed, 20 * speed, seconds);
  const std::pair<int, int> sizes[] = {{640, 480}, {320, 240}};
  for (const auto& road : devicehost::Roads()) {
    for (const auto& [width, height] : sizes) {
      devicehost::Print(road.name, width, height, road.run(host.DevicePath(), width, height, seconds));
      std::fflush(stdout);
    }
  }
  return 0;
}
