// The monitor's platform on the real system.
#include "devicetools/monitor/SystemPlatform.h"

#include <olectl.h>
#include <shellapi.h>

#include "devicetools/monitor/DriverRepair.h"

namespace plugwatch {
namespace {

// Carries out the monitor's requests with the registry, DirectShow, the shell and process calls.
// Listing the video devices fills a moniker list in step with the returned names; binding takes an
// index into that list and keeps the filter that the control and property calls then use, until
// the camera is released. COM must be started on the calling thread before the listing, and the
// tray owner must be set before the icon is shown. Failed reads come back as 0, an empty text or
// nothing, so callers get no error code for them.
template <class T>
void ReleaseInto(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

DWORD ReadDword(HKEY root, const std::wstring& key, const wchar_t* name) {
  DWORD value = 0, size = sizeof value;
  // The type filter makes a value of another type fail as well, so it reads as 0 just like a
  // missing one.
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) return 0;
  return value;
}

// A REG_SZ of at most maxUnits units with its terminator; nothing when missing or longer.
std::optional<std::wstring> ReadText(HKEY key, const wchar_t* subKey, const wchar_t* name, DWORD maxUnits) {
  std::wstring text(maxUnits, L'\0');
  // The size counts bytes: 260 units are 520 bytes, enough for 259 characters and the terminator.
  // A longer value fails instead of being cut.
  DWORD size = maxUnits * sizeof(wchar_t);
  if (RegGetValueW(key, subKey, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS) return std::nullopt;
  // Cuts the unused rest of the buffer, so that the length is that of the text.
  text.resize(wcsnlen(text.c_str(), maxUnits));
  return text;
}

}  // namespace

SystemPlatform::SystemPlatform(const MonitorFamily& family)
    : captureKey_(std::wstring(L"SYSTEM\\Corvane\\") + family.registryFamily + L"\\Capture"),
      userKey_(std::wstring(L"SOFTWARE\\Corvane\\") + family.registryFamily) {}

SystemPlatform::~SystemPlatform() {
  ReleaseCamera();
  ForgetMonikers();
}

void SystemPlatform::SetTrayOwner(HWND window, HICON readyIcon, HICON removedIcon) {
  trayWindow_ = window;
  readyIcon_ = readyIcon;
  removedIcon_ = removedIcon;
}

DWORD SystemPlatform::CaptureDword(const wchar_t* name) { return ReadDword(HKEY_LOCAL_MACHINE, captureKey_, name); }

std::optional<std::wstring> SystemPlatform::CaptureText(const wchar_t* name, DWORD maxBytes) {
  // The values are single-byte texts of at most maxBytes bytes: as many characters here.
  return ReadText(HKEY_LOCAL_MACHINE, captureKey_.c_str(), name, maxBytes);
}

DWORD SystemPlatform::UserDword(const wchar_t* name) { return ReadDword(HKEY_CURRENT_USER, userKey_, name); }

void SystemPlatform::ForgetMonikers() {
  // Each entry holds one reference. Indexes from the previous listing mean nothing after this.
  for (IMoniker* moniker : monikers_) moniker->Release();
  monikers_.clear();
}

std::optional<std::vector<std::wstring>> SystemPlatform::VideoInputNames() {
  // Dropping the old list first means that after a failure below the list is empty and BindCamera
  // refuses every index.
  ForgetMonikers();
  // The graph builder only shows that DirectShow is there.
  ICaptureGraphBuilder2* builder = nullptr;
  if (FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                              reinterpret_cast<void**>(&builder)))) {
    return std::nullopt;
  }
  builder->Release();
  ICreateDevEnum* devices = nullptr;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              reinterpret_cast<void**>(&devices)))) {
    return std::nullopt;
  }
  std::vector<std::wstring> names;
  IEnumMoniker* monikers = nullptr;
  // An empty category gives S_FALSE and no enumerator, so a test with SUCCEEDED would go on with a
  // null pointer. The result is then an empty list, which differs from the nothing returned when
  // DirectShow fails.
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) == S_OK) {
    IMoniker* moniker = nullptr;
    while (monikers->Next(1, &moniker, nullptr) == S_OK) {
      std::wstring name;
      IPropertyBag* bag = nullptr;
      if (SUCCEEDED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, reinterpret_cast<void**>(&bag)))) {
        VARIANT value;
        VariantInit(&value);
        // The variant's type is checked before its string is read, since the other types share the
        // same storage.
        if (SUCCEEDED(bag->Read(L"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal) {
          name.assign(value.bstrVal, SysStringLen(value.bstrVal));
        }
        VariantClear(&value);
        bag->Release();
      }
      // A device whose name cannot be read is listed with an empty one. Leaving it out would shift
      // the indexes: with device 0 unnamed, device 1 must still be bound as 1.
      names.push_back(name);
      // The reference received from Next passes to the list, so it is not released here.
      monikers_.push_back(moniker);
    }
    monikers->Release();
  }
  devices->Release();
  return names;
}

