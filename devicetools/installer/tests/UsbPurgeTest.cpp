// The USB purge against enumeration keys of the test's own: each mode with present and absent
// cameras in either order, the driver repair's stale instances, the step bound, the access lists,
// and the keys each entry point walks.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "devicetools/installer/InstallSteps.h"
#include "devicetools/installer/UsbPurge.h"
#include "devicetools/installer/tests/InstallerFixture.h"

namespace setuvia_tests {
namespace {

using setuvia::PurgeMode;

// Builds small USB enumeration trees in the fixture's registry, runs the purge on them and reads
// back what is left. MakeInstance lays out instances under kUsb, PurgeUsbKeys or RunSteps does the
// work through places_, and Instances, KeyExists and HasValue look at the result. Cases that share
// one test delete the kUsb tree before they build their own, so nothing carries over. The access
// list test first narrows the lists with AllowEveryoneToRead, then looks for the entries the purge
// must add and keep. The last tests go through the families' own step lists.
const std::wstring kUsb = setuvia::kUsbEnumKey;
const std::wstring kCameraKey = L"VID_2E1A&PID_0501&MI_00";

struct PlannedInstance {
  const wchar_t* name;
  bool present;      // has a Control subkey, as a plugged camera's instance
  bool extraSubkey;  // a subkey the purge does not delete, so the instance cannot go
};

class UsbPurgeTest : public InstallerFixture {
 protected:
  void MakeInstance(const std::wstring& key, const PlannedInstance& planned) const {
    const std::wstring instance = kUsb + L"\\" + key + L"\\" + planned.name;
    CreateKey(instance);
    SetText(instance, L"FriendlyName", L"Corvane Zentra5 USB Camera");
    CreateKey(instance + L"\\Device Parameters");
    CreateKey(instance + L"\\LogConf");
    if (planned.present) CreateKey(instance + L"\\Control", true);
    if (planned.extraSubkey) CreateKey(instance + L"\\Properties");
  }

