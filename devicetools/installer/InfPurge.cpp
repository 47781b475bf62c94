// The OEM INF copies of the family's driver package, found by their driver file.
#include "devicetools/installer/InfPurge.h"

#include <string>

namespace setuvia {
namespace {

// Tries the numbered names oem0 to oem99 in the Windows INF folder and deletes each INF that lists
// the family's driver file, together with its .pnf.
constexpr int kOemInfCount = 100;

void DeleteWhatever(const std::wstring& path) {
  // DeleteFileW fails on a read-only file, so the attributes are reset first. Failures are
  // ignored, and the purge goes on with the next number.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(path.c_str());
}

}  // namespace

void PurgeOemInfs(const InstallerPlaces& places, const InstallerFamily& family) {
  for (int n = 0; n < kOemInfCount; ++n) {
    const std::wstring stem = L"oem" + std::to_wstring(n);
    const std::optional<std::wstring> inf = JoinPath(places.windowsFolder, {L"inf", stem + L".inf"});
    const std::optional<std::wstring> pnf = JoinPath(places.windowsFolder, {L"inf", stem + L".pnf"});
    // Later numbers never give shorter names, so once a path is too long the rest would be too.
    if (!inf || !pnf) return;
    if (GetFileAttributesW(inf->c_str()) == INVALID_FILE_ATTRIBUTES) continue;
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"SourceDisksFiles", family.driverFile, L"", value, 16, inf->c_str());
    // A missing section or entry reads as the empty default, so that INF stays.
    if (std::wstring_view(value) != L"1") continue;
    DeleteWhatever(*inf);
    DeleteWhatever(*pnf);
  }
}

}  // namespace setuvia
