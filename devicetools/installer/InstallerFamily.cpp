// The per-family constants of the two installer libraries. The USB key tables name the
// enumeration keys of the family's cameras (vendor 0x2E1A).
#include "devicetools/installer/InstallerFamily.h"

#include <iterator>

namespace setuvia {
namespace {

// The Zentra3 cameras: the device keys, then the keys of the video interface (0) and of the
// microphone interface (1). The purge walks the first 16 and leaves the microphone
// interfaces of the two microphone cameras (0x0305, 0x0306) to the system's audio driver.
const UsbKeyName kZentra3UsbKeys[] = {
    L"VID_2E1A&PID_0301",
    L"VID_2E1A&PID_0302",
    L"VID_2E1A&PID_0303",
    L"VID_2E1A&PID_0304",
    L"VID_2E1A&PID_0305",
    L"VID_2E1A&PID_0306",
    L"VID_2E1A&PID_0301&MI_00",
    L"VID_2E1A&PID_0302&MI_00",
    L"VID_2E1A&PID_0303&MI_00",
    L"VID_2E1A&PID_0304&MI_00",
    L"VID_2E1A&PID_0305&MI_00",
    L"VID_2E1A&PID_0306&MI_00",
    L"VID_2E1A&PID_0301&MI_01",
    L"VID_2E1A&PID_0302&MI_01",
    L"VID_2E1A&PID_0303&MI_01",
    L"VID_2E1A&PID_0304&MI_01",
    L"VID_2E1A&PID_0305&MI_01",
    L"VID_2E1A&PID_0306&MI_01",
};

// The Zentra5 cameras: the video-interface keys (0), the device keys, then the keys of
// interfaces 2 and 1.
const UsbKeyName kZentra5UsbKeys[] = {
    L"VID_2E1A&PID_0501&MI_00",
    L"VID_2E1A&PID_0502&MI_00",
    L"VID_2E1A&PID_0503&MI_00",
    L"VID_2E1A&PID_0504&MI_00",
    L"VID_2E1A&PID_0505&MI_00",
    L"VID_2E1A&PID_0506&MI_00",
    L"VID_2E1A&PID_0507&MI_00",
    L"VID_2E1A&PID_0508&MI_00",
    L"VID_2E1A&PID_0509&MI_00",
    L"VID_2E1A&PID_050A&MI_00",
    L"VID_2E1A&PID_050B&MI_00",
    L"VID_2E1A&PID_050C&MI_00",
    L"VID_2E1A&PID_050D&MI_00",
    L"VID_2E1A&PID_050E&MI_00",
    L"VID_2E1A&PID_050F&MI_00",
    L"VID_2E1A&PID_0510&MI_00",
    L"VID_2E1A&PID_0511&MI_00",
    L"VID_2E1A&PID_0512&MI_00",
    L"VID_2E1A&PID_0501",
    L"VID_2E1A&PID_0502",
    L"VID_2E1A&PID_0503",
    L"VID_2E1A&PID_0504",
    L"VID_2E1A&PID_0505",
    L"VID_2E1A&PID_0506",
    L"VID_2E1A&PID_0507",
    L"VID_2E1A&PID_0508",
    L"VID_2E1A&PID_0509",
    L"VID_2E1A&PID_050A",
    L"VID_2E1A&PID_050B",
    L"VID_2E1A&PID_050C",
    L"VID_2E1A&PID_050D",
    L"VID_2E1A&PID_050E",
    L"VID_2E1A&PID_050F",
    L"VID_2E1A&PID_0510",
    L"VID_2E1A&PID_0511",
    L"VID_2E1A&PID_0512",
    L"VID_2E1A&PID_0501&MI_02",
    L"VID_2E1A&PID_0502&MI_02",
    L"VID_2E1A&PID_0503&MI_02",
    L"VID_2E1A&PID_0504&MI_02",
    L"VID_2E1A&PID_0505&MI_02",
    L"VID_2E1A&PID_0506&MI_02",
    L"VID_2E1A&PID_0507&MI_02",
    L"VID_2E1A&PID_0508&MI_02",
    L"VID_2E1A&PID_0509&MI_02",
    L"VID_2E1A&PID_050A&MI_02",
    L"VID_2E1A&PID_050B&MI_02",
    L"VID_2E1A&PID_050C&MI_02",
    L"VID_2E1A&PID_050D&MI_02",
    L"VID_2E1A&PID_050E&MI_02",
    L"VID_2E1A&PID_050F&MI_02",
    L"VID_2E1A&PID_0510&MI_02",
    L"VID_2E1A&PID_0511&MI_02",
    L"VID_2E1A&PID_0512&MI_02",
    L"VID_2E1A&PID_0501&MI_01",
    L"VID_2E1A&PID_0502&MI_01",
    L"VID_2E1A&PID_0503&MI_01",
    L"VID_2E1A&PID_0504&MI_01",
    L"VID_2E1A&PID_0505&MI_01",
    L"VID_2E1A&PID_0506&MI_01",
    L"VID_2E1A&PID_0507&MI_01",
    L"VID_2E1A&PID_0508&MI_01",
    L"VID_2E1A&PID_0509&MI_01",
    L"VID_2E1A&PID_050A&MI_01",
    L"VID_2E1A&PID_050B&MI_01",
    L"VID_2E1A&PID_050C&MI_01",
    L"VID_2E1A&PID_050D&MI_01",
    L"VID_2E1A&PID_050E&MI_01",
    L"VID_2E1A&PID_050F&MI_01",
    L"VID_2E1A&PID_0510&MI_01",
    L"VID_2E1A&PID_0511&MI_01",
    L"VID_2E1A&PID_0512&MI_01",
};

// Both purges of the Zentra3 build walk the first 16 keys and delete every instance.
constexpr Step kZentra3Purge = {StepKind::UsbPurge, nullptr, 16, PurgeMode::DeleteAll};

constexpr Step kZentra3Install[] = {
    {StepKind::CpuSpeed},
    {StepKind::InfPurge},
    kZentra3Purge,
    {StepKind::FolderSettings},
    {StepKind::InfCopy},
    {StepKind::ImportSettings, L"Sensor.reg"},
    {StepKind::ImportSettings, L"Current.reg"},
    {StepKind::ImportSettings, L"Zentra3.reg"},
    {StepKind::StartMonitor},
};
constexpr Step kZentra3Uninstall[] = {{StepKind::InfPurge}, kZentra3Purge};
constexpr Step kZentra3ManualInstall[] = {
    {StepKind::CpuSpeed},
    {StepKind::FolderSettings},
    {StepKind::ImportSettings, L"Sensor.reg"},
    {StepKind::ImportSettings, L"Current.reg"},
    {StepKind::StartMonitor},
    {StepKind::ResourceCopy},
};

// Install walks the 18 video-interface keys and keeps the cameras plugged in; Uninstall deletes
// every instance of all 72 keys.
constexpr Step kZentra5Install[] = {
    {StepKind::InfPurge},
    {StepKind::UsbPurge, nullptr, 18, PurgeMode::KeepPresent},
    {StepKind::FolderSettings},
    {StepKind::InfCopy},
    {StepKind::ImportSettings, L"Zentra5.reg"},
};
constexpr Step kZentra5Uninstall[] = {
    {StepKind::RemoveImagingDevices},
    {StepKind::InfPurge},
    {StepKind::UsbPurge, nullptr, std::size(kZentra5UsbKeys), PurgeMode::DeleteAll},
};
constexpr Step kZentra5ManualInstall[] = {
    {StepKind::FolderSettings},
    {StepKind::ImportSettings, L"Zentra5.reg"},
    {StepKind::StartMonitor},
    {StepKind::ResourceCopy},
};

}  // namespace

const InstallerFamily kZentra3Installer = {
    L"Zentra3",
    L"SYSTEM\\Corvane\\Zentra3",
    L"Zentra3.SYS",
    L"Zencam29.inf",
    L"Plugwatch.exe",
    L"Zencap.exe",
    true,
    kZentra3UsbKeys,
    kZentra3Install,
    kZentra3Uninstall,
    kZentra3ManualInstall,
};

const InstallerFamily kZentra5Installer = {
    L"Zentra5",
    L"SYSTEM\\Corvane\\Zentra5",
    L"Zentra5.SYS",
    L"Zencam5x.inf",
    L"Plugwatch5x.exe",
    L"AmCap.exe",
    false,
    kZentra5UsbKeys,
    kZentra5Install,
    kZentra5Uninstall,
    kZentra5ManualInstall,
};

}  // namespace setuvia
