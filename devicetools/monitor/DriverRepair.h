#pragma once
// The Zentra5 monitor's repair of a camera whose driver did not start: the presence probe over
// the present capture interfaces, the driver package's installer run and waited for, and the
// purge of stale device instances of the family's cameras.
#include <windows.h>

#include <functional>
#include <span>
#include <string>

#include "devicetools/installer/InstallerFamily.h"
#include "devicetools/installer/InstallerPlaces.h"

namespace plugwatch {

// The enumeration keys of the family's video interfaces (interface 0): the first 18 keys of the
// installer's Zentra5 table, the same cameras.
std::span<const setuvia::UsbKeyName> RepairUsbInstances();

// Whether a device path is a supported camera's video interface: its first 30 characters equal
// those of `\\?\usb#` and one of the video-interface keys (letters in any case).
bool IsSupportedCameraPath(const std::wstring& path);

// Opens a device path for reading and writing with shared access, as the probe does; false when
// it cannot be opened. A device busy for a moment is tried again a few times.
bool DevicePathOpens(const std::wstring& path);

// The present capture interfaces (KSCATEGORY_CAPTURE): true at the first that is a supported
// camera's and whose path opens.
bool ProbeCaptureInterface(const std::function<bool(const std::wstring&)>& opens = DevicePathOpens);

// Runs the command line and waits without limit for the process to end; false when it could not
// be started.
bool RunAndWait(const std::wstring& commandLine);

// "<ProgramFilesDir>\Corvane\Driver\Zentra5\DPInst.exe" /f /lm, run and waited for, then the
// stale-instance purge. Nothing happens without ProgramFilesDir or with a path too long or
// holding a quote, and nothing is purged when the installer could not be started.
void ReinstallDriver(const setuvia::InstallerPlaces& places,
                     const std::function<bool(const std::wstring&)>& run = RunAndWait);

}  // namespace plugwatch
