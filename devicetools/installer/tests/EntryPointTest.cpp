// The two libraries' entry points on the machine's own registry and Windows folder, called
// directly and through rundll32. The suites run in a throwaway copy of the Wine prefix.
#include <windows.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicetools/installer/InstallerFamily.h"
#include "devicetools/installer/ResourceCopy.h"
#include "devicetools/installer/tests/InstallerFixture.h"
#include "testsupport/ImportPatch.h"
#include "testsupport/LoadedLibrary.h"
#include "testsupport/ProgramFolder.h"

namespace setuvia_tests {
namespace {

using NoArguments = int WINAPI();
using RundllEntry = UINT WINAPI(HWND, HINSTANCE, LPSTR, int);

std::wstring SystemText(const wchar_t* subkey, const wchar_t* name) {
  wchar_t text[MAX_PATH];
  DWORD bytes = sizeof text;
  // A value that is absent, of another type or too long for the buffer all gives "<missing>", so a
  // failed comparison prints a readable text and WaitUntil can go on polling.
  if (RegGetValueW(HKEY_LOCAL_MACHINE, subkey, name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) {
    return L"<missing>";
  }
  return text;
}

std::wstring WindowsFolder() {
  wchar_t folder[MAX_PATH];
  GetWindowsDirectoryW(folder, MAX_PATH);
  return folder;
}

std::wstring ProgramFilesDir() {
  return SystemText(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir");
}

bool MachineKeyExists(const std::wstring& path) {
  HKEY key = nullptr;
  // Any failure to open counts as not existing, not just a missing key.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// A key under the USB enumeration key, which Wine keeps volatile (its subkeys must be too).
void MakeUsbKey(const std::wstring& path) {
  HKEY key = nullptr;
  // RegCreateKeyExW also creates the missing keys along the path, so one call with
  // "<camera>\plugged\Control" makes the camera key, the instance and its subkey.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, (L"SYSTEM\\CurrentControlSet\\Enum\\USB\\" + path).c_str(), 0,
                            nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

// rundll32 <library>,<entry> <text>, waited for; in the build's folder, where the library finds
// the runtime libraries it links.
void RunDll(const wchar_t* library, const wchar_t* entry, const std::wstring& text) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring program = std::wstring(system) + L"\\rundll32.exe";
  // The library path follows rundll32's name unquoted, directly joined to the entry by a comma;
  // everything after the next space is the text the entry receives.
  std::wstring commandLine =
      L"rundll32.exe " + testsupport::BesideThisProgram(library) + L"," + entry + L" " + text;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring folder = testsupport::BesideThisProgram(L"");
  ASSERT_TRUE(CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                             &startup, &process));
  // The entry runs inside rundll32, so its file copies are finished once this wait ends. Programs
  // started through StartHidden are not waited for, and their effects have to be polled with
  // WaitUntil.
  EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// The monitor tests' stand-in program as the family's monitor in the Windows folder, noting
// its starts in a log.
class EntryPointTest : public ::testing::Test {
 protected:
  EntryPointTest() {
    // The process id keeps the log apart from those of other test processes; the delete below
    // drops what an earlier test in this process wrote.
    log_ = WindowsFolder() + L"\\temp\\monitor_starts_" + std::to_wstring(GetCurrentProcessId()) + L".log";
    DeleteFileW(log_.c_str());
    SetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", log_.c_str());
    const std::wstring standin = testsupport::BesideThisProgram(L"monitor_snapshot_standin.exe");
    // Both names are filled whichever library a test uses, so a monitor started under the other
    // family's name would show up in the log as well.
    for (const wchar_t* monitor : {L"\\Plugwatch.exe", L"\\Plugwatch5x.exe"}) {
      EXPECT_TRUE(CopyFileW(standin.c_str(), (WindowsFolder() + monitor).c_str(), FALSE));
    }
  }
  ~EntryPointTest() override { SetEnvironmentVariableW(L"MONITOR_STANDIN_LOG", nullptr); }

  std::string Starts() const {
    // No log means that no start was noted, which lets tests compare with "" without first
    // checking for the file.
    return FileExists(log_) ? FileBytes(log_) : std::string();
  }

  // The family's settings file in the driver package: it sets DeviceName.
  static void PackageSettings(const wchar_t* family, const wchar_t* file) {
    const std::wstring path = ProgramFilesDir() + L"\\Corvane\\Driver\\" + family + L"\\Reg\\" + file;
    const std::wstring name(family);
    PutFile(path, "Windows Registry Editor Version 5.00\r\n\r\n"
                                      "[HKEY_LOCAL_MACHINE\\SYSTEM\\Corvane\\" +
                                          std::string(name.begin(), name.end()) +
                                          "\\Capture]\r\n\"DeviceName\"=\"Corvane " +
                                          std::string(name.begin(), name.end()) + " USB Camera\"\r\n");
  }

  std::wstring log_;
};

TEST_F(EntryPointTest, BothLibrariesExportTheirEntriesByOrdinalAndName) {
  const char* names[] = {"Install", "Uninstall", "RunZencamMonitor", "AddZencamReg", "ManualInstall"};
  for (const wchar_t* library : {L"Setuvia.dll", L"Setuvia5x.dll"}) {
    testsupport::LoadedLibrary loaded(library);
    ASSERT_TRUE(loaded.Loaded());
    // Ordinals start at 2, so ordinal 2 goes with names[0] and ordinal 6 with names[4]; the order
    // of `names` must follow the ordinals.
    for (int ordinal = 2; ordinal <= 6; ++ordinal) {
      SCOPED_TRACE(names[ordinal - 2]);
      FARPROC byName = GetProcAddress(loaded.Module(), names[ordinal - 2]);
      EXPECT_NE(byName, nullptr);
      // Comparing the addresses proves that the number and the name lead to the same function, not
      // merely that both exist.
      EXPECT_EQ(GetProcAddress(loaded.Module(), MAKEINTRESOURCEA(ordinal)), byName);
    }
  }
}

TEST_F(EntryPointTest, Zentra5InstallOnAFreshSystemLeavesTheFamilyKeyToTheImport) {
  // Removes what earlier tests or imports left, because the first half of this test depends on
  // there being no Capture key.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"SYSTEM\\Corvane\\Zentra5");
  PackageSettings(L"Zentra5", L"Zentra5.reg");
  const std::wstring inf = WindowsFolder() + L"\\inf\\oem";
  // The two INF files differ in the number after Zentra5.SYS: the one with 1 must go together with
  // its compiled .pnf, and the one with 2 must stay.
  PutFile(inf + L"90.inf", "[SourceDisksFiles]\r\nZentra5.SYS=1\r\n");
  PutFile(inf + L"90.pnf", "compiled");
  PutFile(inf + L"91.inf", "[SourceDisksFiles]\r\nZentra5.SYS=2\r\n");
  const std::wstring key = L"SYSTEM\\CurrentControlSet\\Enum\\USB\\VID_2E1A&PID_0502&MI_00";
  // ClearFriendlyName takes an existing Control subkey as the sign of a present camera. "plugged"
  // has one and must stay; "removed" has only LogConf, which DeleteInstance removes along with the
  // instance.
  MakeUsbKey(L"VID_2E1A&PID_0502&MI_00\\plugged\\Control");
  MakeUsbKey(L"VID_2E1A&PID_0502&MI_00\\removed\\LogConf");

  testsupport::LoadedLibrary library(L"Setuvia5x.dll");
  auto* install = library.Get<NoArguments>("Install");
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install(), 1);
  EXPECT_FALSE(FileExists(inf + L"90.inf"));
  EXPECT_FALSE(FileExists(inf + L"90.pnf"));
  EXPECT_TRUE(FileExists(inf + L"91.inf"));
  EXPECT_TRUE(MachineKeyExists(key + L"\\plugged"));
  EXPECT_FALSE(MachineKeyExists(key + L"\\removed"));

  const wchar_t* capture = L"SYSTEM\\Corvane\\Zentra5\\Capture";
  // The import runs in a program that nobody waits for, so the value may appear some time after
  // Install has returned.
  ASSERT_TRUE(WaitUntil([&] { return SystemText(capture, L"DeviceName") == L"Corvane Zentra5 USB Camera"; }));
  // The import creates the Capture key too late for the first run to write its folders there. The
  // second run below finds the key and fills them in.
  EXPECT_EQ(SystemText(capture, L"WorkingFolder"), L"<missing>") << "no Capture key when the folders were written";

  EXPECT_EQ(install(), 1);
  EXPECT_EQ(SystemText(capture, L"WorkingFolder"), ProgramFilesDir() + L"\\Corvane\\Zentra5");
  EXPECT_EQ(SystemText(capture, L"SystemFolder"), WindowsFolder());
  EXPECT_EQ(Starts(), "") << "the Zentra5 Install starts no monitor";
}

TEST_F(EntryPointTest, Zentra3InstallWritesTheSpeedStartsTheMonitorAndLeavesKeys17And18) {
  HKEY capture = nullptr;
  // Unlike the fresh-system test, the Capture key is there before Install runs.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\Corvane\\Zentra3\\Capture", 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &capture, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(capture);
  // With the old value gone, a CPUSpeed found afterwards must have been written by this run.
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\Corvane\\Zentra3", L"CPUSpeed");
  const std::wstring usb = L"SYSTEM\\CurrentControlSet\\Enum\\USB\\";
  // Each listed key gets an instance without a Control subkey, so no instance passes for a camera
  // that is plugged in.
  for (const setuvia::UsbKeyName& key : setuvia::kZentra3Installer.usbKeys) MakeUsbKey(std::wstring(key) + L"\\old");
  for (const wchar_t* file : {L"Sensor.reg", L"Current.reg", L"Zentra3.reg"}) PackageSettings(L"Zentra3", file);
  testsupport::LoadedLibrary library(L"Setuvia.dll");
  auto* install = library.Get<NoArguments>("Install");
  ASSERT_NE(install, nullptr);
  EXPECT_EQ(install(), 1);
  DWORD speed = 0;
  DWORD bytes = sizeof speed;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\Corvane\\Zentra3", L"CPUSpeed", RRF_RT_REG_DWORD, nullptr,
                         &speed, &bytes),
            ERROR_SUCCESS);
  for (std::size_t i = 0; i < setuvia::kZentra3Installer.usbKeys.size(); ++i) {
    // Indexes 0 to 15, the first sixteen keys, must be gone, and those from index 16 on must
    // remain. The message prints i + 1, the key's number as the test's name counts it.
    EXPECT_EQ(MachineKeyExists(usb + setuvia::kZentra3Installer.usbKeys[i]), i >= 16) << i + 1;
  }
  EXPECT_TRUE(WaitUntil([&] { return Starts() == "started\n"; })) << Starts();
}

TEST_F(EntryPointTest, ManualInstallThroughRundll32LaysOutTheWorkingFolder) {
  PackageSettings(L"Zentra5", L"Zentra5.reg");
  const std::wstring staging = WindowsFolder() + L"\\temp\\Corvane\\Zentra5";
  PutFile(staging + L"\\Resource\\Effect9.dat", "effect nine");
  PutFile(staging + L"\\Resource\\Frame2.dat", "frame two");
  // A real program is staged because CopyReplacing checks the capture program's headers; a short
  // text like those used for the resources would be refused.
  const std::string program = FileBytes(testsupport::BesideThisProgram(L"AmCap.exe"));
  PutFile(staging + L"\\AmCap.exe", program);
  RunDll(L"Setuvia5x.dll", L"ManualInstall", L"");
  const std::wstring working = ProgramFilesDir() + L"\\Corvane\\Zentra5";
  // Can be read at once: the copying is done inside rundll32, which RunDll has waited for.
  EXPECT_EQ(FileBytes(working + L"\\Resource\\Effect9.DAT"), "effect nine");
  EXPECT_EQ(FileBytes(working + L"\\Resource\\Frame2.DAT"), "frame two");
  // EXPECT_TRUE on the comparison keeps the program's binary content out of the failure message.
  EXPECT_TRUE(FileBytes(working + L"\\AmCap.exe") == program) << "the capture program";
  EXPECT_TRUE(WaitUntil([&] { return Starts() == "started\n"; })) << Starts();
  EXPECT_TRUE(WaitUntil([&] {
    return SystemText(L"SYSTEM\\Corvane\\Zentra5\\Capture", L"DeviceName") == L"Corvane Zentra5 USB Camera";
  }));
}

// What a resource file of the build's setup package holds, by the layouts the drivers read.
enum class ResourceLayout { PhotoFrame, ZoomIndicator, Gamma, Snapshot, Effect };

struct StagedResource {
  std::wstring staged;     // under <staging>\Resource
  std::wstring installed;  // under <working folder>\Resource
  ResourceLayout layout;
};

// Repeats the lists in CopyResources, so a file added or dropped there has to be changed here too.
// The result is 13 + 11 + 1 = 25 files, or 37 with the twelve gamma files.
std::vector<StagedResource> PackageResources(bool sensorGammaFiles) {
  std::vector<StagedResource> files;
  for (int n = 1; n <= 13; ++n) {
    // Three of the numbered frames use the small indicator layout; the other ten are full
    // pictures.
    const bool indicator = n == 7 || n == 8 || n == 13;
    files.push_back({L"Frame" + std::to_wstring(n) + L".dat", L"Frame" + std::to_wstring(n) + L".DAT",
                     indicator ? ResourceLayout::ZoomIndicator : ResourceLayout::PhotoFrame});
  }
  for (int n = 7; n <= 17; ++n) {
    files.push_back({L"Effect" + std::to_wstring(n) + L".dat", L"Effect" + std::to_wstring(n) + L".DAT",
                     ResourceLayout::Effect});
  }
  files.push_back({L"Image.dat", L"Image.dat", ResourceLayout::Snapshot});
  if (sensorGammaFiles) {
    for (int code : {1, 3, 4, 6, 7, 9, 10, 16, 17, 18, 19, 21}) {
      const std::wstring name = std::to_wstring(code) + L".dat";
      files.push_back({name, name, ResourceLayout::Gamma});
    }
  }
  return files;
}

// The file's bytes fit its layout: sizes, and pictures that are neither all see-through nor all covered.
void ExpectLayout(const std::string& bytes, ResourceLayout layout) {
  // Plain char may be signed, and a stored 255 would then compare as -1.
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  switch (layout) {
    case ResourceLayout::PhotoFrame: {
      ASSERT_EQ(bytes.size(), 640u * 480u * 4u);
      std::size_t opaque = 0;
      // Starts at the fourth byte of the first pixel and steps by a whole pixel, counting those
      // where this byte is not 0.
      for (std::size_t at = 3; at < bytes.size(); at += 4) opaque += byte(at) != 0;
      EXPECT_GT(opaque, 0u);
      // Fewer than 153,600 of the 307,200 pixels may be covered.
      EXPECT_LT(opaque, 640u * 480u / 2) << "most of the picture shows through";
      break;
    }
    case ResourceLayout::ZoomIndicator: {
      ASSERT_EQ(bytes.size(), 64u * 48u * 3u);
      std::size_t drawn = 0;
      for (std::size_t at = 0; at < bytes.size(); at += 3) {
        // A pixel counts as drawn unless its three bytes are all 255, so pure white is the
        // see-through colour here.
        drawn += byte(at) != 255 || byte(at + 1) != 255 || byte(at + 2) != 255;
      }
      EXPECT_GT(drawn, 0u);
      EXPECT_LT(drawn, 64u * 48u);
      break;
    }
    case ResourceLayout::Gamma:
      // Three tables of 1024 one-byte levels follow each other, 3072 bytes in total. Each has to
      // run from 0 to 255 without ever falling.
      ASSERT_EQ(bytes.size(), 3u * 1024u);
      for (std::size_t table = 0; table < 3; ++table) {
        EXPECT_EQ(byte(table * 1024), 0);
        EXPECT_EQ(byte(table * 1024 + 1023), 255);
        for (std::size_t level = 1; level < 1024; ++level) {
          // An assertion rather than an expectation, so a broken table reports its first falling
          // step and not hundreds of them.
          ASSERT_LE(byte(table * 1024 + level - 1), byte(table * 1024 + level)) << table << " " << level;
        }
      }
      break;
    case ResourceLayout::Snapshot: {
      // Room for the four size bytes and the two closing bytes; without this check the reads below
      // could run past the end of a short file.
      ASSERT_GE(bytes.size(), 6u);
      // Both sizes are stored low byte first: 0x80 0x02 gives 0x0280 = 640.
      const std::uint64_t width = byte(0) | byte(1) << 8, height = byte(2) | byte(3) << 8;
      // Four size bytes, three bytes for each pixel and the two closing bytes: a 640 by 480
      // picture makes 4 + 921,600 + 2 = 921,606.
      EXPECT_EQ(bytes.size(), 4 + width * height * 3 + 2);
      EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xff\xd9");
      break;
    }
    // Nothing is checked about the content of effect files; for them the caller's comparison with
    // the staged bytes is the whole test.
    case ResourceLayout::Effect:
      break;
  }
}

TEST_F(EntryPointTest, ManualInstallCopiesTheBuildsStagedPackageFiles) {
  struct Family {
    const wchar_t* name;
    const wchar_t* library;
    const wchar_t* captureProgram;
    bool sensorGammaFiles;
  };
  // The flag has to agree with the family's own sensorGammaFiles setting: with true, the twelve
  // gamma files are staged and expected in the working folder.
  for (const Family& family : {Family{L"Zentra3", L"Setuvia.dll", L"Zencap.exe", true},
                               Family{L"Zentra5", L"Setuvia5x.dll", L"AmCap.exe", false}}) {
    SCOPED_TRACE(family.name);
    const std::wstring package = testsupport::BesideThisProgram(L"package\\temp\\Corvane\\") + family.name;
    const std::wstring staging = WindowsFolder() + L"\\temp\\Corvane\\" + family.name;
    const std::vector<StagedResource> files = PackageResources(family.sensorGammaFiles);
    for (const StagedResource& file : files) {
      // Staged from the build's package folder into the Windows temp folder, where CopyResources
      // looks for them.
      PutFile(staging + L"\\Resource\\" + file.staged, FileBytes(package + L"\\Resource\\" + file.staged));
    }
    const std::string program = FileBytes(package + L"\\" + family.captureProgram);
    PutFile(staging + L"\\" + family.captureProgram, program);
    RunDll(family.library, L"ManualInstall", L"");

    const std::wstring working = ProgramFilesDir() + L"\\Corvane\\" + family.name;
    for (const StagedResource& file : files) {
      SCOPED_TRACE(file.installed);
      const std::string staged = FileBytes(package + L"\\Resource\\" + file.staged);
      const std::string installed = FileBytes(working + L"\\Resource\\" + file.installed);
      // Comes before the comparison because two texts of "<missing>" would be equal and pass for a
      // good copy.
      ASSERT_NE(installed, "<missing>");
      EXPECT_TRUE(installed == staged);
      ExpectLayout(installed, file.layout);
    }
    EXPECT_TRUE(setuvia::IsProgramImage(working + L"\\" + family.captureProgram));
    EXPECT_TRUE(FileBytes(working + L"\\" + family.captureProgram) == program);
  }
}

TEST_F(EntryPointTest, RunZencamMonitorThroughRundll32StartsOnlyAPlainName) {
  // The first two characters are the drive, such as "C:", so the program lies in the drive's root,
  // where "\..\" leads from a Windows folder one level below it.
  const std::wstring outside = WindowsFolder().substr(0, 2) + L"\\setuvia_outside.exe";
  // The file must really exist there: otherwise the missing start would prove nothing about the
  // name being refused.
  ASSERT_TRUE(CopyFileW(testsupport::BesideThisProgram(L"monitor_snapshot_standin.exe").c_str(), outside.c_str(),
                        FALSE));
  RunDll(L"Setuvia5x.dll", L"RunZencamMonitor", L"\\..\\setuvia_outside.exe");
  RunDll(L"Setuvia5x.dll", L"AddZencamReg", L"..\\..\\..\\setuvia_outside.exe");
  // An absent start cannot be polled for, so a program started by mistake gets a second to write
  // its log.
  Sleep(1000);
  EXPECT_EQ(Starts(), "");
  RunDll(L"Setuvia5x.dll", L"RunZencamMonitor", L"\\Plugwatch5x.exe");
  EXPECT_TRUE(WaitUntil([&] { return Starts() == "started\n"; })) << Starts();
}

// What the library asked of SetupCopyOEMInfW, while it believes it runs on Windows 98.
struct InfCopyCall {
  std::wstring source;
  std::wstring sourcePath;
  DWORD mediaType = 0;
  DWORD style = 0;
};
// A global because the replacement is a bare function pointer with no room for a context of the
// test's own.
std::vector<InfCopyCall> g_infCopies;

DWORD WINAPI Windows98Version() { return 0xC0000A04; }  // 4.10, the high bit of the 9x family

// Stands in for the real call, so no INF reaches the system. Null texts are noted as empty, since
// a wstring cannot be built from a null pointer, and TRUE lets the library carry on as after a
// successful copy.
BOOL WINAPI NoteInfCopy(PCWSTR source, PCWSTR sourcePath, DWORD mediaType, DWORD style, PWSTR, DWORD, PDWORD,
                        PWSTR*) {
  g_infCopies.push_back({source ? source : L"", sourcePath ? sourcePath : L"", mediaType, style});
  return TRUE;
}

TEST_F(EntryPointTest, OnWindows9xInstallCopiesTheInfAndLeavesTheUsbKeys) {
  const std::wstring key = L"VID_2E1A&PID_0503&MI_00\\removed";
  MakeUsbKey(key);
  testsupport::LoadedLibrary library(L"Setuvia5x.dll");
  auto* install = library.Get<NoArguments>("Install");
  ASSERT_NE(install, nullptr);
  // In place before the first run, so even a copy made wrongly there would be noted instead of
  // carried out.
  testsupport::ImportPatch copy(library.Module(), "setupapi.dll", "SetupCopyOEMInfW",
                                reinterpret_cast<void*>(&NoteInfCopy));
  ASSERT_TRUE(copy.Patched());
  g_infCopies.clear();
  EXPECT_EQ(install(), 1);
  EXPECT_TRUE(g_infCopies.empty()) << "the NT family copies no INF";
  // Shows that the purge does remove this key in the ordinary case; without it, the key's survival
  // in the second run would say nothing about Windows 9x.
  EXPECT_FALSE(MachineKeyExists(L"SYSTEM\\CurrentControlSet\\Enum\\USB\\" + key));

  // The first run deleted the key, so it is made again for the second.
  MakeUsbKey(key);
  // Patched only now, so the two runs differ in the reported version and the same library shows
  // both behaviours.
  testsupport::ImportPatch version(library.Module(), "kernel32.dll", "GetVersion",
                                   reinterpret_cast<void*>(&Windows98Version));
  ASSERT_TRUE(version.Patched());
  EXPECT_EQ(install(), 1);
  const std::wstring package = ProgramFilesDir() + L"\\Corvane\\Driver\\Zentra5";
  ASSERT_EQ(g_infCopies.size(), 1u);
  EXPECT_EQ(g_infCopies[0].source, package + L"\\Zencam5x.inf");
  EXPECT_EQ(g_infCopies[0].sourcePath, package);
  EXPECT_EQ(g_infCopies[0].mediaType, static_cast<DWORD>(SPOST_PATH));
  EXPECT_EQ(g_infCopies[0].style, static_cast<DWORD>(SP_COPY_NOOVERWRITE));
  EXPECT_TRUE(MachineKeyExists(L"SYSTEM\\CurrentControlSet\\Enum\\USB\\" + key)) << "no purge on Windows 9x";
}

}  // namespace
}  // namespace setuvia_tests
