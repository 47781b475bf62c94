/*
 * Makes a host's camera look installed and present to SetupAPI and lets its interface path open
 * the host's pipe. Arrived creates or reopens the device instance, writes its registry values,
 * creates the capture interface and reads back its path; the object-namespace link and the
 * interface's Control key are both derived from that path. Removed undoes the parts that mean
 * presence, while the path and the device information set still exist. ClearLeftovers has neither,
 * so it rebuilds the path from the instance id. Failures are not reported to the caller.
 */
#include "platform/devicehost/host/PnpRegistration.h"

#include <winternl.h>

#include <cstdint>
#include <cwctype>
#include <vector>

namespace devicehost {

namespace {

// The imaging setup class, which cameras are installed under.
constexpr GUID kImagingDeviceClass = {0x6BDD1FC6, 0x810F, 0x11D0, {0xBE, 0xC7, 0x08, 0x00, 0x2B, 0xE2, 0x09, 0x2F}};
constexpr wchar_t kEnumRoot[] = L"SYSTEM\\CurrentControlSet\\Enum\\";
constexpr wchar_t kInterfaceClasses[] = L"SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\";
// The reference string of the capture interface: its path ends in "\global".
constexpr wchar_t kReference[] = L"global";

using CreateDirectoryObject = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*);
using CreateSymbolicLinkObject = LONG(NTAPI*)(HANDLE*, ACCESS_MASK, OBJECT_ATTRIBUTES*, UNICODE_STRING*);
constexpr ACCESS_MASK kDirectoryAllAccess = STANDARD_RIGHTS_REQUIRED | 0xF;
constexpr ACCESS_MASK kLinkAllAccess = STANDARD_RIGHTS_REQUIRED | 0x1;

// Borrows the text's buffer, so the string must outlive the result. Lengths are in bytes without
// the terminator: "global" gives 12.
UNICODE_STRING Counted(const std::wstring& text) {
  UNICODE_STRING counted;
  counted.Buffer = const_cast<wchar_t*>(text.c_str());
  counted.Length = static_cast<USHORT>(text.size() * sizeof(wchar_t));
  counted.MaximumLength = counted.Length;
  return counted;
}

std::wstring GuidText(const GUID& guid) {
  // A GUID in braces takes 38 characters and a terminator, so 40 is enough.
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

// The interface path a device instance's capture interface gets: `\\?\` and the instance id in
// lower case with '#' for '\', then '#', the class and '\' with the reference string.
std::wstring ExpectedInterfacePath(const std::wstring& instanceId) {
  std::wstring path = L"\\\\?\\";
  for (const wchar_t c : instanceId) path += c == L'\\' ? L'#' : static_cast<wchar_t>(std::towlower(c));
  std::wstring guid = GuidText(kCaptureInterfaceClass);
  for (wchar_t& c : guid) c = static_cast<wchar_t>(std::towlower(c));
  return path + L"#" + guid + L"\\" + kReference;
}

// The registry key of an interface with its reference string:
//   DeviceClasses\{class}\##?#<path without \\?\ and reference>\#<reference>
std::wstring InterfaceKey(const std::wstring& path) {
  // The last backslash parts the path from its reference string. One before index 4 would belong
  // to the `\\?\` prefix, so such a path has no reference and gives an empty key.
  const std::size_t reference = path.find_last_of(L'\\');
  if (path.size() < 5 || reference == std::wstring::npos || reference < 4) return {};
  return std::wstring(kInterfaceClasses) + GuidText(kCaptureInterfaceClass) + L"\\##?#" +
         path.substr(4, reference - 4) + L"\\#" + path.substr(reference + 1);
}

// The result is ignored, so deleting a key that is not there does nothing. RegDeleteKeyW refuses a
// key that still has subkeys.
void DeleteKey(const std::wstring& key) { RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()); }

// A volatile subkey, as the system keeps what holds only while a device is present.
bool CreateVolatileKey(const std::wstring& key, HKEY* opened) {
  // An existing key is opened instead of failing; on success the caller closes the handle.
  return RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                         opened, nullptr) == ERROR_SUCCESS;
}

}  // namespace

