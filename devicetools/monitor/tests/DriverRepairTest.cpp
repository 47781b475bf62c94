// The driver repair's own steps: which device paths are the family's cameras, and the
// installer's run with the purge after it, against a registry key of the test's own standing for
// HKEY_LOCAL_MACHINE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devicetools/installer/UsbPurge.h"
#include "devicetools/installer/tests/InstallerFixture.h"
#include "devicetools/monitor/DriverRepair.h"

namespace {

// Each row varies one part of the path. Upper case matches as lower case does, products 0513 and
// 0301 are refused, and so is a path with no interface part. The compared prefix ends with the
// first digit after "mi_": the row that stops at "mi_" has 29 characters, one short of the 30
// needed.
TEST(DriverRepairPaths, OnlyTheFamilysVideoInterfacesCount) {
  const struct {
    const wchar_t* path;
    bool supported;
  } cases[] = {
      {L"\\\\?\\usb#vid_2e1a&pid_0501&mi_00#zentra5.1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", true},
      {L"\\\\?\\USB#VID_2E1A&PID_0512&MI_00#6&1&0&0#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", true},
      // Compared on 30 characters: the interface number's last digit is not looked at.
      {L"\\\\?\\usb#vid_2e1a&pid_0507&mi_01#x", true},
      {L"\\\\?\\usb#vid_2e1a&pid_0513&mi_00#zentra5.1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", false},
      {L"\\\\?\\usb#vid_2e1a&pid_0301&mi_00#zentra3.1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", false},
      {L"\\\\?\\usb#vid_2e1a&pid_0501#zentra5.1#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\\global", false},
      {L"\\\\?\\usb#vid_2e1a&pid_0501&mi_", false},
      {L"", false},
  };
  for (const auto& c : cases) {
    // The path is narrowed character by character for the trace, which holds only because the rows
    // are plain ASCII.
    SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)));
    EXPECT_EQ(plugwatch::IsSupportedCameraPath(c.path), c.supported);
  }
  // Pins the length of the list, so an entry added or dropped by mistake shows up here.
  EXPECT_EQ(plugwatch::RepairUsbInstances().size(), 18u);
}

class DriverRepairTest : public setuvia_tests::InstallerFixture {
 protected:
  // One device key; the instances that a test makes are its direct subkeys.
  const std::wstring usbKey_ = std::wstring(setuvia::kUsbEnumKey) + L"\\VID_2E1A&PID_0503&MI_00";

  // Writes an instance with the two values that tests vary, its service and its ConfigFlags.
  void MakeInstance(const wchar_t* name, const wchar_t* service, DWORD configFlags) const {
    const std::wstring instance = usbKey_ + L"\\" + name;
    // The subkeys matter: RegDeleteKeyW refuses a key that still has any, so an instance goes only
    // if its whole tree is deleted.
    for (const wchar_t* subkey : {L"Control", L"Device Parameters", L"LogConf"}) CreateKey(instance + L"\\" + subkey);
    SetText(instance, L"Service", service);
    SetDword(instance, L"ConfigFlags", configFlags);
  }
};

// The purge depends on the installer having started, and the installer on ProgramFilesDir being
// known; the rows break one link of this chain at a time.
TEST_F(DriverRepairTest, TheInstallerRunsQuotedWithItsSwitchesAndThenTheStaleInstancesGo) {
  struct Case {
    const char* what;
    bool programFiles;
    bool installerStarts;
    bool runs;
    bool purged;
  };
  const Case cases[] = {
      {"the installer runs, then the purge", true, true, true, true},
      {"an installer that cannot start changes nothing", true, false, true, false},
      {"without ProgramFilesDir nothing happens", false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one registry key, so both trees are cleared first. Without this the last row
    // would still find the ProgramFilesDir set by the rows before it.
    RegDeleteTreeW(Machine(), L"SOFTWARE");
    RegDeleteTreeW(Machine(), setuvia::kUsbEnumKey);
    if (c.programFiles) SetProgramFiles();
    MakeInstance(L"stale", L"Zentra5", 0x20);
    // Has the same ConfigFlags as the stale instance and differs in its service, so its survival
    // shows that the flags alone do not condemn an instance.
    MakeInstance(L"class driver", L"usbvideo", 0x20);
    std::vector<std::wstring> commandLines;
    // The callback takes the place of starting a process: it notes the command line, and its
    // result tells ReinstallDriver whether the program could start.
    plugwatch::ReinstallDriver(places_, [&](const std::wstring& commandLine) {
      commandLines.push_back(commandLine);
      return c.installerStarts;
    });
    if (c.runs) {
      // An ASSERT, since the next line indexes the first element.
      ASSERT_EQ(commandLines.size(), 1u);
      // The quotes keep a program path with spaces in one piece, while the switches stay outside
      // them.
      EXPECT_EQ(commandLines[0], L"\"" + ProgramFiles() + L"\\Corvane\\Driver\\Zentra5\\DPInst.exe\" /f /lm");
    } else {
      EXPECT_TRUE(commandLines.empty());
    }
    EXPECT_EQ(KeyExists(usbKey_ + L"\\stale"), !c.purged);
    EXPECT_EQ(KeyExists(usbKey_ + L"\\stale\\Control"), !c.purged);
    EXPECT_TRUE(KeyExists(usbKey_ + L"\\class driver\\LogConf"));
    // The device key itself has to outlive the purge in every row, as it still holds the class
    // driver's instance.
    EXPECT_TRUE(KeyExists(usbKey_));
  }
}

// A quote inside the folder name would end the quoted program path early and turn the rest into
// arguments, so such a path must not reach the callback at all.
TEST_F(DriverRepairTest, AProgramFilesPathWithAQuoteStartsNothing) {
  SetText(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir", L"C:\\Pro\" & x");
  MakeInstance(L"stale", L"Zentra5", 1);
  bool ran = false;
  // The assignment also returns true, so a call would count as a successful start and the purge
  // would follow; the two checks below cover both effects.
  plugwatch::ReinstallDriver(places_, [&](const std::wstring&) { return ran = true; });
  EXPECT_FALSE(ran);
  EXPECT_TRUE(KeyExists(usbKey_ + L"\\stale"));
}

TEST(DriverRepairRun, RunAndWaitWaitsForTheProgramAndReportsOneThatCannotStart) {
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  // cmd creates the file only after its pause: the file is there once RunAndWait returns.
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  const std::wstring marker = std::wstring(temp) + L"driver_repair_run.txt";
  // A marker left by an earlier run would satisfy the check below even if the program had never
  // run.
  DeleteFileW(marker.c_str());
  // Two pings are sent about a second apart, and the single & runs echo afterwards whatever ping
  // returned. Had RunAndWait come back without waiting, the marker would not be there yet.
  EXPECT_TRUE(plugwatch::RunAndWait(L"\"" + std::wstring(system) + L"\\cmd.exe\" /c ping -n 2 127.0.0.1 >nul & echo x>\"" +
                                    marker + L"\""));
  EXPECT_NE(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileW(marker.c_str());
  EXPECT_FALSE(plugwatch::RunAndWait(L"\"C:\\no such folder\\DPInst.exe\" /f /lm"));
}

}  // namespace
