#pragma once
// Where the installer's steps work: the machine's registry root and the Windows folder (a test
// gives keys and folders of its own), the registry texts it reads and the paths it makes.
#include <windows.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace setuvia {

struct InstallerPlaces {
  HKEY machine = HKEY_LOCAL_MACHINE;
  std::wstring windowsFolder;  // without a trailing backslash
  bool windows9x = false;      // the high bit of GetVersion(): the NT family's steps are left out
};

// HKEY_LOCAL_MACHINE, the system's Windows folder and its family.
InstallerPlaces SystemPlaces();

// A REG_SZ or REG_EXPAND_SZ value read with its length and terminated (trailing terminators
// dropped); nothing, with the registry error in `error`, when the key or value is missing, of
// another type or longer than any path.
std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* value,
                                             LONG* error = nullptr);
// ProgramFilesDir of SOFTWARE\Microsoft\Windows\CurrentVersion.
std::optional<std::wstring> ProgramFilesFolder(const InstallerPlaces& places, LONG* error = nullptr);

// `base` and `parts` joined by backslashes; nothing when the path would not fit MAX_PATH.
std::optional<std::wstring> JoinPath(std::wstring_view base, std::initializer_list<std::wstring_view> parts);

// <ProgramFilesDir>\Corvane\<family> and <ProgramFilesDir>\Corvane\Driver\<family>.
std::optional<std::wstring> WorkingFolder(std::wstring_view programFiles, const wchar_t* family);
std::optional<std::wstring> DriverPackageFolder(std::wstring_view programFiles, const wchar_t* family);

// "%s error!\n" with the call's name, then the system's text for the code, on standard error.
void ReportSystemError(const char* call, DWORD code);

}  // namespace setuvia