PnpRegistration::PnpRegistration(CameraAddress camera) : camera_(camera) {}

// Lets go of handles only; the Control keys that mark the camera as present are deleted by
// Removed, which has to run before this.
PnpRegistration::~PnpRegistration() {
  Unlink();
  if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
}

std::wstring PnpRegistration::InstanceId(const CameraAddress& camera) {
  auto hex4 = [](std::uint16_t value) {
    std::wstring digits(4, L'0');
    // Fills the digits from the right, four bits a pass: 0x0501 gives 1, 0, 5, 0 and reads "0501".
    for (int i = 3; i >= 0; --i, value >>= 4) digits[i] = L"0123456789ABCDEF"[value & 0xF];
    return digits;
  };
  return L"USB\\VID_" + hex4(FamilyInfo(camera.family).vendorId) + L"&PID_" + hex4(camera.productId) + L"&MI_00\\" +
         DeviceInstanceName(camera.family, camera.instance);
}

void PnpRegistration::Arrived(const std::wstring& service, const std::wstring& description) {
  // A second arrival without an unplug first undoes the earlier one, or its set and link handles
  // would be lost.
  if (set_ != INVALID_HANDLE_VALUE) Removed();
  const std::wstring id = InstanceId(camera_);
  set_ = SetupDiCreateDeviceInfoList(&kImagingDeviceClass, nullptr);
  if (set_ == INVALID_HANDLE_VALUE) return;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  // Creation fails when the instance is already known, as it is after an earlier plug because
  // Removed leaves it; it is then opened instead. Only a newly created one needs registering. A
  // return from here on leaves set_ open for Removed or the destructor to destroy.
  if (SetupDiCreateDeviceInfoW(set_, id.c_str(), &kImagingDeviceClass, description.c_str(), nullptr, 0, &device)) {
    if (!SetupDiRegisterDeviceInfo(set_, &device, 0, nullptr, nullptr, nullptr)) return;
  } else if (!SetupDiOpenDeviceInfoW(set_, id.c_str(), nullptr, 0, &device)) {
    return;
  }
  // The driver bound to the instance; ConfigFlags 0: installed and nothing to redo.
  const std::wstring instanceKey = kEnumRoot + id;
  const DWORD configFlags = 0;
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, instanceKey.c_str(), L"Service", REG_SZ, service.c_str(),
                  static_cast<DWORD>((service.size() + 1) * sizeof(wchar_t)));
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, instanceKey.c_str(), L"ConfigFlags", REG_DWORD, &configFlags, sizeof configFlags);
  RegSetKeyValueW(HKEY_LOCAL_MACHINE, instanceKey.c_str(), L"FriendlyName", REG_SZ, description.c_str(),
                  static_cast<DWORD>((description.size() + 1) * sizeof(wchar_t)));
  // Only the key's existence matters, so its handle is closed at once.
  HKEY control = nullptr;
  if (CreateVolatileKey(instanceKey + L"\\Control", &control)) RegCloseKey(control);

  // Kept as a member because Removed passes it back to SetupAPI to remove the interface.
  interface_ = {};
  interface_.cbSize = sizeof interface_;
  if (!SetupDiCreateDeviceInterfaceW(set_, &device, &kCaptureInterfaceClass, kReference, 0, &interface_)) return;
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; it is made for the size it stores in
  // `needed`, which is bounded before anything is allocated.
  SetupDiGetDeviceInterfaceDetailW(set_, &interface_, nullptr, 0, &needed, nullptr);
  if (needed < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || needed > 4096) return;
  std::vector<std::uint8_t> storage(needed);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
  // SetupAPI wants the size of the fixed structure here, not that of the whole buffer with the
  // path.
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set_, &interface_, detail, needed, nullptr, nullptr)) return;
  interfacePath_ = detail->DevicePath;
  // Comes before the Linked value, so the pipe link is already in place, if it could be made, when
  // enumeration starts to show the interface.
  LinkPathToPipe();
  // Enabled: the interface counts as present for SetupAPI's enumeration.
  HKEY linked = nullptr;
  if (CreateVolatileKey(InterfaceKey(interfacePath_) + L"\\Control", &linked)) {
    const DWORD one = 1;
    RegSetValueExW(linked, L"Linked", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof one);
    RegCloseKey(linked);
  }
}

