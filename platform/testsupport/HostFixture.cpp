#include "testsupport/HostFixture.h"

#include "platform/devicehost/client/DeviceClient.h"
#include "testsupport/ProgramFolder.h"

namespace testsupport {

RunningHost::RunningHost(const HostOptions& options) : options_(options) {
  std::wstring command = L"\"" + BesideThisProgram(L"DeviceHost.exe") + L"\" --camera " +
                         std::to_wstring(options.camera) + L" --product " + std::to_wstring(options.product) +
                         L" --speed " + std::to_wstring(options.speed);
  if (options.unplugged) command += L" --unplugged";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) {
    return;
  }
  const ULONGLONG end = GetTickCount64() + 60000;
  while (GetTickCount64() < end) {
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return;  // it gave up
    devicehost::DeviceClient client;
    const devicehost::Status status = client.Open(DevicePath(), 200);
    if (status == kernel::STATUS_SUCCESS || (options.unplugged && status == kernel::STATUS_DEVICE_NOT_CONNECTED)) {
      started_ = true;
      return;
    }
    Sleep(50);
  }
}

RunningHost::~RunningHost() {
  if (process_.hProcess) {
    Stop();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
}

std::wstring RunningHost::DevicePath() const {
  return devicehost::DevicePath({devicehost::CameraFamily::Zentra3, options_.product, options_.camera});
}

void RunningHost::Kill() {
  if (!process_.hProcess) return;
  TerminateProcess(process_.hProcess, 9);
  WaitForSingleObject(process_.hProcess, 10000);
}

bool RunningHost::Stop() {
  if (!process_.hProcess || WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0) return true;
  devicehost::SendHostCommand(devicehost::CameraFamily::Zentra3, options_.camera, devicehost::HostCommand::Quit);
  if (WaitForSingleObject(process_.hProcess, 10000) == WAIT_OBJECT_0) return true;
  Kill();
  return false;
}

}  // namespace testsupport
