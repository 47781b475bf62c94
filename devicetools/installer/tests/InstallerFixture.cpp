// The registry key and folders of an installer test.
#include "devicetools/installer/tests/InstallerFixture.h"

#include <vector>

namespace setuvia_tests {

// The root lies under HKEY_CURRENT_USER, where a test can write without administrator rights. The
// temporary folders are members and exist before this body runs, so their paths can be put into
// places_ here.
InstallerFixture::InstallerFixture() {
  static LONG counter = 0;
  // The process id separates test programs running side by side, and the counter separates
  // fixtures within one: process 1234 uses 1234_1, then 1234_2.
  rootPath_ = L"Software\\SetuviaTests\\" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(InterlockedIncrement(&counter));
  HKEY root = nullptr;
  EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, rootPath_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &root,
                            nullptr),
            ERROR_SUCCESS);
  places_.machine = root;
  places_.windowsFolder = std::wstring(windows_.Path());
  places_.windows9x = false;
}

InstallerFixture::~InstallerFixture() {
  RegCloseKey(places_.machine);
  RegDeleteTreeW(HKEY_CURRENT_USER, rootPath_.c_str());
}

// Missing parent keys are made as well. The registry allows no lasting key below a volatile one,
// so keys under a volatile key must be volatile too. A failed ASSERT leaves this helper, not the
// test that called it.
void InstallerFixture::CreateKey(const std::wstring& path, bool isVolatile) const {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(places_.machine, path.c_str(), 0, nullptr,
                            isVolatile ? REG_OPTION_VOLATILE : REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS)
      << "key " << std::string(path.begin(), path.end());
  RegCloseKey(key);
}

bool InstallerFixture::KeyExists(const std::wstring& path) const {
  HKEY key = nullptr;
  if (RegOpenKeyExW(places_.machine, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void InstallerFixture::SetText(const std::wstring& path, const wchar_t* name, std::wstring_view text) const {
  // A string_view need not end in a terminator; the copy has one, and size() + 1 stores it with
  // the text.
  const std::wstring value(text);
  ASSERT_EQ(RegSetKeyValueW(places_.machine, path.c_str(), name, REG_SZ, value.c_str(),
                            static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
            ERROR_SUCCESS);
}

void InstallerFixture::SetDword(const std::wstring& path, const wchar_t* name, DWORD value) const {
  ASSERT_EQ(RegSetKeyValueW(places_.machine, path.c_str(), name, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
}

bool InstallerFixture::HasValue(const std::wstring& path, const wchar_t* name) const {
  // No buffer is passed, so this asks just whether the value exists, whatever its type or length.
  return RegGetValueW(places_.machine, path.c_str(), name, RRF_RT_ANY, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::wstring InstallerFixture::Text(const std::wstring& path, const wchar_t* name) const {
  wchar_t text[1024];
  DWORD bytes = sizeof text;
  if (RegGetValueW(places_.machine, path.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return text;
}

void InstallerFixture::SetProgramFiles() const {
  SetText(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir", ProgramFiles());
}

void PutFile(const std::wstring& path, const std::string& bytes) {
  // The search starts after the drive's "C:\". For C:\a\b\c.txt it makes C:\a and C:\a\b; the last
  // part has no backslash after it and stays a file. Folders that exist already make
  // CreateDirectoryW fail, which does no harm.
  for (std::size_t slash = path.find(L'\\', 3); slash != std::wstring::npos; slash = path.find(L'\\', slash + 1)) {
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
  }
  ASSERT_TRUE(testsupport::WriteWholeFile(path.c_str(), bytes)) << std::string(path.begin(), path.end());
}

std::string FileBytes(const std::wstring& path) { return testsupport::ReadWholeFile(path.c_str()); }

bool FileExists(const std::wstring& path) {
  // Folders have attributes too, so this is also true for an existing folder.
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace setuvia_tests
