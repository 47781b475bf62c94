// DeviceHost: runs the camera driver of one simulated camera, as the kernel would, and serves it
// to capture programs over the camera's local pipe: the Zentrax driver for a Zentra3 camera (the
// default), the Zentra5 driver for a product id of the Zentra5 family. The same program sends
// test commands to a running host.
//
//   DeviceHost --camera N [--product 0x0301] [--speed K] [--name TEXT] [--settings KEY] [--unplugged]
//   DeviceHost --camera N [--product 0x0501] plug | unplug | press snapshot|zoom | release snapshot|zoom | quit | wait
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>

#include "drivers/zentra3/control_contract.h"
#include "drivers/zentra5/control/zentra5_contract.h"
#include "kernel/clock.h"
#include "kernel/registry_redirect.h"
#include "platform/devicehost/client/DeviceClient.h"
#include "platform/devicehost/host/CameraHost.h"
#include "platform/devicehost/host/DeviceRegistration.h"
#include "platform/devicehost/host/PipeServer.h"
#include "utils/UnhandledFaultReport.h"

namespace devicehost {
namespace {

using DriverEntryRoutine = kernel::NTSTATUS (*)(kernel::stream::DriverObject*);

struct Options {
  std::uint32_t camera = 0;
  std::uint16_t product = 0x0301;
  int speed = 1;
  bool unplugged = false;
  DriverBinding binding = DriverBinding::Family;
  std::wstring name;     // the camera's friendly name; empty: the family's
  std::wstring settings;  // the key under HKLM that keeps the camera's stored settings; empty: the family's
  std::wstring command;  // empty: run the host
  std::wstring button;
};

// The family of a product id the host can simulate.
std::optional<CameraFamily> FamilyOfProduct(std::uint16_t product) {
  if (zentrax::FindFamilyCamera(product)) return CameraFamily::Zentra3;
  if (zentra5::IsFamilyCamera(FamilyInfo(CameraFamily::Zentra5).vendorId, product)) return CameraFamily::Zentra5;
  return std::nullopt;
}

CameraFamily FamilyOf(const Options& options) { return FamilyOfProduct(options.product).value_or(CameraFamily::Zentra3); }

int Usage() {
  std::fwprintf(stderr,
                L"usage: DeviceHost --camera N [--product 0xPPPP] [--speed K] [--name TEXT] [--settings KEY] [--unplugged]\n"
                L"                  [--driver usbvideo]\n"
                L"       DeviceHost --camera N [--product 0xPPPP] plug|unplug|quit|wait\n"
                L"       DeviceHost --camera N [--product 0xPPPP] press|release snapshot|zoom\n");
  return 2;
}

bool ReadNumber(const wchar_t* text, unsigned long limit, unsigned long& value) {
  wchar_t* end = nullptr;
  errno = 0;
  value = std::wcstoul(text, &end, 0);
  return text[0] && end && *end == 0 && errno == 0 && value <= limit;
}

// A friendly name as the filter mapper keeps it: printable text of at most 64 characters.
bool ReadFriendlyName(const wchar_t* text, std::wstring& name) {
  constexpr std::size_t kMaxFriendlyName = 64;
  name = text;
  if (name.empty() || name.size() > kMaxFriendlyName) return false;
  for (const wchar_t c : name) {
    if (c < L' ' || c == 0x7F) return false;
  }
  return true;
}

// A key below HKEY_LOCAL_MACHINE: non-empty names of printable characters joined by single
// backslashes, at most 200 characters in all.
bool ReadSettingsKey(const wchar_t* text, std::wstring& key) {
  constexpr std::size_t kMaxSettingsKey = 200;
  key = text;
  if (key.empty() || key.size() > kMaxSettingsKey || key.front() == L'\\' || key.back() == L'\\' ||
      key.find(L"\\\\") != std::wstring::npos) {
    return false;
  }
  for (const wchar_t c : key) {
    if (c < L' ' || c == 0x7F) return false;
  }
  return true;
}

bool Parse(int argc, wchar_t** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    unsigned long value = 0;
    const bool hasValue = i + 1 < argc;
    if (arg == L"--camera" && hasValue) {
      if (!ReadNumber(argv[++i], kMaxCameraInstance, value) || value < 1) return false;
      options.camera = static_cast<std::uint32_t>(value);
    } else if (arg == L"--product" && hasValue) {
      if (!ReadNumber(argv[++i], 0xFFFF, value) || !FamilyOfProduct(static_cast<std::uint16_t>(value))) return false;
      options.product = static_cast<std::uint16_t>(value);
    } else if (arg == L"--speed" && hasValue) {
      if (!ReadNumber(argv[++i], 100, value) || value < 1) return false;
      options.speed = static_cast<int>(value);
    } else if (arg == L"--name" && hasValue) {
      if (!ReadFriendlyName(argv[++i], options.name)) return false;
    } else if (arg == L"--settings" && hasValue) {
      if (!ReadSettingsKey(argv[++i], options.settings)) return false;
    } else if (arg == L"--driver" && hasValue) {
      // The system's class driver holds the camera until the family's driver is bound to it.
      if (std::wstring(argv[++i]) != L"usbvideo") return false;
      options.binding = DriverBinding::SystemClass;
    } else if (arg == L"--unplugged") {
      options.unplugged = true;
    } else if (options.command.empty() && (arg == L"plug" || arg == L"unplug" || arg == L"quit" || arg == L"wait")) {
      options.command = arg;
    } else if (options.command.empty() && (arg == L"press" || arg == L"release") && hasValue) {
      options.command = arg;
      options.button = argv[++i];
      if (options.button != L"snapshot" && options.button != L"zoom") return false;
    } else {
      return false;
    }
  }
  return options.camera != 0;
}

int SendCommand(const Options& options) {
  kernel::NTSTATUS status = kernel::STATUS_SUCCESS;
  if (options.command == L"wait") {
    // Until the host answers (it may still be starting), for at most 20 seconds.
    const ULONGLONG end = GetTickCount64() + 20000;
    for (;;) {
      DeviceClient client;
      HostStatus host;
      status = client.Open(DevicePath({FamilyOf(options), options.product, options.camera}));
      if (status == kernel::STATUS_SUCCESS || status == kernel::STATUS_DEVICE_NOT_CONNECTED) break;
      if (GetTickCount64() > end) break;
      Sleep(100);
    }
    // An unplugged camera's host is there all the same.
    if (status == kernel::STATUS_DEVICE_NOT_CONNECTED) status = kernel::STATUS_SUCCESS;
  } else {
    HostCommand command = HostCommand::Quit;
    if (options.command == L"plug") command = HostCommand::Plug;
    else if (options.command == L"unplug") command = HostCommand::Unplug;
    else if (options.command == L"press") command = options.button == L"zoom" ? HostCommand::PressZoom : HostCommand::PressSnapshot;
    else if (options.command == L"release") command = options.button == L"zoom" ? HostCommand::ReleaseZoom : HostCommand::ReleaseSnapshot;
    status = SendHostCommand(FamilyOf(options), options.camera, command);
  }
  if (status != kernel::STATUS_SUCCESS) {
    std::fwprintf(stderr, L"DeviceHost: %ls for camera %u failed (status 0x%08X)\n", options.command.c_str(),
                  options.camera, static_cast<unsigned>(status));
    return 1;
  }
  return 0;
}

const wchar_t* DriverFile(CameraFamily family) { return family == CameraFamily::Zentra5 ? L"Zentra5.dll" : L"Zentrax.dll"; }

// The family's driver DLL beside this program.
HMODULE LoadDriver(CameraFamily family) {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring folder(path, length);
  folder.resize(folder.find_last_of(L"\\/") + 1);
  return LoadLibraryExW((folder + DriverFile(family)).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Gives the camera stored settings of its own under HKLM\<key>: the driver's CurrentSetting and
// DefaultSetting keys are kept there, copied from the family's when the key is new, so that what
// the driver saves reaches no other host. Capture, which the device programs read, stays the
// family's.
bool KeepSettingsUnder(const std::wstring& key, CameraFamily family) {
  kernel::RegistryBackend& system = kernel::CurrentRegistry();
  const std::u16string root = u"\\Registry\\MACHINE\\" + std::u16string(key.begin(), key.end());
  const std::u16string current = root + u"\\CurrentSetting";
  const std::u16string defaults = root + u"\\DefaultSetting";
  const bool five = family == CameraFamily::Zentra5;
  const std::u16string_view familyCurrent = five ? zentra5::kCurrentSettingKeyPath : zentrax::kCurrentSettingKeyPath;
  const std::u16string_view familyDefaults = five ? zentra5::kDefaultSettingKeyPath : zentrax::kDefaultSettingKeyPath;
  if (!kernel::NT_SUCCESS(system.KeyExists(root))) {
    if (!kernel::NT_SUCCESS(system.CreateKey(root))) return false;
    // A family without the keys (no installation) gives a host without them, as it would the driver.
    for (const auto& [from, to] : {std::pair{familyCurrent, current}, std::pair{familyDefaults, defaults}}) {
      const kernel::NTSTATUS copied = kernel::CopyRegistryTree(system, from, to);
      if (!kernel::NT_SUCCESS(copied) && copied != kernel::STATUS_OBJECT_NAME_NOT_FOUND) return false;
    }
  }
  static const std::unique_ptr<kernel::RegistryBackend> own = kernel::MakeRedirectedRegistry(
      system, {{std::u16string(familyCurrent), current}, {std::u16string(familyDefaults), defaults}});
  static kernel::ScopedRegistry scope(*own);
  return true;
}

HANDLE g_quit = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD) {
  SetEvent(g_quit);
  return TRUE;
}

int RunHost(const Options& options) {
  EndOnUnhandledFaults("DeviceHost");
  const CameraAddress address{FamilyOf(options), options.product, options.camera};
  // One host per camera: the mutex also tells a later host that this one is alive.
  HANDLE alive = CreateMutexW(nullptr, FALSE, DeviceRegistration::HostMutexName(address.family, address.instance).c_str());
  if (!alive || GetLastError() == ERROR_ALREADY_EXISTS) {
    std::fwprintf(stderr, L"DeviceHost: camera %u already has a host\n", options.camera);
    return 1;
  }
  if (!options.settings.empty() && !KeepSettingsUnder(options.settings, address.family)) {
    std::fwprintf(stderr, L"DeviceHost: the settings key HKLM\\%ls could not be made\n", options.settings.c_str());
    return 1;
  }
  static kernel::RealClock fast(options.speed);
  static std::optional<kernel::ScopedClock> speed;
  if (options.speed > 1) speed.emplace(fast);

  HMODULE driverModule = LoadDriver(address.family);
  void* entryAddress = driverModule ? reinterpret_cast<void*>(GetProcAddress(driverModule, "DriverEntry")) : nullptr;
  auto entry = reinterpret_cast<DriverEntryRoutine>(entryAddress);
  static kernel::stream::DriverObject driver;
  if (!entry || !kernel::NT_SUCCESS(entry(&driver))) {
    std::fwprintf(stderr, L"DeviceHost: the driver %ls could not be loaded and started\n", DriverFile(address.family));
    return 1;
  }
  // COM and the window system are set up before any client is served, so that loading their
  // libraries at the first plug does not hold up the threads that answer clients.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  GetDesktopWindow();
  DeviceRegistration::ClearDeadHosts(address);
  static DeviceRegistration registration(address, options.name);
  registration.ClearLeftovers();
  static CameraHost host(address, driver, registration, options.binding);
  g_quit = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  static PipeServer server(HostPipeName(address.family, address.instance), host, [] { SetEvent(g_quit); });
  if (!server.Listen()) {
    std::fwprintf(stderr, L"DeviceHost: the pipe of camera %u is taken\n", options.camera);
    return 1;
  }
  std::thread([] { server.Serve(); }).detach();
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  if (!options.unplugged) {
    const kernel::NTSTATUS plugged = host.Plug();
    if (!kernel::NT_SUCCESS(plugged)) {
      std::fwprintf(stderr, L"DeviceHost: camera %u did not start (status 0x%08X)\n", options.camera,
                    static_cast<unsigned>(plugged));
    }
  }
  std::wprintf(L"DeviceHost: camera %u serves %ls\n", options.camera, DevicePath(address).c_str());
  std::fflush(stdout);
  WaitForSingleObject(g_quit, INFINITE);
  host.Unplug();
  // Everything the system should see is undone; the threads still serving clients end with the
  // process, without running the statics' destructors under them.
  std::fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

}  // namespace
}  // namespace devicehost

int wmain(int argc, wchar_t** argv) {
  devicehost::Options options;
  if (!devicehost::Parse(argc, argv, options)) return devicehost::Usage();
  return options.command.empty() ? devicehost::RunHost(options) : devicehost::SendCommand(options);
}
