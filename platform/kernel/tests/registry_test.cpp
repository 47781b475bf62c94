/*
 * Checks the registry functions for typed values, case-blind names, enumeration and path syntax,
 * with one set of tests run per backend. The fixture makes a backend, installs it as the current
 * registry and clears the test's own subtree before and after each test. A separate test stores
 * raw bytes directly in a backend to see how the typed readers treat data that the typed writers
 * would not produce.
 */
#include "kernel/registry.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kernel {
namespace {

constexpr std::u16string_view kCapture = u"\\Registry\\MACHINE\\SYSTEM\\KernelTest\\Capture";
constexpr std::u16string_view kSettings = u"\\Registry\\MACHINE\\SYSTEM\\KernelTest\\CurrentSetting";
constexpr std::u16string_view kTestRoot = u"\\Registry\\MACHINE\\SYSTEM\\KernelTest";

// The same checks run on the in-memory registry and, in the Windows build, on the Win32 one.
class RegistryTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter matters only in the Windows build, where true selects the Win32 registry.
  // Elsewhere the in-memory one is used.
  void SetUp() override {
#ifdef _WIN32
    backend_ = GetParam() ? MakeWin32Registry() : MakeInMemoryRegistry();
#else
    backend_ = MakeInMemoryRegistry();
#endif
    // The backend must exist before it is made current, since the scope takes a reference to it.
    scope_.emplace(*backend_);
    // The Win32 registry outlives the process, so keys of an interrupted run may still be there.
    // The result is ignored because normally there is nothing to delete.
    backend_->DeleteKey(kTestRoot);
  }
  void TearDown() override {
    backend_->DeleteKey(kTestRoot);
    // The scope ends while the backend it refers to is still alive; the member order gives the
    // same sequence on destruction.
    scope_.reset();
  }
  std::unique_ptr<RegistryBackend> backend_;
  std::optional<ScopedRegistry> scope_;
};

TEST_P(RegistryTest, ValuesReadBackAsWrittenAndMissingOnesAreAbsent) {
  ASSERT_EQ(WriteRegistryDword(kCapture, u"DeviceReady", 1), STATUS_SUCCESS);
  // A value with its top bit set must come back unsigned and whole, not sign-changed or cut short.
  ASSERT_EQ(WriteRegistryDword(kCapture, u"Resolution", 0xFFFFFFF0u), STATUS_SUCCESS);
  ASSERT_EQ(WriteRegistryString(kSettings, u"ZoomOffset_X", u"-12"), STATUS_SUCCESS);
  ASSERT_EQ(WriteRegistryString(kCapture, u"DeviceName", u"显微镜"), STATUS_SUCCESS);
  const std::vector<std::uint8_t> blob = {0, 1, 2, 0xFF};
  ASSERT_EQ(WriteRegistryBinary(kCapture, u"Blob", blob), STATUS_SUCCESS);

  EXPECT_EQ(ReadRegistryDword(kCapture, u"DeviceReady"), 1u);
  EXPECT_EQ(ReadRegistryDword(kCapture, u"Resolution"), 0xFFFFFFF0u);
  EXPECT_EQ(ReadRegistryString(kSettings, u"ZoomOffset_X"), u"-12");
  EXPECT_EQ(ReadRegistryString(kCapture, u"DeviceName"), u"显微镜");
  EXPECT_EQ(ReadRegistryBinary(kCapture, u"Blob"), blob);

  // Covers an absent value in an existing key and a key that does not exist; both read as empty,
  // with no separate error.
  struct Missing { std::u16string_view key; std::u16string_view name; };
  for (const Missing& m : {Missing{kCapture, u"TWAINRunning"},
                           Missing{u"\\Registry\\MACHINE\\SYSTEM\\KernelTest\\Nowhere", u"X"},
                           Missing{kSettings, u"ZoomOffset_Y"}}) {
    EXPECT_FALSE(ReadRegistryDword(m.key, m.name));
  }
  // A value of another type does not read as a DWORD, nor a DWORD as a string.
  EXPECT_FALSE(ReadRegistryDword(kSettings, u"ZoomOffset_X"));
  EXPECT_FALSE(ReadRegistryString(kCapture, u"DeviceReady"));
}

