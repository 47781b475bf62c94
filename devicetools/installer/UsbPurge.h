#pragma once
// Stale device entries of the family's cameras in the USB enumeration keys.
#include <span>

#include "devicetools/installer/InstallerFamily.h"
#include "devicetools/installer/InstallerPlaces.h"

namespace setuvia {

// HKLM\SYSTEM\CurrentControlSet\Enum\USB, relative to the machine root.
inline constexpr wchar_t kUsbEnumKey[] = L"SYSTEM\\CurrentControlSet\\Enum\\USB";
// The most instance subkeys the purge looks at in one key.
constexpr int kPurgeStepsPerKey = 100;

// Walks the instances of each key (Enum\USB\<key>) by the mode, then deletes the key, which
// goes only when no instance is left (StaleDrivers keeps it). Administrators get full access on
// every key it changes.
void PurgeUsbKeys(const InstallerPlaces& places, std::span<const UsbKeyName> keys, PurgeMode mode);

}  // namespace setuvia