  // The names come back sorted, so expected lists must be sorted too. A key that does not exist
  // gives the same empty list as a key without instances, which is why the tests ask KeyExists
  // separately.
  std::vector<std::wstring> Instances(const std::wstring& key) const {
    std::vector<std::wstring> names;
    HKEY opened = nullptr;
    if (RegOpenKeyExW(Machine(), (kUsb + L"\\" + key).c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      // RegEnumKeyExW overwrites the length with that of the name it found, so the buffer's full
      // size is set again for each call.
      DWORD length = 256;
      if (RegEnumKeyExW(opened, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    RegCloseKey(opened);
    std::sort(names.begin(), names.end());
    return names;
  }

  // The purge step of an entry point's list.
  static setuvia::Step PurgeStep(std::span<const setuvia::Step> steps) {
    for (const setuvia::Step& step : steps) {
      if (step.kind == setuvia::StepKind::UsbPurge) return step;
    }
    ADD_FAILURE() << "no purge step";
    // ADD_FAILURE does not end the test, so the function still needs a step to return.
    return {setuvia::StepKind::UsbPurge};
  }
};

struct PurgeCase {
  const char* what;
  PurgeMode mode;
  std::vector<PlannedInstance> instances;
  std::vector<std::wstring> kept;
  bool keyKept;
};

TEST_F(UsbPurgeTest, EachModeKeepsAndDeletesTheRightInstancesAndTheKeyOnlyWhenEmpty) {
  const PurgeCase cases[] = {
      {"delete all: present and absent go, then the key", PurgeMode::DeleteAll,
       {{L"5&1a&0&1", true, false}, {L"5&1a&0&2", false, false}}, {}, false},
      {"keep present: present first", PurgeMode::KeepPresent,
       {{L"5&1a&0&1", true, false}, {L"5&1a&0&2", false, false}}, {L"5&1a&0&1"}, true},
      {"keep present: absent first", PurgeMode::KeepPresent,
       {{L"5&1a&0&1", false, false}, {L"5&1a&0&2", true, false}}, {L"5&1a&0&2"}, true},
      {"keep present: present ones among absent ones", PurgeMode::KeepPresent,
       {{L"a", true, false}, {L"b", false, false}, {L"c", true, false}, {L"d", false, false}}, {L"a", L"c"}, true},
      {"keep present: only absent ones, then the key", PurgeMode::KeepPresent,
       {{L"a", false, false}, {L"b", false, false}}, {}, false},
      {"an instance that cannot go stays; the walk goes on", PurgeMode::DeleteAll,
       {{L"a", false, true}, {L"b", false, false}, {L"c", true, false}}, {L"a"}, true},
  };
  for (const PurgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteTreeW(Machine(), kUsb.c_str());
    for (const PlannedInstance& planned : c.instances) MakeInstance(kCameraKey, planned);
    const setuvia::UsbKeyName keys[] = {L"VID_2E1A&PID_0501&MI_00"};
    setuvia::PurgeUsbKeys(places_, keys, c.mode);
    EXPECT_EQ(Instances(kCameraKey), c.kept);
    EXPECT_EQ(KeyExists(kUsb + L"\\" + kCameraKey), c.keyKept);
    for (const std::wstring& kept : c.kept) {
      // A present camera keeps its subkeys, without its friendly name; an instance that could
      // not go has lost its three subkeys before.
      const std::wstring instance = kUsb + L"\\" + kCameraKey + L"\\" + kept;
      // The mode tells the two kinds of kept instance apart: under KeepPresent each is a plugged
      // camera, while the one kept under DeleteAll is held by its Properties subkey. That one must
      // still have its friendly name and have lost Device Parameters, and a plugged camera the
      // reverse.
      const bool present = c.mode == PurgeMode::KeepPresent;
      EXPECT_EQ(HasValue(instance, L"FriendlyName"), !present);
      EXPECT_EQ(KeyExists(instance + L"\\Device Parameters"), present);
    }
  }
}

// An instance as the driver repair finds it: the driver it was installed for and whether the
// system marked it for installing again.
struct DriverInstance {
  const wchar_t* what;
  const wchar_t* service;  // none when null
  std::optional<DWORD> configFlags;
  bool stale;
};

TEST_F(UsbPurgeTest, TheRepairPurgeTakesOnlyInstancesMarkedForADriverOtherThanTheClassDriver) {
  // Both 1 and 0x20 count as a mark, 0 and a missing value do not. The class driver's name is
  // compared without regard to case, and an instance with no service at all counts as another
  // driver's.
  const DriverInstance instances[] = {
      {L"class driver, marked", L"usbvideo", 1, false},
      {L"class driver in capitals, marked", L"USBVIDEO", 0x20, false},
      {L"family driver, not marked", L"Zentra5", 0, false},
      {L"family driver, no flags", L"Zentra5", std::nullopt, false},
      {L"family driver, marked", L"Zentra5", 0x20, true},
      {L"no service, marked", nullptr, 1, true},
  };
  // Stale instances first and last in the key: the walk restarts after each deletion.
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "in order");
    RegDeleteTreeW(Machine(), kUsb.c_str());
    std::vector<std::wstring> kept;
    for (std::size_t i = 0; i < std::size(instances); ++i) {
      const DriverInstance& planned = instances[i];
      // The number leads the name and so sets its place among the sorted names. The stale
      // instances, entries 4 and 5, get places 4 and 5 in order, and 2 and 1 when reversed.
      const std::size_t place = reversed ? std::size(instances) - i : i;
      const std::wstring name = std::to_wstring(place) + L" " + planned.what;
      // Presence alternates through the table to show that this mode does not go by it: entry 4 is
      // present and entry 5 absent, and both must go.
      MakeInstance(kCameraKey, {name.c_str(), i % 2 == 0, false});
      const std::wstring instance = kUsb + L"\\" + kCameraKey + L"\\" + name;
      if (planned.service) SetText(instance, L"Service", planned.service);
      if (planned.configFlags) SetDword(instance, L"ConfigFlags", *planned.configFlags);
      if (!planned.stale) kept.push_back(name);
    }
    // A service name that is no text cannot be read: the instance is not known to be stale.
    const std::wstring unreadable = kUsb + L"\\" + kCameraKey + L"\\unreadable service";
    MakeInstance(kCameraKey, {L"unreadable service", false, false});
    const DWORD binary = 7;
    // The value exists but has type REG_BINARY, unlike the table's entry with no Service value:
    // that one is stale, this one must stay.
    ASSERT_EQ(RegSetKeyValueW(Machine(), unreadable.c_str(), L"Service", REG_BINARY, &binary, sizeof binary),
              ERROR_SUCCESS);
    SetDword(unreadable, L"ConfigFlags", 1);
    kept.push_back(L"unreadable service");
    std::sort(kept.begin(), kept.end());

    const setuvia::UsbKeyName keys[] = {L"VID_2E1A&PID_0501&MI_00"};
    setuvia::PurgeUsbKeys(places_, keys, PurgeMode::StaleDrivers);
    EXPECT_EQ(Instances(kCameraKey), kept);
    // A kept instance is left whole here, friendly name included, unlike a present one under
    // KeepPresent.
    for (const std::wstring& name : kept) {
      const std::wstring instance = kUsb + L"\\" + kCameraKey + L"\\" + name;
      EXPECT_TRUE(HasValue(instance, L"FriendlyName"));
      EXPECT_TRUE(KeyExists(instance + L"\\Device Parameters"));
      EXPECT_TRUE(KeyExists(instance + L"\\LogConf"));
    }
  }
  // The key stays even when the purge took its every instance.
  RegDeleteTreeW(Machine(), kUsb.c_str());
  MakeInstance(kCameraKey, {L"stale", true, false});
  // No Service value and flags of 1 make the instance stale, and its Control subkey does not save
  // it.
  SetDword(kUsb + L"\\" + kCameraKey + L"\\stale", L"ConfigFlags", 1);
  const setuvia::UsbKeyName keys[] = {L"VID_2E1A&PID_0501&MI_00"};
  setuvia::PurgeUsbKeys(places_, keys, PurgeMode::StaleDrivers);
  EXPECT_TRUE(Instances(kCameraKey).empty());
  EXPECT_TRUE(KeyExists(kUsb + L"\\" + kCameraKey));
}

// Each deleted instance takes one step: 150 instances less 100 steps leaves 50, and since the key
// is not empty it stays although the mode is DeleteAll.
TEST_F(UsbPurgeTest, AKeyGetsAHundredStepsAtMost) {
  for (int i = 0; i < 150; ++i) {
    const std::wstring name = L"instance" + std::to_wstring(1000 + i);
    MakeInstance(kCameraKey, {name.c_str(), false, false});
  }
  const setuvia::UsbKeyName keys[] = {L"VID_2E1A&PID_0501&MI_00"};
  setuvia::PurgeUsbKeys(places_, keys, PurgeMode::DeleteAll);
  EXPECT_EQ(Instances(kCameraKey).size(), 50u);
  EXPECT_TRUE(KeyExists(kUsb + L"\\" + kCameraKey));
}

// The allowed entries of a key's access list, as (trustee, access) pairs.
struct AllowedEntry {
  std::vector<BYTE> sid;
  ACCESS_MASK mask;
};

// An empty result can mean that the key could not be opened or its list not read, as well as that
// it allows nothing. Entries of types other than the plain allow entry are left out.
std::vector<AllowedEntry> AllowedEntries(HKEY root, const std::wstring& path) {
  std::vector<AllowedEntry> entries;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, READ_CONTROL, &key) != ERROR_SUCCESS) return entries;
  DWORD bytes = 0;
  RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &bytes);
  std::vector<BYTE> descriptor(bytes);
  if (bytes && RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor.data(), &bytes) == ERROR_SUCCESS) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    if (GetSecurityDescriptorDacl(descriptor.data(), &present, &list, &defaulted) && present && list) {
      for (DWORD i = 0; i < list->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(list, i, &ace) || static_cast<ACE_HEADER*>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        // SidStart is just the first field of a SID that runs on past the struct, so its length
        // comes from GetLengthSid. The bytes are copied because the descriptor they lie in is gone
        // when the function returns.
        PSID sid = &allowed->SidStart;
        const BYTE* first = static_cast<const BYTE*>(sid);
        entries.push_back({std::vector<BYTE>(first, first + GetLengthSid(sid)), allowed->Mask});
      }
    }
  }
  RegCloseKey(key);
  return entries;
}

