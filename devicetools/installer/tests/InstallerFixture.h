#pragma once
// The places an installer test works in: a registry key of its own standing for
// HKEY_LOCAL_MACHINE, a folder standing for the Windows folder and one with a space in its name
// standing for Program Files (ProgramFilesDir); all go at the end of the test.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "devicetools/installer/InstallerPlaces.h"
#include "testsupport/TestFiles.h"
#include "testsupport/WaitUntil.h"

namespace setuvia_tests {

class InstallerFixture : public ::testing::Test {
 protected:
  InstallerFixture();
  ~InstallerFixture() override;

  // The machine root's path under HKEY_CURRENT_USER.
  const std::wstring& RootPath() const { return rootPath_; }
  HKEY Machine() const { return places_.machine; }

  // Keys and values under the machine root.
  void CreateKey(const std::wstring& path, bool isVolatile = false) const;
  bool KeyExists(const std::wstring& path) const;
  void SetText(const std::wstring& path, const wchar_t* name, std::wstring_view text) const;
  void SetDword(const std::wstring& path, const wchar_t* name, DWORD value) const;
  bool HasValue(const std::wstring& path, const wchar_t* name) const;
  std::wstring Text(const std::wstring& path, const wchar_t* name) const;  // "<missing>" when absent

  // ProgramFilesDir set to the test's Program Files folder.
  void SetProgramFiles() const;
  std::wstring ProgramFiles() const { return std::wstring(programFiles_.Path()); }
  std::wstring Windows() const { return places_.windowsFolder; }

  setuvia::InstallerPlaces places_;

 private:
  std::wstring rootPath_;
  testsupport::TemporaryFolder windows_{L"setuvia_windows"};
  testsupport::TemporaryFolder programFiles_{L"setuvia program files"};
};

// A file written whole, its folders made first.
void PutFile(const std::wstring& path, const std::string& bytes);
// A file's bytes ("<missing>" when it cannot be read).
std::string FileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// Programs the installer starts are not waited for: the tests poll for their effect.
inline bool WaitUntil(auto done) { return testsupport::WaitUntil(done, 10000); }

}  // namespace setuvia_tests
