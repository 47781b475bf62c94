// DPInst.exe: the driver package's installer, the least the Zentra5 monitor's repair needs. It
// appends its command line as one line to the file DRIVERINSTALLER_STANDIN_LOG names (when it
// names one), reads the hardware ids of the INF files in its own folder, and has the device host
// of every present camera those ids name, but whose device is bound to another service than the
// INF installs, bind the family's driver. The exit code is the number of cameras bound, or
// 0x80000000 when no INF was found.
#include <windows.h>
#include <setupapi.h>

#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/client/DeviceClient.h"

namespace {

constexpr int kNoPackage = static_cast<int>(0x80000000u);
constexpr DWORD kMaxDetailBytes = 4096;
constexpr DWORD kMaxDeviceId = 200;  // characters of a device instance id

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

void NoteCommandLine() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"DRIVERINSTALLER_STANDIN_LOG", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const wchar_t* line = GetCommandLineW();
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return;
  std::string text(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, line, -1, text.data(), bytes, nullptr, nullptr);
  text.back() = '\n';
  HANDLE log = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(log, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(log);
}

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

std::optional<std::wstring> Field(INFCONTEXT& line, DWORD index) {
  wchar_t text[512];
  DWORD needed = 0;
  if (!SetupGetStringFieldW(&line, index, text, 512, &needed)) return std::nullopt;
  return std::wstring(text);
}

// What a driver package's INF installs: the hardware ids of its models (lower case) and the
// service its devices get.
struct DriverPackage {
  std::vector<std::wstring> hardwareIds;
  std::wstring service;
};

void ReadModels(HINF inf, const std::wstring& section, DriverPackage& package) {
  INFCONTEXT line;
  for (BOOL more = SetupFindFirstLineW(inf, section.c_str(), nullptr, &line); more;
       more = SetupFindNextLine(&line, &line)) {
    const DWORD fields = SetupGetFieldCount(&line);
    for (DWORD i = 2; i <= fields; ++i) {
      if (auto id = Field(line, i)) package.hardwareIds.push_back(Lower(*id));
    }
    // The install section's service, from its .Services section.
    if (auto install = Field(line, 1)) {
      INFCONTEXT service;
      if (SetupFindFirstLineW(inf, (*install + L".Services").c_str(), L"AddService", &service)) {
        if (auto name = Field(service, 1)) package.service = *name;
      }
    }
  }
}

// The INF files beside the program, read with SetupAPI: [Manufacturer] names the models'
// sections, decorated for the platform.
std::vector<DriverPackage> PackagesBeside(const std::wstring& folder) {
  std::vector<DriverPackage> packages;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.inf").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return packages;
  do {
    HINF inf = SetupOpenInfFileW((folder + L"\\" + found.cFileName).c_str(), nullptr, INF_STYLE_WIN4, nullptr);
    if (inf == INVALID_HANDLE_VALUE) continue;
    DriverPackage package;
    INFCONTEXT manufacturer;
    for (BOOL more = SetupFindFirstLineW(inf, L"Manufacturer", nullptr, &manufacturer); more;
         more = SetupFindNextLine(&manufacturer, &manufacturer)) {
      const std::optional<std::wstring> models = Field(manufacturer, 1);
      if (!models) continue;
      ReadModels(inf, *models, package);
      const DWORD fields = SetupGetFieldCount(&manufacturer);
      for (DWORD i = 2; i <= fields; ++i) {
        if (auto decoration = Field(manufacturer, i)) ReadModels(inf, *models + L"." + *decoration, package);
      }
    }
    SetupCloseInfFile(inf);
    if (!package.hardwareIds.empty() && !package.service.empty()) packages.push_back(std::move(package));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return packages;
}

// The device instance ids of the present capture interfaces.
std::vector<std::wstring> PresentCameraInstances() {
  std::vector<std::wstring> instances;
  const GUID& category = devicehost::kCaptureInterfaceClass;
  HDEVINFO set = SetupDiGetClassDevsW(&category, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return instances;
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &category, index, &data); ++index) {
    DWORD needed = 0;
    SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &needed, nullptr);
    if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || needed > kMaxDetailBytes) continue;
    std::vector<std::uint8_t> storage(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, needed, nullptr, &device)) continue;
    wchar_t id[kMaxDeviceId];
    if (SetupDiGetDeviceInstanceIdW(set, &device, id, kMaxDeviceId, nullptr)) instances.emplace_back(id);
  }
  SetupDiDestroyDeviceInfoList(set);
  return instances;
}

std::wstring InstanceService(const std::wstring& instanceId) {
  const std::wstring key = L"SYSTEM\\CurrentControlSet\\Enum\\" + instanceId;
  wchar_t text[256] = {};
  DWORD size = sizeof text - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"Service", RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
    return {};
  }
  return text;
}

// The device host's camera of an instance named "<family>.<n>" (the host's instance names).
std::optional<std::pair<devicehost::CameraFamily, std::uint32_t>> HostCamera(const std::wstring& instanceId) {
  const std::wstring name = Lower(instanceId.substr(instanceId.find_last_of(L'\\') + 1));
  for (const devicehost::CameraFamilyInfo& family : devicehost::kCameraFamilies) {
    const std::wstring prefix = Lower(family.name) + L".";
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size() || name.size() > prefix.size() + 2) {
      continue;
    }
    wchar_t* end = nullptr;
    const unsigned long number = std::wcstoul(name.c_str() + prefix.size(), &end, 10);
    if (*end || number < 1 || number > devicehost::kMaxCameraInstance) continue;
    return std::pair{family.family, static_cast<std::uint32_t>(number)};
  }
  return std::nullopt;
}

}  // namespace

int wmain() {
  NoteCommandLine();
  const std::vector<DriverPackage> packages = PackagesBeside(OwnFolder());
  if (packages.empty()) return kNoPackage;
  int bound = 0;
  for (const std::wstring& instance : PresentCameraInstances()) {
    const std::wstring hardwareId = Lower(instance.substr(0, instance.find_last_of(L'\\')));
    for (const DriverPackage& package : packages) {
      bool named = false;
      for (const std::wstring& id : package.hardwareIds) named = named || id == hardwareId;
      if (!named || _wcsicmp(InstanceService(instance).c_str(), package.service.c_str()) == 0) continue;
      const auto camera = HostCamera(instance);
      if (camera && devicehost::SendHostCommand(camera->first, camera->second,
                                                devicehost::HostCommand::BindFamilyDriver) == kernel::STATUS_SUCCESS) {
        ++bound;
      }
    }
  }
  return bound;
}
