#include "platform/devicehost/host/DeviceRegistration.h"

#include <dbt.h>
#include <dshow.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace devicehost {

namespace {

// COM for the calling thread, for as long as the scope lasts.
class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~ComScope() {
    if (ok_) CoUninitialize();
  }

 private:
  bool ok_;
};

template <typename T>
class ComPtr {
 public:
  ~ComPtr() {
    if (p_) p_->Release();
  }
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// HKEY_CLASSES_ROOT\CLSID\{category}\Instance: where the filter mapper keeps the category's
// devices, one subkey per instance.
std::wstring CategoryInstances() {
  wchar_t category[40] = {};
  StringFromGUID2(CLSID_VideoInputDeviceCategory, category, 40);
  return std::wstring(L"CLSID\\") + category + L"\\Instance";
}

// The moniker display name of the video input device registered with this device path; empty
// when there is none.
std::wstring RegisteredDisplayName(const std::wstring& devicePath) {
  ComPtr<ICreateDevEnum> devices;
  ComPtr<IEnumMoniker> monikers;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              reinterpret_cast<void**>(&devices))) ||
      devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) != S_OK) {
    return {};
  }
  for (;;) {
    ComPtr<IMoniker> moniker;
    if (monikers->Next(1, &moniker, nullptr) != S_OK) return {};
    ComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) continue;
    VARIANT path;
    VariantInit(&path);
    const bool same = SUCCEEDED(bag->Read(L"DevicePath", &path, nullptr)) && path.vt == VT_BSTR && path.bstrVal &&
                      devicePath == path.bstrVal;
    VariantClear(&path);
    LPOLESTR name = nullptr;
    if (!same || FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || !name) continue;
    std::wstring displayName = name;
    CoTaskMemFree(name);
    return displayName;
  }
}

// Only the Zentra5 family's cameras are known to plug and play here: their monitor looks for
// them through SetupAPI.
bool HasPnpDevice(CameraFamily family) { return family == CameraFamily::Zentra5; }

}  // namespace

DeviceRegistration::DeviceRegistration(CameraAddress camera, std::wstring friendlyName)
    : camera_(camera), friendlyName_(std::move(friendlyName)), pnp_(camera) {}

std::wstring DeviceRegistration::HostMutexName(CameraFamily family, std::uint32_t instance) {
  return L"Local\\" + std::wstring(FamilyInfo(family).name) + L"Host." + std::to_wstring(instance);
}

bool DeviceRegistration::Register() {
  ComScope com;
  const CameraFamilyInfo& family = FamilyInfo(camera_.family);
  ComPtr<IFilterMapper2> mapper;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper)))) {
    return false;
  }
  REGPINTYPES type = {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24};
  REGFILTERPINS2 pin{};
  pin.dwFlags = REG_PINFLAG_B_OUTPUT;
  pin.cInstances = 1;
  pin.nMediaTypes = 1;
  pin.lpMediaType = &type;
  pin.clsPinCategory = &PIN_CATEGORY_CAPTURE;
  REGFILTER2 filter{};
  filter.dwVersion = 2;
  filter.dwMerit = MERIT_DO_NOT_USE;
  filter.cPins2 = 1;
  filter.rgPins2 = &pin;
  const std::wstring instance = DeviceInstanceName(camera_.family, camera_.instance);
  ComPtr<IMoniker> moniker;
  const wchar_t* friendlyName = friendlyName_.empty() ? family.friendlyName : friendlyName_.c_str();
  if (FAILED(mapper->RegisterFilter(family.filterClsid, friendlyName, &moniker, &CLSID_VideoInputDeviceCategory,
                                    instance.c_str(), &filter)) ||
      !moniker.get()) {
    return false;
  }
  // The device path goes into the instance's key, where the capture filter's property bag
  // reads it.
  const std::wstring path = DevicePath(camera_);
  const std::wstring key = CategoryInstances() + L"\\" + instance;
  if (RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), L"DevicePath", REG_SZ, path.c_str(),
                      static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
    return false;
  }
  LPOLESTR name = nullptr;
  if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &name)) || !name) return false;
  displayName_ = name;
  CoTaskMemFree(name);
  return true;
}