bool SystemPlatform::BindCamera(std::size_t index) {
  // The old camera goes first, so a failed bind leaves none bound.
  ReleaseCamera();
  if (index >= monikers_.size()) return false;
  IBaseFilter* filter = nullptr;
  if (FAILED(monikers_[index]->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)))) {
    return false;
  }
  filter_ = filter;
  moniker_ = monikers_[index];
  // A reference of its own keeps the moniker alive when the next listing empties the list.
  moniker_->AddRef();
  return true;
}

void SystemPlatform::ReleaseCamera() {
  // Both pointers become null, so a repeated call does nothing.
  ReleaseInto(filter_);
  ReleaseInto(moniker_);
}

bool SystemPlatform::HasCameraControl() {
  IAMCameraControl* control = nullptr;
  if (!filter_ || FAILED(filter_->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void**>(&control)))) {
    return false;
  }
  // Only the existence of the interface matters here; the set and get calls query it again for
  // themselves.
  control->Release();
  return true;
}

HRESULT SystemPlatform::SetCameraControl(long id, long value, long flags) {
  IAMCameraControl* control = nullptr;
  // Without a bound camera the caller gets a failure code, as it does when the filter lacks the
  // interface.
  if (!filter_) return E_POINTER;
  HRESULT hr = filter_->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void**>(&control));
  if (FAILED(hr)) return hr;
  hr = control->Set(id, value, flags);
  control->Release();
  return hr;
}

HRESULT SystemPlatform::GetCameraControl(long id, long& value) {
  IAMCameraControl* control = nullptr;
  if (!filter_) return E_POINTER;
  HRESULT hr = filter_->QueryInterface(IID_IAMCameraControl, reinterpret_cast<void**>(&control));
  if (FAILED(hr)) return hr;
  // Get requires a place for the flags, but callers receive only the value.
  long flags = 0;
  hr = control->Get(id, &value, &flags);
  control->Release();
  return hr;
}

bool SystemPlatform::ShowPropertyFrame(const CLSID& page) {
  ISpecifyPropertyPages* pages = nullptr;
  if (!filter_ ||
      FAILED(filter_->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&pages)))) {
    return false;
  }
  // The family's page alone, not the filter's own list. The frame is modal, and the ticks that
  // run inside it bind and release the camera again: the frame's object keeps its own reference.
  IUnknown* object = filter_;
  object->AddRef();
  // The call takes a non-const pointer, so the page id is copied.
  CLSID pageId = page;
  // One object and one page are passed. The call returns when the frame is closed, and its result
  // is not passed on.
  OleCreatePropertyFrame(nullptr, 30, 30, L"ImageEffect", 1, &object, 1, &pageId, 0, 0, nullptr);
  object->Release();
  pages->Release();
  return true;
}

bool SystemPlatform::TopLevelWindowExists(const wchar_t* className) { return FindWindowW(className, nullptr) != nullptr; }

