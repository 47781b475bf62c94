#pragma once
// The steps of the installer's entry points, each doing nothing when a key, folder or file it
// needs is missing, and the entry points' runs of them.
#include <windows.h>

#include <span>
#include <string_view>

#include "devicetools/installer/InstallerFamily.h"
#include "devicetools/installer/InstallerPlaces.h"

namespace setuvia {

// CPUSpeed in the family key from the processor's "~MHz", when the family key exists.
void WriteCpuSpeed(const InstallerPlaces& places, const InstallerFamily& family);
// WorkingFolder and SystemFolder in the family's Capture key, when that key exists.
void WriteFolderSettings(const InstallerPlaces& places, const InstallerFamily& family);
// On Windows 9x: the family's INF of the driver package into the system's INF folder.
void CopyOemInf(const InstallerPlaces& places, const InstallerFamily& family);
// regedit /s "<ProgramFilesDir>\Corvane\Driver\<family>\Reg\<fileName>": the registry error when
// ProgramFilesDir cannot be read, ERROR_PATH_NOT_FOUND when the path is too long, else the
// result of starting regedit.
UINT ImportSettings(const InstallerPlaces& places, const InstallerFamily& family, std::wstring_view fileName);
// <Windows folder>\<program>, hidden; ERROR_PATH_NOT_FOUND when the path is too long.
UINT StartWindowsProgram(const InstallerPlaces& places, std::wstring_view program);

// Runs the steps in order; the result of the resource copy (true when there is none).
bool RunSteps(const InstallerPlaces& places, const InstallerFamily& family, std::span<const Step> steps);

// The rundll32 entries' work on a caller's text: one plain file name, else nothing starts and
// the result is ERROR_PATH_NOT_FOUND.
UINT RunMonitorEntry(const InstallerPlaces& places, const char* text);
UINT AddRegistryEntry(const InstallerPlaces& places, const InstallerFamily& family, const char* text);

}  // namespace setuvia