void DeviceRegistration::Unregister() {
  ComScope com;
  ComPtr<IFilterMapper2> mapper;
  if (FAILED(CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                              reinterpret_cast<void**>(&mapper)))) {
    return;
  }
  const std::wstring instance = DeviceInstanceName(camera_.family, camera_.instance);
  mapper->UnregisterFilter(&CLSID_VideoInputDeviceCategory, instance.c_str(), FamilyInfo(camera_.family).filterClsid);
}

void DeviceRegistration::Broadcast(WPARAM event) const {
  // The record is sent, not posted: it lives on this stack only until every window has had it.
  const std::size_t bytes = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (displayName_.size() + 1) * sizeof(wchar_t);
  std::vector<std::uint8_t> storage(bytes, 0);
  auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
  record->dbcc_size = static_cast<DWORD>(bytes);
  record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  record->dbcc_classguid = kCaptureInterfaceClass;
  std::memcpy(record->dbcc_name, displayName_.c_str(), (displayName_.size() + 1) * sizeof(wchar_t));
  DWORD_PTR result = 0;
  // A hung window does not hold the host up: it is passed over.
  SendMessageTimeoutW(HWND_BROADCAST, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record), SMTO_ABORTIFHUNG, 5000,
                      &result);
}

void DeviceRegistration::Arrived(DriverBinding binding) {
  const CameraFamilyInfo& family = FamilyInfo(camera_.family);
  if (HasPnpDevice(camera_.family)) {
    // The system's class driver for video devices, or the family's, named as its service.
    pnp_.Arrived(binding == DriverBinding::Family ? family.name : L"usbvideo",
                 friendlyName_.empty() ? family.friendlyName : friendlyName_);
  }
  if (binding == DriverBinding::Family) Register();
}

void DeviceRegistration::TellArrival() {
  if (!displayName_.empty()) Broadcast(DBT_DEVICEARRIVAL);
}

void DeviceRegistration::Removed() {
  Unregister();
  if (!displayName_.empty()) Broadcast(DBT_DEVICEREMOVECOMPLETE);
  displayName_.clear();
  if (HasPnpDevice(camera_.family)) pnp_.Removed();
}

void DeviceRegistration::ClearLeftovers() {
  if (HasPnpDevice(camera_.family)) pnp_.ClearLeftovers();
}

void DeviceRegistration::ClearDeadHosts(const CameraAddress& own) {
  ComScope com;
  HKEY instances = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, CategoryInstances().c_str(), 0, KEY_READ, &instances) != ERROR_SUCCESS) return;
  std::vector<std::wstring> names;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(instances, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  std::vector<CameraAddress> dead;
  for (const std::wstring& instance : names) {
    wchar_t clsidText[64] = {};
    DWORD size = sizeof clsidText - sizeof(wchar_t);
    CLSID clsid{};
    if (RegGetValueW(instances, instance.c_str(), L"CLSID", RRF_RT_REG_SZ, nullptr, clsidText, &size) != ERROR_SUCCESS ||
        FAILED(CLSIDFromString(clsidText, &clsid)) || !FamilyOfFilter(clsid)) {
      continue;  // not one of ours
    }
    wchar_t pathText[300] = {};
    size = sizeof pathText - sizeof(wchar_t);
    std::optional<CameraAddress> camera;
    if (RegGetValueW(instances, instance.c_str(), L"DevicePath", RRF_RT_REG_SZ, nullptr, pathText, &size) == ERROR_SUCCESS) {
      camera = ParseDevicePath(pathText);
    }
    if (!camera) continue;
    // This host's camera is not registered by it yet: what is there a host of it before left.
    if (camera->family == own.family && camera->instance == own.instance) {
      dead.push_back(*camera);
      continue;
    }
    HANDLE alive = OpenMutexW(SYNCHRONIZE, FALSE, HostMutexName(camera->family, camera->instance).c_str());
    if (alive) {
      CloseHandle(alive);
      continue;
    }
    dead.push_back(*camera);
  }
  RegCloseKey(instances);
  for (const CameraAddress& camera : dead) {
    DeviceRegistration leftover(camera);
    leftover.displayName_ = RegisteredDisplayName(DevicePath(camera));
    leftover.Unregister();
    // A program that listed the device while its host ran drops it, as after an unplug, and
    // so lists the camera once when it arrives again.
    if (!leftover.displayName_.empty()) leftover.Broadcast(DBT_DEVICEREMOVECOMPLETE);
  }
}

}  // namespace devicehost