// The buffer starts at the largest size a SID can have and is cut to the bytes written, since
// HasEntry compares whole vectors and a longer tail would make equal SIDs differ.
std::vector<BYTE> WellKnownSid(WELL_KNOWN_SID_TYPE type) {
  std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
  DWORD bytes = SECURITY_MAX_SID_SIZE;
  EXPECT_TRUE(CreateWellKnownSid(type, nullptr, sid.data(), &bytes));
  sid.resize(bytes);
  return sid;
}

// Replaces the key's access list with one entry: read access for everyone.
void AllowEveryoneToRead(HKEY root, const std::wstring& path) {
  std::vector<BYTE> everyone = WellKnownSid(WinWorldSid);
  EXPLICIT_ACCESSW entry{};
  entry.grfAccessPermissions = KEY_READ;
  entry.grfAccessMode = SET_ACCESS;
  entry.grfInheritance = NO_INHERITANCE;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  // With TRUSTEE_IS_SID this field carries a pointer to the SID and not a name, so the vector must
  // live until SetEntriesInAclW has run.
  entry.Trustee.ptstrName = reinterpret_cast<LPWSTR>(everyone.data());
  PACL list = nullptr;
  ASSERT_EQ(SetEntriesInAclW(1, &entry, nullptr, &list), static_cast<DWORD>(ERROR_SUCCESS));
  SECURITY_DESCRIPTOR descriptor;
  InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  // The descriptor points at the list and does not copy it, so the list may be freed only after
  // RegSetKeySecurity.
  SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(root, path.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
  RegCloseKey(key);
  LocalFree(list);
}

// One entry has to hold all bits of the mask. Rights spread over two entries of the same SID do
// not count, and extra bits do no harm.
bool HasEntry(const std::vector<AllowedEntry>& entries, const std::vector<BYTE>& sid, ACCESS_MASK mask) {
  return std::any_of(entries.begin(), entries.end(), [&](const AllowedEntry& entry) {
    return entry.sid == sid && (entry.mask & mask) == mask;
  });
}

TEST_F(UsbPurgeTest, AdministratorsGetFullAccessBesideTheEntriesAlreadyThere) {
  MakeInstance(kCameraKey, {L"plugged", true, false});
  const std::wstring instance = kUsb + L"\\" + kCameraKey + L"\\plugged";
  const std::vector<BYTE> administrators = WellKnownSid(WinBuiltinAdministratorsSid);
  const std::vector<BYTE> everyone = WellKnownSid(WinWorldSid);
  for (const std::wstring& path : {kUsb, instance}) {
    AllowEveryoneToRead(Machine(), path);
    // Without this check the test could pass on access that administrators had before the purge.
    ASSERT_FALSE(HasEntry(AllowedEntries(Machine(), path), administrators, KEY_ALL_ACCESS));
  }
  const setuvia::UsbKeyName keys[] = {L"VID_2E1A&PID_0501&MI_00"};
  setuvia::PurgeUsbKeys(places_, keys, PurgeMode::KeepPresent);
  for (const std::wstring& path : {kUsb, instance}) {
    SCOPED_TRACE(std::string(path.begin(), path.end()));
    const std::vector<AllowedEntry> entries = AllowedEntries(Machine(), path);
    EXPECT_TRUE(HasEntry(entries, administrators, KEY_ALL_ACCESS));
    // The purge must add to the list: replacing it would lose the read access given above.
    EXPECT_TRUE(HasEntry(entries, everyone, KEY_READ));
  }
}

struct FamilyPurgeCase {
  const char* what;
  const setuvia::InstallerFamily* family;
  std::span<const setuvia::Step> steps;
  std::size_t keysWalked;  // the first keys of the table; the others keep their instance
};

TEST_F(UsbPurgeTest, EachEntryPointWalksItsKeysOfTheTable) {
  // Zentra3's last two keys are passed over. Zentra5's install stops after 18, which by the
  // table's order is interface 0 of every product; its uninstall walks all 72.
  const FamilyPurgeCase cases[] = {
      {"Zentra3 install", &setuvia::kZentra3Installer, setuvia::kZentra3Installer.install, 16},
      {"Zentra3 uninstall", &setuvia::kZentra3Installer, setuvia::kZentra3Installer.uninstall, 16},
      {"Zentra5 install", &setuvia::kZentra5Installer, setuvia::kZentra5Installer.install, 18},
      {"Zentra5 uninstall", &setuvia::kZentra5Installer, setuvia::kZentra5Installer.uninstall, 72},
  };
  for (const FamilyPurgeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RegDeleteTreeW(Machine(), kUsb.c_str());
    // An unplugged instance in every key means a walked key is emptied and deleted, so a key that
    // still exists was not walked.
    for (const setuvia::UsbKeyName& key : c.family->usbKeys) MakeInstance(key, {L"gone", false, false});
    const setuvia::Step step = PurgeStep(c.steps);
    // The span holds the purge step alone, so no other step of the list runs.
    setuvia::RunSteps(places_, *c.family, std::span(&step, 1));
    for (std::size_t i = 0; i < c.family->usbKeys.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(KeyExists(kUsb + L"\\" + c.family->usbKeys[i]), i >= c.keysWalked);
    }
  }
}

// The whole uninstall list runs here, not just its purge step, and the instance must outlive it.
TEST_F(UsbPurgeTest, Windows9xHasNoPurge) {
  MakeInstance(kCameraKey, {L"gone", false, false});
  places_.windows9x = true;
  setuvia::RunSteps(places_, setuvia::kZentra5Installer, setuvia::kZentra5Installer.uninstall);
  EXPECT_EQ(Instances(kCameraKey).size(), 1u);
}

}  // namespace
}  // namespace setuvia_tests
