// The monitor's presence test, tick, snapshot poll and commands.
#include "devicetools/monitor/DeviceMonitor.h"

#include <cwchar>

#include "devicetools/monitor/AudioRole.h"
#include "devicetools/monitor/RegistryNames.h"
#include "drivers/zentra3/control_contract.h"

namespace plugwatch {
namespace {

// Looks for the family's camera on every tick and turns what it finds into tray changes, program
// starts and camera commands. FindCaptureDevice is the gate: it lets go of the earlier camera,
// checks the registry and the device names, and binds the match. Tick and the menu, snapshot,
// property page and audio speed requests go through it, act on the bound camera and then release
// it. The device name, tray state, repair arming and audio role flag last between calls, so a
// result can depend on the call before.
constexpr long kSnapshotHeights[] = {120, 144, 240, 288, 480, 600, 960, 1024, 1200, 1920, 2400, 2880, 3000};
constexpr std::size_t kDeviceNameChars = 119;  // a 120-byte text with its terminator

std::wstring Formatted(const wchar_t* format, const std::wstring& deviceName) {
  wchar_t text[256];
  std::swprintf(text, 256, format, deviceName.c_str());
  return text;
}

}  // namespace

// Items outside the size range give 0, which is no height in the table and which RequestSnapshot
// takes as nothing to do. The first size item gives 120, the third 240.
long SnapshotHeightOfItem(UINT item) {
  if (item < kFirstSizeItem || item > kLastSizeItem) return 0;
  return kSnapshotHeights[item - kFirstSizeItem];
}

std::wstring TrayTip(bool ready, const std::wstring& deviceName) {
  // The tip holds at most 127 characters; the device name is cut to fit.
  std::wstring tip = Formatted(ready ? L"%ls is ready" : L"%ls disconnected", deviceName);
  if (tip.size() > 127) tip.resize(127);
  return tip;
}

std::wstring TrayBalloon(bool ready, const std::wstring& deviceName) {
  return Formatted(ready ? L"%ls is Plug-in" : L"%ls has been removed", deviceName);
}

// With the status set and TWAINRunning 0, the capture program is chosen whatever the third value
// is. The values 1, 1, 0 give the snapshot program, and 1, 1, 1 leave the request alone.
SnapshotAction DecideSnapshot(DWORD snapShotStatus, DWORD twainRunning, DWORD twainApRunning) {
  if (snapShotStatus == 0) return SnapshotAction::Nothing;
  if (twainRunning == 0) return SnapshotAction::AcknowledgeAndStartAmCap;
  if (twainApRunning != 0) return SnapshotAction::Nothing;  // the TWAIN program takes it
  return SnapshotAction::AcknowledgeAndStartSnapshotProgram;
}

// 5.0 gives 2, 5.1 and 5.2 give 3, 6.x gives 4 and other major versions 1. The driver repair acts
// only on classes above 2.
int SystemVersionClass(DWORD major, DWORD minor) {
  if (major == 5) return minor == 0 ? 2 : 3;
  if (major == 6) return 4;
  return 1;
}

DeviceMonitor::DeviceMonitor(const MonitorFamily& family, MonitorPlatform& platform)
    : family_(family), platform_(platform) {
  if (family_.driverRepair) {
    DWORD major = 0, minor = 0;
    platform_.SystemVersion(major, minor);
    versionClass_ = SystemVersionClass(major, minor);
  }
}

void DeviceMonitor::ReleaseCamera() { platform_.ReleaseCamera(); }

bool DeviceMonitor::FindCaptureDevice() {
  platform_.ReleaseCamera();
  if (family_.driverRepair && versionClass_ > 2 && !platform_.ProbeCameraInterface()) {
    // Seeing the interface gone arms one repair for when it comes back.
    repairArmed_ = true;
    return false;
  }
  if (platform_.CaptureDword(RegistryName(zentrax::value::DeviceReady)) == 0) {
    // An unplugged camera's capture interface goes before its driver clears DeviceReady, so an
    // interface that is still there, with DeviceReady still 0, is a camera whose driver never
    // started and not one that was unplugged since the probe.
    if (family_.driverRepair && repairArmed_ && versionClass_ > 2 && platform_.ProbeCameraInterface() &&
        platform_.CaptureDword(RegistryName(zentrax::value::DeviceReady)) == 0) {
      // Disarmed before the repair starts, so later ticks do not repeat it until the interface has
      // been missing again.
      repairArmed_ = false;
      platform_.RepairDriver();
    }
    return false;
  }
  // While the name is still the placeholder, this call only fetches the real one and reports no
  // camera; matching starts with the next call. If the value is missing, the placeholder stays and
  // the value is read again next time.
  if (deviceName_ == L"Device") {
    deviceName_ = platform_.CaptureText(RegistryName(zentrax::value::DeviceName), 120).value_or(L"Device");
    if (deviceName_.size() > kDeviceNameChars) deviceName_.resize(kDeviceNameChars);
    return false;
  }
  const std::optional<std::vector<std::wstring>> names = platform_.VideoInputNames();
  if (!names) return false;
  std::optional<std::size_t> match;
  for (std::size_t i = 0; i < names->size(); ++i) {
    // The friendly name as the single-byte text of at most 80 characters it was compared as.
    std::wstring friendly = (*names)[i].substr(0, 80);
    // Only the first four characters are compared, so any friendly name that begins with Zent
    // matches a stored name that does. The friendly name then replaces the stored one.
    if (std::wcsncmp(friendly.c_str(), deviceName_.c_str(), 4) != 0) continue;
    deviceName_ = friendly.substr(0, kDeviceNameChars);
    match = i;  // the last matching device wins
  }
  return match && platform_.BindCamera(*match);
}

void DeviceMonitor::ShowTray(TrayCommand command) {
  const bool ready = trayState_ == 1;
  platform_.NotifyTray(command, ready, TrayTip(ready, deviceName_), TrayBalloon(ready, deviceName_));
  trayIconShown_ = command != TrayCommand::Delete;
}

void DeviceMonitor::RemoveTrayIcon() {
  if (trayIconShown_) ShowTray(TrayCommand::Delete);
}

// trayState_ is -1 before the first result, 1 for ready and 0 for gone. The tray is told only when
// the state changes: -1 to 0 adds the icon, 0 to 1 modifies it, 1 to 1 does nothing.
void DeviceMonitor::Tick() {
  if (FindCaptureDevice()) {
    SnapshotPoll();
    if (family_.audioRole && audioRoleFlag_) RequestAudioDefaultRole();
    if (trayState_ != 1) {
      const TrayCommand command = trayState_ == -1 ? TrayCommand::Add : TrayCommand::Modify;
      trayState_ = 1;
      ShowTray(command);
    }
    platform_.ReleaseCamera();
    return;
  }
  if (trayState_ != 0) {
    const TrayCommand command = trayState_ == -1 ? TrayCommand::Add : TrayCommand::Modify;
    trayState_ = 0;
    ShowTray(command);
  }
}

void DeviceMonitor::SnapshotPoll() {
  const SnapshotAction action = DecideSnapshot(platform_.CaptureDword(RegistryName(zentrax::value::SnapShotStatus)),
                                               platform_.CaptureDword(RegistryName(zentrax::value::TWAINRunning)),
                                               platform_.UserDword(L"TwainApRunning"));
  if (action == SnapshotAction::Nothing) return;
  // The acknowledgement clears the driver's flag; without it the flag stays set, and starting
  // the program now would start it again on every tick.
  if (FAILED(platform_.SetCameraControl(zentrax::kCamCmdChannel, 0, zentrax::kCamCmdSetSnapShotStatus))) return;
  if (action == SnapshotAction::AcknowledgeAndStartAmCap) {
    LaunchCaptureApp();
  } else {
    platform_.StartProgram(platform_.WindowsFolder() + L"\\" + family_.snapshotProgram);
  }
  platform_.Pause(1000);
}

void DeviceMonitor::LaunchCaptureApp() {
  if (platform_.TopLevelWindowExists(L"AmCap")) return;
  const std::optional<std::wstring> folder = platform_.CaptureText(RegistryName(zentrax::value::WorkingFolder), 260);
  if (!folder) return;
  platform_.StartProgram(*folder + L"\\AmCap.exe");
}

void DeviceMonitor::RequestAudioDefaultRole() {
  DWORD major = 0, minor = 0;
  platform_.SystemVersion(major, minor);
  if (major != 6 && minor != 0) return;
  const std::optional<std::vector<AudioEndpoint>> endpoints = platform_.CaptureEndpoints();
  const std::optional<AudioRoleChoice> choice =
      endpoints ? ChooseAudioRole(*endpoints, zentrax::kFamilyVendorId) : std::nullopt;
  const std::optional<std::wstring> folder = platform_.CaptureText(RegistryName(zentrax::value::WorkingFolder), 260);
  // With no endpoint left to give a role, or no list of endpoints, the flag is cleared and later
  // ticks do not ask. After a request it stays set, so the next tick looks again.
  if (!choice) {
    audioRoleFlag_ = false;
    return;
  }
  // The file is the record of the request; the driver is asked even when it cannot be written.
  if (folder) platform_.WriteWholeFile(*folder + L"\\Resource\\audio.tmp", AudioRoleFileBytes(*choice));
  platform_.SetCameraControl(zentrax::kCamCmdChannel, 0, zentrax::kCamCmdAudioRole);
}

MenuFacts DeviceMonitor::ReadMenuFacts() {
  MenuFacts facts;
  facts.resolution = platform_.CaptureDword(RegistryName(zentrax::value::Resolution));
  facts.audioItem = family_.audioControls;
  facts.present = FindCaptureDevice();
  if (facts.present) {
    facts.snapShotSize = platform_.CaptureDword(RegistryName(zentrax::value::SnapShotSize));
    facts.cameraControl = platform_.HasCameraControl();
    long audio = 0;
    // The camera is queried only when it has camera control and the family has audio controls; a
    // failed query counts as no audio.
    facts.audioAvailable = facts.cameraControl && family_.audioControls &&
                           SUCCEEDED(platform_.GetCameraControl(zentrax::kCamQueryAudio, audio)) && audio == 1;
  }
  platform_.ReleaseCamera();
  return facts;
}

void DeviceMonitor::RequestSnapshot(UINT sizeItem) {
  const long height = SnapshotHeightOfItem(sizeItem);
  if (height == 0 || !FindCaptureDevice()) return;
  platform_.SetCameraControl(zentrax::kCamCmdChannel, height, zentrax::kCamCmdTakeSnapShot);
  platform_.ReleaseCamera();
}

void DeviceMonitor::ShowPropertyPage(bool effects) {
  // Each page has its own flag, set while its frame is shown, so a second request for the same
  // page returns at once and the other page is not blocked by it.
  bool& open = effects ? effectPageOpen_ : videoPageOpen_;
  if (open || !FindCaptureDevice()) return;
  open = true;
  platform_.ShowPropertyFrame(effects ? family_.effectPage : family_.videoPage);
  open = false;
  platform_.ReleaseCamera();
}

// False means that no camera was found and nothing was sent.
bool DeviceMonitor::SetAudioSpeed(DWORD speed, bool disabled) {
  if (!FindCaptureDevice()) return false;
  // The disable flag is bit 16 and the speed the low 16 bits: speed 3 with audio disabled gives
  // 0x10003.
  const long value = static_cast<long>(((disabled ? 1UL : 0UL) << 16) | (speed & 0xFFFF));
  platform_.SetCameraControl(zentrax::kCamCmdChannel, value, zentrax::kCamCmdAudioSpeed);
  platform_.ReleaseCamera();
  return true;
}

}  // namespace plugwatch
