// The installer's steps in the order each entry point runs them.
#include <windows.h>
#include <setupapi.h>

#include "devicetools/installer/InstallSteps.h"

#include <string>

#include "devicetools/installer/ImagingDevices.h"
#include "devicetools/installer/InfPurge.h"
#include "devicetools/installer/ProgramStart.h"
#include "devicetools/installer/ResourceCopy.h"
#include "devicetools/installer/UsbPurge.h"

namespace setuvia {
namespace {

// Carries out the steps of a family's install and uninstall lists: RunSteps walks a list and calls
// one function per step, handing each the same places and family constants. The steps pass nothing
// to one another directly; each works out its paths and keys afresh, and they meet only in what
// they leave in the registry and on disk. A step that lacks something it needs returns early, and
// the steps after it still run. RunMonitorEntry and AddRegistryEntry reach the same start and
// import functions from a caller's text.
std::wstring CaptureKey(const InstallerFamily& family) { return std::wstring(family.familyKey) + L"\\Capture"; }

bool WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
  // The size is in bytes and counts the terminator: "abc" is stored as (3 + 1) * 2 = 8 bytes.
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// The name is whatever DeviceName in the Capture key holds at this moment, so that key must still
// exist when the step runs; without it no device is touched.
void RemoveFamilyImagingDevices(const InstallerPlaces& places, const InstallerFamily& family) {
  const std::optional<std::wstring> name = ReadRegistryText(places.machine, CaptureKey(family).c_str(), L"DeviceName");
  if (name) RemoveImagingDevices(*name);
}

bool CopyFamilyResources(const InstallerPlaces& places, const InstallerFamily& family) {
  const std::optional<std::wstring> programFiles = ProgramFilesFolder(places);
  // An unreadable program files folder counts as a failed copy, and RunSteps passes that false on.
  return programFiles && CopyResources(places, family, *programFiles);
}

}  // namespace

void WriteCpuSpeed(const InstallerPlaces& places, const InstallerFamily& family) {
  HKEY processor = nullptr;
  if (RegOpenKeyExW(places.machine, L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_QUERY_VALUE,
                    &processor) != ERROR_SUCCESS) {
    return;
  }
  DWORD speed = 0;
  DWORD type = 0;
  DWORD bytes = sizeof speed;
  const LONG read = RegQueryValueExW(processor, L"~MHz", nullptr, &type, reinterpret_cast<BYTE*>(&speed), &bytes);
  RegCloseKey(processor);
  // Only a full DWORD is taken over; a value of another type or size leaves CPUSpeed as it was.
  if (read != ERROR_SUCCESS || type != REG_DWORD || bytes != sizeof speed) return;
  HKEY key = nullptr;
  if (RegOpenKeyExW(places.machine, family.familyKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegSetValueExW(key, L"CPUSpeed", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&speed), sizeof speed);
  RegCloseKey(key);
}

void WriteFolderSettings(const InstallerPlaces& places, const InstallerFamily& family) {
  const std::optional<std::wstring> programFiles = ProgramFilesFolder(places);
  if (!programFiles) return;
  const std::optional<std::wstring> working = WorkingFolder(*programFiles, family.name);
  // Both texts are settled before the key is opened, so a missing folder leaves both values alone
  // instead of renewing just one.
  if (!working || places.windowsFolder.empty()) return;
  HKEY key = nullptr;
  if (RegOpenKeyExW(places.machine, CaptureKey(family).c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  WriteText(key, L"WorkingFolder", *working);
  WriteText(key, L"SystemFolder", places.windowsFolder);
  RegCloseKey(key);
}

void CopyOemInf(const InstallerPlaces& places, const InstallerFamily& family) {
  if (!places.windows9x) return;
  const std::optional<std::wstring> programFiles = ProgramFilesFolder(places);
  if (!programFiles) return;
  const std::optional<std::wstring> package = DriverPackageFolder(*programFiles, family.name);
  if (!package) return;
  const std::optional<std::wstring> inf = JoinPath(*package, {family.oemInf});
  if (!inf) return;
  // SPOST_PATH records the package folder as the place the driver files come from.
  // SP_COPY_NOOVERWRITE keeps a copy that is already there; both install lists run InfPurge before
  // this step.
  SetupCopyOEMInfW(inf->c_str(), package->c_str(), SPOST_PATH, SP_COPY_NOOVERWRITE, nullptr, 0, nullptr, nullptr);
}

UINT ImportSettings(const InstallerPlaces& places, const InstallerFamily& family, std::wstring_view fileName) {
  LONG error = ERROR_SUCCESS;
  const std::optional<std::wstring> programFiles = ProgramFilesFolder(places, &error);
  // ProgramFilesFolder has put the registry's own code into `error`, for example
  // ERROR_FILE_NOT_FOUND (2) when the value is missing.
  if (!programFiles) return static_cast<UINT>(error);
  const std::optional<std::wstring> package = DriverPackageFolder(*programFiles, family.name);
  if (!package) return ERROR_PATH_NOT_FOUND;
  const std::optional<std::wstring> file = JoinPath(*package, {L"Reg", fileName});
  if (!file) return ERROR_PATH_NOT_FOUND;
  return StartRegistryImport(*file);
}

UINT StartWindowsProgram(const InstallerPlaces& places, std::wstring_view program) {
  // With an empty folder JoinPath would give "\Plugwatch.exe", a path at the root of the current
  // drive.
  if (places.windowsFolder.empty()) return ERROR_PATH_NOT_FOUND;
  const std::optional<std::wstring> path = JoinPath(places.windowsFolder, {program});
  if (!path) return ERROR_PATH_NOT_FOUND;
  return StartHidden(*path, L"");
}

bool RunSteps(const InstallerPlaces& places, const InstallerFamily& family, std::span<const Step> steps) {
  bool copied = true;
  for (const Step& step : steps) {
    switch (step.kind) {
      case StepKind::CpuSpeed:
        WriteCpuSpeed(places, family);
        break;
      case StepKind::InfPurge:
        PurgeOemInfs(places, family);
        break;
      case StepKind::UsbPurge:
        // span::first requires a count no larger than the table, so a step asking for more keys is
        // skipped. The Zentra3 steps ask for 16 of 18, the Zentra5 uninstall for all 72.
        if (!places.windows9x && step.purgeKeys <= family.usbKeys.size()) {
          PurgeUsbKeys(places, family.usbKeys.first(step.purgeKeys), step.purgeMode);
        }
        break;
      case StepKind::FolderSettings:
        WriteFolderSettings(places, family);
        break;
      case StepKind::InfCopy:
        CopyOemInf(places, family);
        break;
      case StepKind::ImportSettings:
        // The result is dropped, so a failed import of Sensor.reg does not keep Current.reg from
        // being tried.
        ImportSettings(places, family, step.settingsFile);
        break;
      case StepKind::StartMonitor:
        StartWindowsProgram(places, family.monitorProgram);
        break;
      case StepKind::ResourceCopy:
        // This is the one step whose result is kept; a second copy in the same list would replace
        // the result of the first.
        copied = CopyFamilyResources(places, family);
        break;
      case StepKind::RemoveImagingDevices:
        RemoveFamilyImagingDevices(places, family);
        break;
    }
  }
  return copied;
}

UINT RunMonitorEntry(const InstallerPlaces& places, const char* text) {
  // JoinPath only appends, so a name with "..\" in it would lead out of the Windows folder; the
  // text must pass PlainFileName first.
  const std::optional<std::wstring> name = PlainFileName(WideFromCaller(text));
  if (!name) return ERROR_PATH_NOT_FOUND;
  return StartWindowsProgram(places, *name);
}

UINT AddRegistryEntry(const InstallerPlaces& places, const InstallerFamily& family, const char* text) {
  const std::optional<std::wstring> name = PlainFileName(WideFromCaller(text));
  if (!name) return ERROR_PATH_NOT_FOUND;
  return ImportSettings(places, family, *name);
}

}  // namespace setuvia
