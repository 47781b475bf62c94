// The OEM INF purge against an INF folder of the test's own.
#include <gtest/gtest.h>

#include "devicetools/installer/InfPurge.h"
#include "devicetools/installer/tests/InstallerFixture.h"

namespace setuvia_tests {
namespace {

class InfPurgeTest : public InstallerFixture {};

struct OemInfCase {
  int number;
  const char* sourceDisksFiles;  // the section's lines
  bool readOnly;
  bool deleted;
};

TEST_F(InfPurgeTest, OnlyCopiesNamingTheFamilysDriverWithValueOneGoWithTheirPnf) {
  const OemInfCase cases[] = {
      {0, "Zentra5.SYS=1\r\n", false, true},
      {1, "Zentra5.SYS=2\r\n", false, false},                 // another disk: kept
      {2, "Zentra3.SYS=1\r\n", false, false},                 // the other family's: kept
      {3, "usbvideo.sys=1\r\nzentra5.sys = 1\r\n", true, true},  // names in any case, read-only
      {4, "Zentra5.SYS=11\r\n", false, false},
      {5, "", false, false},
      {99, "Zentra5.SYS=1\r\n", false, true},
      {100, "Zentra5.SYS=1\r\n", false, false},  // beyond the copies looked at
  };
  for (const OemInfCase& c : cases) {
    const std::wstring stem = Windows() + L"\\inf\\oem" + std::to_wstring(c.number);
    PutFile(stem + L".inf", std::string("[Version]\r\nSignature=\"$Windows NT$\"\r\n\r\n[SourceDisksFiles]\r\n") +
                                  c.sourceDisksFiles);
    PutFile(stem + L".pnf", "compiled");
    if (c.readOnly) {
      SetFileAttributesW((stem + L".inf").c_str(), FILE_ATTRIBUTE_READONLY);
      SetFileAttributesW((stem + L".pnf").c_str(), FILE_ATTRIBUTE_READONLY);
    }
  }
  setuvia::PurgeOemInfs(places_, setuvia::kZentra5Installer);
  for (const OemInfCase& c : cases) {
    SCOPED_TRACE(c.number);
    const std::wstring stem = Windows() + L"\\inf\\oem" + std::to_wstring(c.number);
    EXPECT_EQ(FileExists(stem + L".inf"), !c.deleted);
    EXPECT_EQ(FileExists(stem + L".pnf"), !c.deleted);
  }
}

}  // namespace
}  // namespace setuvia_tests
