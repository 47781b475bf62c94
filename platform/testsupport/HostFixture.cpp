/*
 * Runs the device host as a child process for a test and talks to it as a client. The constructor
 * starts the program with its own settings key and waits until the device answers, the process
 * ends or a minute passes. Status and frame requests each open a fresh client. The destructor asks
 * the host to quit, kills it if it does not, and only then removes the settings it created.
 */
#include "testsupport/HostFixture.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/ProgramFolder.h"

namespace testsupport {

RunningHost::RunningHost(const HostOptions& options) : options_(options) {
  if (options_.settingsKey.empty()) {
    static std::atomic<unsigned> hosts{0};
    // The process id and a counter keep hosts apart, within this process and between test programs
    // running together: process 4120 uses 4120.1, then 4120.2. A key passed in by the caller is
    // neither cleared nor deleted.
    options_.settingsKey = std::wstring(kHostSettingsRoot) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"." +
                           std::to_wstring(++hosts);
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, options_.settingsKey.c_str());  // left by a process of the same id
    ownSettings_ = true;
  }
  std::wstring command = L"\"" + BesideThisProgram(L"DeviceHost.exe") + L"\" --camera " +
                         std::to_wstring(options.camera) + L" --product " + std::to_wstring(options.product) +
                         L" --speed " + std::to_wstring(options.speed);
  if (!options.name.empty()) command += L" --name \"" + options.name + L"\"";
  command += L" --settings \"" + options_.settingsKey + L"\"";
  if (options.unplugged) command += L" --unplugged";
  if (options.classDriver) command += L" --driver usbvideo";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // CreateProcessW may write to its command line, so it gets the string's own buffer and not a
  // constant. On failure the process handle stays empty, which the other methods check.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    return;
  }
  const ULONGLONG end = GetTickCount64() + 60000;
  while (GetTickCount64() < end) {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return;  // it gave up
    devicehost::DeviceClient client;
    // Opening the device is the test of readiness. Where no device is expected, "not connected" is
    // the answer to wait for, since it too comes from a lookup that worked.
    const devicehost::Status status = client.Open(DevicePath(), 200);
    // Unplugged, or held by the class driver, the camera is no device of the host's clients.
    const bool noDevice = options.unplugged || options.classDriver;
    if (status == kernel::STATUS_SUCCESS || (noDevice && status == kernel::STATUS_DEVICE_NOT_CONNECTED)) {
      started_ = true;
      return;
    }
    Sleep(50);
  }
}

RunningHost::~RunningHost() {
  if (process_.hProcess) {
    // The host must be gone before its settings are deleted, or it could still read or write them.
    Stop();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  if (ownSettings_) {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, options_.settingsKey.c_str());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, options_.settingsKey.c_str());
  }
}

std::wstring RunningHost::DevicePath() const {
  return devicehost::DevicePath({options_.family, options_.product, options_.camera});
}

devicehost::HostStatus RunningHost::Status() const {
  devicehost::HostStatus status;
  devicehost::DeviceClient client;
  // An unreachable host yields a default status, so callers cannot tell that failure from a status
  // with default values.
  if (client.Open(DevicePath(), 2000) != kernel::STATUS_SUCCESS || client.QueryHostStatus(status) != kernel::STATUS_SUCCESS)
    return {};
  return status;
}

namespace {

// The shortest frame interval the simulated cameras' formats offer (30 frames a second).
constexpr std::int64_t kFastestFrameInterval = 333'333;

}  // namespace

std::vector<std::vector<std::uint8_t>> RunningHost::DistinctFrames(const std::vector<std::uint8_t>& format,
                                                                   std::size_t distinct) const {
  std::vector<std::vector<std::uint8_t>> frames;
  devicehost::DeviceClient client;
  if (client.Open(DevicePath(), 2000) != kernel::STATUS_SUCCESS) return frames;
  // Asked at the camera's fastest rate, whatever rate the format names: the driver drops the
  // sensor's frames that come before their turn, and with them noise phases the caller waits for.
  std::vector<std::uint8_t> fastest = format;
  // A format too short for the video header goes on unchanged. The header is copied out and back
  // because the byte vector promises no alignment for it.
  if (fastest.size() >= sizeof(kernel::ks::KsDataFormatVideoInfoHeader)) {
    kernel::ks::KsDataFormatVideoInfoHeader video;
    std::memcpy(&video, fastest.data(), sizeof video);
    video.VideoInfoHeader.AvgTimePerFrame = kFastestFrameInterval;
    std::memcpy(fastest.data(), &video, sizeof video);
  }
  // A client that just let the stream go may still be giving it back.
  devicehost::Status opened = client.OpenStream(fastest);
  // Only a busy device is tried again, every 100 ms for up to 5 seconds; any other failure ends
  // the wait at once.
  for (const ULONGLONG end = GetTickCount64() + 5000; opened == kernel::STATUS_DEVICE_BUSY && GetTickCount64() < end;) {
    Sleep(100);
    opened = client.OpenStream(fastest);
  }
  if (opened != kernel::STATUS_SUCCESS) return frames;
  std::vector<std::uint64_t> checksums;
  if (client.SetState(devicehost::StreamState::Pause) == kernel::STATUS_SUCCESS &&
      client.SetState(devicehost::StreamState::Run) == kernel::STATUS_SUCCESS) {
    // Frames repeating an earlier checksum are skipped, so the caller gets distinct pictures in
    // order of arrival. After 20 seconds the list is returned as it is and may be shorter than
    // asked for.
    for (const ULONGLONG end = GetTickCount64() + 20000; frames.size() < distinct && GetTickCount64() < end;) {
      devicehost::Frame frame;
      if (client.WaitFrame(frame, 1000) != kernel::STATUS_SUCCESS) continue;
      if (std::find(checksums.begin(), checksums.end(), frame.checksum) != checksums.end()) continue;
      checksums.push_back(frame.checksum);
      // The bytes are copied out of the client's frame, so they outlast the stream and the client.
      frames.emplace_back(frame.data, frame.data + frame.dataUsed);
    }
    client.SetState(devicehost::StreamState::Stop);
  }
  client.CloseStream();
  return frames;
}

void RunningHost::Kill() {
  if (!process_.hProcess) return;
  TerminateProcess(process_.hProcess, 9);
  // Termination is only started by the call above, so the process is waited for before callers go
  // on.
  WaitForSingleObject(process_.hProcess, 10000);
}

bool RunningHost::Stop() {
  // True means no force was needed, which includes a host that never started or had already ended.
  // False means it ignored the quit command for 10 seconds and was killed.
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return true;
  devicehost::SendHostCommand(options_.family, options_.camera, devicehost::HostCommand::Quit);
  if (WaitForSingleObject(process_.hProcess, 10000) == WAIT_OBJECT_0) return true;
  Kill();
  return false;
}

}  // namespace testsupport
