// Benchmark of the device road on the host side (a measuring program, not a test): a host with
// its camera sped up streams 640 x 480 and 320 x 240 frames; for each size it prints the frames
// per second completed in the host and received through each road, their ratio, and the CPU
// milliseconds per frame on each side.
//
//   HostBenchmark [--speed K] [--seconds S]
//
// A road is one way of taking the frames (the client library here); another road is one more
// entry of Roads().
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/HostFixture.h"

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

struct Road {
  const wchar_t* name;
  std::function<RoadFigures(const std::wstring& devicePath, int width, int height, double seconds)> run;
};

std::vector<Road> Roads() { return {{L"client library", ThroughClient}}; }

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