void PnpRegistration::Removed() {
  Unlink();
  // The key is derived from interfacePath_, which is therefore cleared last. An empty path means
  // Arrived did not get as far as the interface, and both interface steps are skipped.
  if (!interfacePath_.empty()) DeleteKey(InterfaceKey(interfacePath_) + L"\\Control");
  if (set_ != INVALID_HANDLE_VALUE) {
    // interface_ belongs to set_, so the interface goes before the set is destroyed.
    if (!interfacePath_.empty()) SetupDiRemoveDeviceInterface(set_, &interface_);
    SetupDiDestroyDeviceInfoList(set_);
    set_ = INVALID_HANDLE_VALUE;
  }
  DeleteKey(kEnumRoot + InstanceId(camera_) + L"\\Control");
  interfacePath_.clear();
}

void PnpRegistration::ClearLeftovers() {
  const std::wstring id = InstanceId(camera_);
  // No path has been reported by SetupAPI at this point, so the expected one stands in; its lower
  // case does not matter, as registry key names ignore case.
  DeleteKey(InterfaceKey(ExpectedInterfacePath(id)) + L"\\Control");
  DeleteKey(kEnumRoot + id + L"\\Control");
}

void PnpRegistration::LinkPathToPipe() {
  // \??\usb#...#{class} is a folder of the object namespace holding the link "global" to the
  // host's pipe; both go when their handles close, at the unplug or with the process.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  // Both calls are looked up in ntdll at run time; if either is not found, the camera is
  // registered without a link.
  auto createFolder = reinterpret_cast<CreateDirectoryObject>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateDirectoryObject")));
  auto createLink = reinterpret_cast<CreateSymbolicLinkObject>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtCreateSymbolicLinkObject")));
  const std::size_t reference = interfacePath_.find_last_of(L'\\');
  if (!createFolder || !createLink || reference == std::wstring::npos || reference < 4) return;
  const std::wstring folderName = L"\\??\\" + interfacePath_.substr(4, reference - 4);
  const std::wstring linkName = interfacePath_.substr(reference + 1);
  // The nine characters cut are the length of `\\.\pipe\`; the object namespace reaches the same
  // pipe under `\Device\NamedPipe\`.
  const std::wstring target = L"\\Device\\NamedPipe\\" + HostPipeName(camera_.family, camera_.instance).substr(9);
  UNICODE_STRING folderText = Counted(folderName), linkText = Counted(linkName), targetText = Counted(target);
  OBJECT_ATTRIBUTES folderAttributes;
  InitializeObjectAttributes(&folderAttributes, &folderText, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
  // A negative NTSTATUS is a failure. The handle is then set to null so that Unlink does not close
  // it.
  if (createFolder(&linkFolder_, kDirectoryAllAccess, &folderAttributes) < 0) {
    linkFolder_ = nullptr;
    return;
  }
  OBJECT_ATTRIBUTES linkAttributes;
  // With the folder as root directory, the link's name is relative to it and holds no backslash.
  InitializeObjectAttributes(&linkAttributes, &linkText, OBJ_CASE_INSENSITIVE, linkFolder_, nullptr);
  if (createLink(&link_, kLinkAllAccess, &linkAttributes, &targetText) < 0) link_ = nullptr;
}

// Can run repeatedly, as Removed and then the destructor do: null handles are skipped, and both
// are null afterwards.
void PnpRegistration::Unlink() {
  if (link_) CloseHandle(link_);
  if (linkFolder_) CloseHandle(linkFolder_);
  link_ = linkFolder_ = nullptr;
}

}  // namespace devicehost
