#pragma once
// What tells the two installer libraries apart: one table entry per camera family, chosen when
// the library is built, with the steps of each entry point in their order.
#include <windows.h>

#include <cstddef>
#include <span>

namespace setuvia {

// Room of one USB key table entry, in characters.
constexpr std::size_t kUsbKeyNameRoom = 64;
using UsbKeyName = wchar_t[kUsbKeyNameRoom];

// How the USB purge treats the instances of a key.
enum class PurgeMode {
  DeleteAll,    // every instance is deleted, then the key
  KeepPresent,  // FriendlyName goes from every instance; present ones (with Control) stay
  StaleDrivers,  // only instances marked for reinstalling (ConfigFlags) under a driver other than
                 // the class driver "usbvideo" go; the key stays
};

enum class StepKind {
  CpuSpeed,
  InfPurge,
  UsbPurge,
  FolderSettings,
  InfCopy,
  ImportSettings,  // `settingsFile` names the settings file
  StartMonitor,
  ResourceCopy,
  RemoveImagingDevices,
};

struct Step {
  StepKind kind;
  const wchar_t* settingsFile = nullptr;  // ImportSettings: the file
  std::size_t purgeKeys = 0;              // UsbPurge: the first keys of the table it walks
  PurgeMode purgeMode = PurgeMode::DeleteAll;
};

struct InstallerFamily {
  const wchar_t* name;            // <family>: Zentra3 or Zentra5
  const wchar_t* familyKey;       // under HKEY_LOCAL_MACHINE
  const wchar_t* driverFile;      // searched in the OEM INF copies' SourceDisksFiles
  const wchar_t* oemInf;          // copied from the driver package on Windows 9x
  const wchar_t* monitorProgram;  // in the Windows folder
  const wchar_t* captureProgram;  // copied from the staging folder to the working folder
  bool sensorGammaFiles;          // the resource copy takes the sensor gamma files
  std::span<const UsbKeyName> usbKeys;
  std::span<const Step> install;
  std::span<const Step> uninstall;
  std::span<const Step> manualInstall;
};

extern const InstallerFamily kZentra3Installer;
extern const InstallerFamily kZentra5Installer;

}  // namespace setuvia