TEST_P(RegistryTest, NamesIgnoreCaseSoTwoSpellingsAreOneValue) {
  ASSERT_EQ(WriteRegistryDword(kSettings, u"BackLightComp", 1), STATUS_SUCCESS);
  EXPECT_EQ(ReadRegistryDword(u"\\REGISTRY\\Machine\\system\\kerneltest\\currentsetting",
                              u"BacklightComp"),
            1u);
  // A third spelling overwrites the same value instead of adding one, so enumeration still finds a
  // single name.
  ASSERT_EQ(WriteRegistryDword(kSettings, u"BACKLIGHTCOMP", 0), STATUS_SUCCESS);
  std::vector<std::u16string> names;
  ASSERT_EQ(CurrentRegistry().EnumerateValues(kSettings, names), STATUS_SUCCESS);
  EXPECT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadRegistryDword(kSettings, u"BackLightComp"), 0u);
}

TEST_P(RegistryTest, EnumerationListsSubkeysAndValues) {
  // Only the last digit is used, with an x added from 10 upwards: 0 gives "0", 1 gives "1" and 29
  // gives "9x".
  for (int code : {0, 1, 29}) {
    const std::u16string key = std::u16string(kTestRoot) + u"\\DefaultSetting\\" +
                               std::u16string(1, u'0' + code % 10) + (code >= 10 ? u"x" : u"");
    ASSERT_EQ(WriteRegistryDword(key, u"Gamma", 25), STATUS_SUCCESS);
  }
  std::vector<std::u16string> names;
  ASSERT_EQ(CurrentRegistry().EnumerateSubkeys(std::u16string(kTestRoot) + u"\\DefaultSetting", names),
            STATUS_SUCCESS);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"0", u"1", u"9x"}));
  EXPECT_EQ(CurrentRegistry().EnumerateSubkeys(u"\\Registry\\MACHINE\\SYSTEM\\KernelTest\\None", names),
            STATUS_OBJECT_NAME_NOT_FOUND);
}

TEST_P(RegistryTest, MalformedPathsAreRefused) {
  // In order: empty, no leading backslash, a root with nothing below it, an unsupported branch, an
  // empty path component and a wrong root.
  for (std::u16string_view bad : {u"", u"SYSTEM\\X", u"\\Registry", u"\\Registry\\LOCAL\\X",
                                  u"\\Registry\\MACHINE\\\\X", u"\\Other\\MACHINE\\X"}) {
    EXPECT_EQ(WriteRegistryDword(bad, u"V", 1), STATUS_OBJECT_NAME_INVALID)
        << std::string(bad.begin(), bad.end());
  }
}

#ifdef _WIN32
// Each value makes one full run of the RegistryTest cases, false for in-memory and true for Win32.
INSTANTIATE_TEST_SUITE_P(Backends, RegistryTest, ::testing::Values(false, true));
#else
INSTANTIATE_TEST_SUITE_P(Backends, RegistryTest, ::testing::Values(false));
#endif

TEST(RegistryStrings, StoredStringsEndAtTheirTerminatorAndOddBytesAreDropped) {
  auto registry = MakeInMemoryRegistry();
  ScopedRegistry scope(*registry);
  ASSERT_EQ(registry->CreateKey(kCapture), STATUS_SUCCESS);
  struct Case { std::vector<std::uint8_t> bytes; std::u16string expected; };
  // Bytes are UTF-16 code units, low byte first, so 'C', 0 is one character and a 0, 0 pair is the
  // terminator.
  const std::vector<Case> cases = {
      {{'C', 0, ':', 0, '\\', 0, 0, 0}, u"C:\\"},
      {{'A', 0, 0, 0, 'B', 0}, u"A"},          // stops at the first zero
      {{'A', 0, 'B'}, u"A"},                   // odd length
      {{}, u""},
      {{'A', 0, 'B', 0}, u"AB"},               // no terminator
  };
  for (const Case& c : cases) {
    // Writing raw bytes through the backend bypasses WriteRegistryString, which is what lets
    // unterminated and odd-length data be stored.
    ASSERT_EQ(registry->SetValue(kCapture, u"WorkingFolder", RegistryType::String, c.bytes),
              STATUS_SUCCESS);
    EXPECT_EQ(ReadRegistryString(kCapture, u"WorkingFolder"), c.expected);
  }
  const std::vector<std::uint8_t> three = {1, 2, 3};
  // The type says DWORD but only three of the four bytes are there, so the read gives no value
  // rather than a partial number.
  ASSERT_EQ(registry->SetValue(kCapture, u"Short", RegistryType::Dword, three), STATUS_SUCCESS);
  EXPECT_FALSE(ReadRegistryDword(kCapture, u"Short"));
}

}  // namespace
}  // namespace kernel
