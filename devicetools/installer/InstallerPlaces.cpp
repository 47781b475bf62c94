// Registry texts read with their length, and paths kept within MAX_PATH.
#include "devicetools/installer/InstallerPlaces.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace setuvia {

// Supplies the folders and registry texts that the installer's steps build on. ProgramFilesFolder
// reads its folder through ReadRegistryText, and WorkingFolder and DriverPackageFolder extend that
// folder through JoinPath. Folders are kept without trailing backslashes because JoinPath puts one
// before each part. Failure shows as an empty optional, or as an empty windowsFolder, which
// callers must check before joining.
InstallerPlaces SystemPlaces() {
  InstallerPlaces places;
  wchar_t folder[MAX_PATH];
  const UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
  // When the buffer is too small the call returns the size it needs, not the length written, so
  // such a result must not be used as a length.
  if (length > 0 && length < MAX_PATH) places.windowsFolder.assign(folder, length);
  while (!places.windowsFolder.empty() && places.windowsFolder.back() == L'\\') places.windowsFolder.pop_back();
  // GetVersion sets its highest bit on Windows 9x and leaves it clear on the NT line.
  places.windows9x = (GetVersion() & 0x80000000u) != 0;
  return places;
}

std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* subkey, const wchar_t* value, LONG* error) {
  LONG ignored = ERROR_SUCCESS;
  LONG& result = error ? *error : ignored;
  HKEY key = nullptr;
  result = RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE, &key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0;
  DWORD bytes = 0;
  // With no buffer this call only reports type and size, so both can be judged before anything is
  // allocated.
  result = RegQueryValueExW(key, value, nullptr, &type, nullptr, &bytes);
  std::vector<wchar_t> text;
  if (result == ERROR_SUCCESS) {
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
      result = ERROR_INVALID_DATA;
    } else if (static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(MAX_PATH) * sizeof(wchar_t) * 4) {
      // No text the installer reads may be longer than a path.
      result = ERROR_FILENAME_EXCED_RANGE;
    } else {
      // The extra character also makes room for an odd byte count: 5 bytes give 5 / 2 + 1 = 3
      // characters, or 6 bytes.
      text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
      DWORD read = bytes;
      result = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &read);
      // The value may have changed between the two calls, so the type is checked again.
      if (result == ERROR_SUCCESS && (read > bytes || (type != REG_SZ && type != REG_EXPAND_SZ))) {
        result = ERROR_INVALID_DATA;
      }
      if (result == ERROR_SUCCESS) text.resize(read / sizeof(wchar_t));
    }
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::nullopt;
  std::wstring out(text.begin(), text.end());
  // The stored terminator (and any after it) is not part of the text.
  const std::size_t end = out.find(L'\0');
  // Registry text may be stored without a terminator; then none is found and the whole text
  // stands.
  if (end != std::wstring::npos) out.resize(end);
  return out;
}

std::optional<std::wstring> ProgramFilesFolder(const InstallerPlaces& places, LONG* error) {
  std::optional<std::wstring> folder = ReadRegistryText(
      places.machine, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir", error);
  if (folder) {
    while (!folder->empty() && folder->back() == L'\\') folder->pop_back();
  }
  return folder;
}

std::optional<std::wstring> JoinPath(std::wstring_view base, std::initializer_list<std::wstring_view> parts) {
  std::wstring path(base);
  for (std::wstring_view part : parts) {
    path += L'\\';
    path += part;
  }
  // MAX_PATH (260) counts the terminator, so 259 characters still fit and 260 are refused.
  if (path.size() >= MAX_PATH) return std::nullopt;
  return path;
}

std::optional<std::wstring> WorkingFolder(std::wstring_view programFiles, const wchar_t* family) {
  return JoinPath(programFiles, {L"Corvane", family});
}

std::optional<std::wstring> DriverPackageFolder(std::wstring_view programFiles, const wchar_t* family) {
  return JoinPath(programFiles, {L"Corvane", L"Driver", family});
}

void ReportSystemError(const char* call, DWORD code) {
  std::fprintf(stderr, "%s error!\n", call);
  char* text = nullptr;
  // FormatMessageA allocates the text itself and stores its address in `text`, hence the cast and
  // the LocalFree below. IGNORE_INSERTS is needed because no arguments are passed for placeholders
  // such as %1.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  if (length > 0 && text) std::fprintf(stderr, "%s", text);
  if (text) LocalFree(text);
}

}  // namespace setuvia