std::wstring SystemPlatform::WindowsFolder() {
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
  // more means that no path was written.
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

bool SystemPlatform::StartProgram(const std::wstring& path) {
  // The quotes keep a path with spaces together as one program name.
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOW;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return false;
  }
  // Closing the handles does not end the program; it runs on and is not waited for, unlike the
  // installer in RunAndWait.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

void SystemPlatform::Pause(DWORD milliseconds) { Sleep(milliseconds); }

void SystemPlatform::NotifyTray(TrayCommand command, bool ready, const std::wstring& tip, const std::wstring& balloon) {
  NOTIFYICONDATAW data{};
  // This size selects the structure's version 2 layout, which has the balloon fields.
  data.cbSize = NOTIFYICONDATAW_V2_SIZE;
  data.hWnd = trayWindow_;
  // The window and this id together identify the icon, so Modify and Delete must use the same pair
  // as Add.
  data.uID = kTrayIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  data.uCallbackMessage = WM_TRAY_CALLBACK;
  data.hIcon = ready ? readyIcon_ : removedIcon_;
  // Longer texts are cut and still terminated: the tip holds 127 characters and the balloon 255.
  lstrcpynW(data.szTip, tip.c_str(), ARRAYSIZE(data.szTip));
  lstrcpynW(data.szInfo, balloon.c_str(), ARRAYSIZE(data.szInfo));
  data.uTimeout = 5000;
  data.dwInfoFlags = NIIF_NONE;
  const DWORD message = command == TrayCommand::Add ? NIM_ADD : command == TrayCommand::Modify ? NIM_MODIFY : NIM_DELETE;
  Shell_NotifyIconW(message, &data);
}

void SystemPlatform::SystemVersion(DWORD& major, DWORD& minor) {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // On failure both numbers become 0. From Windows 8.1 on, the reported version also depends on
  // the versions named in the program's manifest.
  if (!GetVersionExW(&version)) version = {};
#pragma GCC diagnostic pop
  major = version.dwMajorVersion;
  minor = version.dwMinorVersion;
}

std::optional<std::vector<AudioEndpoint>> SystemPlatform::CaptureEndpoints() {
  HKEY capture = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\Capture", 0,
                    KEY_READ, &capture) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::vector<AudioEndpoint> endpoints;
  for (DWORD index = 0;; ++index) {
    wchar_t name[261];
    // Reset in every round, because the call overwrites it with the length of the name it found.
    DWORD nameLength = ARRAYSIZE(name);
    const LSTATUS status = RegEnumKeyExW(capture, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) continue;  // longer than 260 characters: no endpoint of ours
    if (status != ERROR_SUCCESS) break;
    AudioEndpoint endpoint;
    endpoint.keyName.assign(name, nameLength);
    std::array<std::uint8_t, 16> role{};
    DWORD size = role.size(), type = 0;
    // Any registry type is accepted and only the length counts: a longer value fails the call, a
    // shorter one fails the size test.
    if (RegGetValueW(capture, name, L"Role:0", RRF_RT_ANY, &type, role.data(), &size) == ERROR_SUCCESS &&
        size == role.size()) {
      endpoint.role0 = role;
    } else {
      // State and path are read only when the role is missing. For an endpoint with a role they
      // keep their defaults, so a state of 0 there says nothing about the device.
      endpoint.deviceState = ReadDword(capture, name, L"DeviceState");
      const std::wstring properties = endpoint.keyName + L"\\Properties";
      endpoint.devicePath =
          ReadText(capture, properties.c_str(), L"{b3f8fa53-0004-438e-9003-51a46e139bfc},2", 260).value_or(L"");
    }
    endpoints.push_back(std::move(endpoint));
  }
  RegCloseKey(capture);
  return endpoints;
}

bool SystemPlatform::WriteWholeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  // CREATE_ALWAYS empties an existing file at once, so a write that fails later does not leave the
  // old contents.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // CloseHandle stands first so that the file is closed even when the write failed. The count
  // catches a write that succeeded only in part.
  return CloseHandle(file) && ok && written == bytes.size();
}

// Uses the default opener, so a busy camera can hold the caller for about 200 ms.
bool SystemPlatform::ProbeCameraInterface() { return plugwatch::ProbeCaptureInterface(); }

// Uses the default runner, so the calling thread is blocked until the installer has ended and the
// purge is done.
void SystemPlatform::RepairDriver() { ReinstallDriver(setuvia::SystemPlaces()); }

}  // namespace plugwatch
