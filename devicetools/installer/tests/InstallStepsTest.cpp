// The registry steps (CPU speed, folder settings), registry texts read with their length, and
// the two rundll32 entries that start programs, against keys and folders of the test's own.
#include <gtest/gtest.h>

#include "devicetools/installer/InstallSteps.h"
#include "devicetools/installer/ProgramStart.h"
#include "devicetools/installer/tests/InstallerFixture.h"
#include "testsupport/ProgramFolder.h"

namespace setuvia_tests {
namespace {

// Both paths are relative to the fixture's machine root, so the real HKEY_LOCAL_MACHINE is not
// touched.
const std::wstring kCapture3 = L"SYSTEM\\Corvane\\Zentra3\\Capture";
const std::wstring kCapture5 = L"SYSTEM\\Corvane\\Zentra5\\Capture";

class InstallStepsTest : public InstallerFixture {};

TEST_F(InstallStepsTest, CpuSpeedIsWrittenOnlyIntoAnExistingFamilyKey) {
  // RegSetKeyValueW behind SetDword creates the missing keys of the path, so no CreateKey is
  // needed for the processor key.
  SetDword(L"HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", L"~MHz", 2394);
  setuvia::WriteCpuSpeed(places_, setuvia::kZentra3Installer);
  EXPECT_FALSE(KeyExists(L"SYSTEM\\Corvane\\Zentra3")) << "a fresh system: nothing is created";
  CreateKey(L"SYSTEM\\Corvane\\Zentra3");
  setuvia::WriteCpuSpeed(places_, setuvia::kZentra3Installer);
  DWORD speed = 0;
  DWORD bytes = sizeof speed;
  // RRF_RT_REG_DWORD refuses a value of another type, so this checks how the speed is stored as
  // well as its number.
  ASSERT_EQ(RegGetValueW(Machine(), L"SYSTEM\\Corvane\\Zentra3", L"CPUSpeed", RRF_RT_REG_DWORD, nullptr, &speed,
                         &bytes),
            ERROR_SUCCESS);
  EXPECT_EQ(speed, 2394u);
}

TEST_F(InstallStepsTest, FolderValuesGoOnlyIntoAnExistingCaptureKey) {
  // With Program Files known from the start, the missing Capture key is the one reason left for
  // the first call to write nothing.
  SetProgramFiles();
  setuvia::WriteFolderSettings(places_, setuvia::kZentra5Installer);
  EXPECT_FALSE(KeyExists(L"SYSTEM\\Corvane\\Zentra5")) << "a fresh system: nothing is created";
  CreateKey(kCapture5);
  setuvia::WriteFolderSettings(places_, setuvia::kZentra5Installer);
  EXPECT_EQ(Text(kCapture5, L"WorkingFolder"), ProgramFiles() + L"\\Corvane\\Zentra5");
  EXPECT_EQ(Text(kCapture5, L"SystemFolder"), Windows());
}

TEST_F(InstallStepsTest, AProgramFilesFolderThatIsMissingOrTooLongWritesNothing) {
  CreateKey(kCapture3);
  setuvia::WriteFolderSettings(places_, setuvia::kZentra3Installer);
  EXPECT_FALSE(HasValue(kCapture3, L"WorkingFolder"));
  // The folder has 3 + 250 = 253 characters, which is below MAX_PATH (260) by itself; with
  // "\Corvane\Zentra3" added it comes to 269. SystemFolder must stay away too, although the
  // Windows folder is short enough: the two values are written together or not at all.
  SetText(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir", L"C:\\" + std::wstring(250, L'p'));
  setuvia::WriteFolderSettings(places_, setuvia::kZentra3Installer);
  EXPECT_FALSE(HasValue(kCapture3, L"WorkingFolder"));
  EXPECT_FALSE(HasValue(kCapture3, L"SystemFolder"));
}

struct StoredText {
  const char* what;
  DWORD type;
  std::wstring stored;  // the bytes stored, terminator or not
  bool read;
  std::wstring expected;
};

TEST_F(InstallStepsTest, RegistryTextsAreReadWithTheirLengthAndTerminated) {
  const StoredText cases[] = {
      {"terminated", REG_SZ, std::wstring(L"C:\\Programs") + L'\0', true, L"C:\\Programs"},
      {"stored without its terminator", REG_SZ, L"C:\\Programs", true, L"C:\\Programs"},
      {"expandable", REG_EXPAND_SZ, std::wstring(L"C:\\P") + L'\0', true, L"C:\\P"},
      {"empty", REG_SZ, std::wstring(1, L'\0'), true, L""},
      {"not a text", REG_BINARY, L"C:\\Programs", false, L""},
      {"longer than any path", REG_SZ, std::wstring(5000, L'x'), false, L""},
  };
  for (const StoredText& c : cases) {
    SCOPED_TRACE(c.what);
    // The bytes go in as they are, without the terminator SetText would add: the bare
    // "C:\Programs" is stored as 11 characters, the terminated one as 12. Each case overwrites the
    // same value.
    ASSERT_EQ(RegSetKeyValueW(Machine(), L"Texts", L"Value", c.type, c.stored.data(),
                              static_cast<DWORD>(c.stored.size() * sizeof(wchar_t))),
              ERROR_SUCCESS);
    const std::optional<std::wstring> text = setuvia::ReadRegistryText(Machine(), L"Texts", L"Value");
    // An empty text and a failed read both have L"" as expected text, so has_value is what tells
    // them apart.
    ASSERT_EQ(text.has_value(), c.read);
    if (text) {
      EXPECT_EQ(*text, c.expected);
    }
  }
  LONG error = ERROR_SUCCESS;
  EXPECT_FALSE(setuvia::ReadRegistryText(Machine(), L"Texts", L"Missing", &error));
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

// A program of the tests' own that notes each start in the file MONITOR_STANDIN_LOG names.
class ProgramEntryTest : public InstallerFixture {
 protected:
  ProgramEntryTest() {
    log_ = Windows() + L"\\starts.log";
    SetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", log_.c_str());
    const std::wstring standin = testsupport::BesideThisProgram(L"monitor_snapshot_standin.exe");
    EXPECT_TRUE(CopyFileW(standin.c_str(), (Windows() + L"\\Plugwatch5x.exe").c_str(), FALSE));
  }
  ~ProgramEntryTest() override { SetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", nullptr); }

  // No log yet reads as an empty text, not as "<missing>", so a test can compare with "" to show
  // that nothing was started.
  std::string Starts() const { return FileExists(log_) ? FileBytes(log_) : std::string(); }

  std::wstring log_;
};

TEST_F(ProgramEntryTest, TheMonitorStartsFromTheWindowsFolderByAPlainName) {
  // The entry returns as soon as the program is started, so its log line is polled for. A
  // well-formed name without a file gives ERROR_FILE_NOT_FOUND, unlike the ERROR_PATH_NOT_FOUND of
  // a refused text.
  EXPECT_EQ(setuvia::RunMonitorEntry(places_, "\\Plugwatch5x.exe"), setuvia::kProgramStarted);
  EXPECT_TRUE(WaitUntil([&] { return Starts() == "started\n"; })) << Starts();
  EXPECT_EQ(setuvia::RunMonitorEntry(places_, "\\Missing.exe"), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProgramEntryTest, ATextThatIsNotOnePlainFileNameStartsNothing) {
  // A copy one folder up, which "\..\" would reach.
  const std::wstring parent = Windows().substr(0, Windows().rfind(L'\\'));
  const std::wstring outside = parent + L"\\setuvia_outside_" + std::to_wstring(GetCurrentProcessId()) + L".exe";
  ASSERT_TRUE(CopyFileW((Windows() + L"\\Plugwatch5x.exe").c_str(), outside.c_str(), FALSE));
  // Cuts off the parent folder and the backslash after it: with a parent of 4 characters the name
  // begins at index 5. Copying character by character is enough because the name is plain ASCII.
  const std::string outsideName(outside.begin() + static_cast<std::ptrdiff_t>(parent.size()) + 1, outside.end());
  // Each text fails to be one plain name in its own way: a step to the parent, a doubled
  // backslash, a subfolder, a drive, a forward slash, a stream, no name at all, a wildcard, or a
  // quotation mark that would close a quoted path and add a second argument.
  const std::string texts[] = {
      "\\..\\" + outsideName, "..\\" + outsideName, "\\\\Plugwatch5x.exe", "\\sub\\Plugwatch5x.exe",
      "C:\\windows\\Plugwatch5x.exe", "/Plugwatch5x.exe", "Plugwatch5x.exe:stream", "\\..", "\\", "",
      "\\Plug*.exe", "\\Plugwatch5x.exe\" \\other.exe",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(setuvia::RunMonitorEntry(places_, text.c_str()), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
    // ProgramFilesDir is not set in this test, which by itself would give ERROR_FILE_NOT_FOUND.
    // ERROR_PATH_NOT_FOUND therefore shows that the text is refused before the registry is read.
    EXPECT_EQ(setuvia::AddRegistryEntry(places_, setuvia::kZentra5Installer, text.c_str()),
              static_cast<UINT>(ERROR_PATH_NOT_FOUND));
  }
  EXPECT_EQ(setuvia::RunMonitorEntry(places_, nullptr), static_cast<UINT>(ERROR_PATH_NOT_FOUND));
  // Starts are not waited for, so a program started by mistake needs time to write its log;
  // without the pause an empty log would prove little.
  Sleep(500);
  EXPECT_EQ(Starts(), "");
  DeleteFileW(outside.c_str());
}

TEST_F(ProgramEntryTest, SettingsAreImportedByRegeditFromTheQuotedPackagePath) {
  // No ProgramFilesDir: the registry's error, and nothing started.
  EXPECT_EQ(setuvia::AddRegistryEntry(places_, setuvia::kZentra5Installer, "Zentra5.reg"),
            static_cast<UINT>(ERROR_FILE_NOT_FOUND));
  SetProgramFiles();
  // A .reg file names its keys in full from the hive down, so it has to spell out the fixture's
  // root under HKEY_CURRENT_USER. The imported key then goes with that root at the end.
  const std::wstring imported = RootPath() + L"\\Imported";
  const std::string key(imported.begin(), imported.end());
  // The test's Program Files folder has spaces in its name, so the import works only if the path
  // reaches regedit as one argument.
  PutFile(ProgramFiles() + L"\\Corvane\\Driver\\Zentra5\\Reg\\Zentra5.reg",
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\" + key +
                "]\r\n\"DeviceName\"=\"Corvane Zentra5 USB Camera\"\r\n");
  EXPECT_EQ(setuvia::AddRegistryEntry(places_, setuvia::kZentra5Installer, "Zentra5.reg"), setuvia::kProgramStarted);
  // Until regedit has written the key RegGetValueW fails, which counts as not done yet and keeps
  // the polling going.
  EXPECT_TRUE(WaitUntil([&] {
    wchar_t text[64];
    DWORD bytes = sizeof text;
    return RegGetValueW(HKEY_CURRENT_USER, imported.c_str(), L"DeviceName", RRF_RT_REG_SZ, nullptr, text, &bytes) ==
               ERROR_SUCCESS &&
           std::wstring(text) == L"Corvane Zentra5 USB Camera";
  }));
}

}  // namespace
}  // namespace setuvia_tests
