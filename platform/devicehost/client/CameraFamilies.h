#pragma once
// The camera families a device host serves, and what the capture filter and the device host
// agree on for each: friendly name, the capture filter's class id, the USB vendor id, the
// registry root of the family, and the form of a camera's device path.
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devicehost {

enum class CameraFamily : std::uint32_t { Zentra3 = 3, Zentra5 = 5 };

struct CameraFamilyInfo {
  CameraFamily family;
  const wchar_t* name;          // "Zentra3": names the host's pipe and the device path
  const wchar_t* friendlyName;  // the video input device's FriendlyName, the Capture key's DeviceName
  CLSID filterClsid;            // the capture filter class registered for each camera
  std::uint16_t vendorId;
  const wchar_t* registryRoot;  // under HKEY_LOCAL_MACHINE
};

inline constexpr CameraFamilyInfo kCameraFamilies[] = {
    {CameraFamily::Zentra3, L"Zentra3", L"Corvane Zentra3 USB Camera",
     {0x6448F975, 0x0849, 0x4DCC, {0xA4, 0x11, 0x93, 0x89, 0x43, 0xC9, 0xC9, 0x89}}, 0x2E1A,
     L"SYSTEM\\Corvane\\Zentra3"},
    {CameraFamily::Zentra5, L"Zentra5", L"Corvane Zentra5 USB Camera",
     {0xF7877254, 0xA940, 0x4622, {0xA5, 0x40, 0xA6, 0xE4, 0x51, 0x56, 0xF4, 0x9E}}, 0x2E1A,
     L"SYSTEM\\Corvane\\Zentra5"},
};

// The family's entry (every CameraFamily value has one).
const CameraFamilyInfo& FamilyInfo(CameraFamily family);
// The family whose capture filter has this class id, if any.
const CameraFamilyInfo* FamilyOfFilter(const CLSID& clsid);

// KSCATEGORY_CAPTURE: the interface class of a camera's device path and of its arrival and
// removal broadcasts.
inline constexpr GUID kCaptureInterfaceClass = {0x65E8773D, 0x8F56, 0x11D0,
                                                {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};

// One camera as its device path names it. Instances count from 1 within a family.
struct CameraAddress {
  CameraFamily family = CameraFamily::Zentra3;
  std::uint16_t productId = 0;
  std::uint32_t instance = 0;

  friend bool operator==(const CameraAddress&, const CameraAddress&) = default;
};

constexpr std::uint32_t kMaxCameraInstance = 99;

// The device path of a camera, the value "DevicePath" of its video input device:
//   \\?\usb#vid_2e1a&pid_0301#zentra3.1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\global
std::wstring DevicePath(const CameraAddress& camera);
// Reads a device path of that form back (letters in any case); nothing for anything else.
std::optional<CameraAddress> ParseDevicePath(std::wstring_view path);

// The local pipe the camera's host serves: \\.\pipe\Zentra3Host.1
std::wstring HostPipeName(CameraFamily family, std::uint32_t instance);
// The name of the video input device instance registered for the camera ("Zentra3.1"), the
// last part of its moniker's display name.
std::wstring DeviceInstanceName(CameraFamily family, std::uint32_t instance);

}  // namespace devicehost
