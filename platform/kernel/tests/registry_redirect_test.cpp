/*
 * Runs registry views that move one key elsewhere, and the tree copy, on top of the in-memory
 * registry. ScopedRegistry selects which registry the free read and write functions reach, so a
 * test writes through one view, leaves its scope, and then looks through another view or the plain
 * registry to see where the data landed. Keys outside the redirected one pass through to the
 * shared registry.
 */
#include "kernel/registry_redirect.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kernel {
namespace {

constexpr std::u16string_view kFamily = u"\\Registry\\MACHINE\\SYSTEM\\RedirectTest";
constexpr std::u16string_view kFamilySettings = u"\\Registry\\MACHINE\\SYSTEM\\RedirectTest\\CurrentSetting";
constexpr std::u16string_view kHostA = u"\\Registry\\MACHINE\\SOFTWARE\\Hosts\\A";
constexpr std::u16string_view kHostB = u"\\Registry\\MACHINE\\SOFTWARE\\Hosts\\B";

std::u16string Below(std::u16string_view key, std::u16string_view rest) { return std::u16string(key) + u"\\" + std::u16string(rest); }

// Two hosts' views of one registry: each keeps the family's CurrentSetting key in a key of its
// own; the family's other keys stay shared.
TEST(RegistryRedirectTest, EachViewKeepsTheRedirectedKeyToItselfAndSharesTheRest) {
  // Declared before the two views built over it, so it is destroyed after them.
  auto registry = MakeInMemoryRegistry();
  auto a = MakeRedirectedRegistry(*registry, {{std::u16string(kFamilySettings), Below(kHostA, u"CurrentSetting")}});
  auto b = MakeRedirectedRegistry(*registry, {{std::u16string(kFamilySettings), Below(kHostB, u"CurrentSetting")}});
  const std::u16string capture = Below(kFamily, u"Capture");
  {
    ScopedRegistry scope(*a);
    ASSERT_EQ(WriteRegistryDword(kFamilySettings, u"Gamma", 11), STATUS_SUCCESS);
    // Names compare without regard to case, and keys below the redirected one move with it.
    ASSERT_EQ(WriteRegistryDword(u"\\REGISTRY\\machine\\system\\redirecttest\\currentsetting\\Sub", u"Hue", 3),
              STATUS_SUCCESS);
    ASSERT_EQ(WriteRegistryDword(capture, u"SnapShotStatus", 1), STATUS_SUCCESS);
  }
  {
    ScopedRegistry scope(*b);
    // The 11 written through the first view lies under kHostA, so this view finds nothing until it
    // writes its own 22.
    EXPECT_FALSE(ReadRegistryDword(kFamilySettings, u"Gamma"));
    ASSERT_EQ(WriteRegistryDword(kFamilySettings, u"Gamma", 22), STATUS_SUCCESS);
    EXPECT_EQ(ReadRegistryDword(capture, u"SnapShotStatus"), 1u);
  }
  // With no redirection in force, the real locations become visible: each host's values under its
  // own key.
  ScopedRegistry plain(*registry);
  EXPECT_EQ(ReadRegistryDword(Below(kHostA, u"CurrentSetting"), u"Gamma"), 11u);
  EXPECT_EQ(ReadRegistryDword(Below(kHostA, u"CurrentSetting\\Sub"), u"Hue"), 3u);
  EXPECT_EQ(ReadRegistryDword(Below(kHostB, u"CurrentSetting"), u"Gamma"), 22u);
  // Redirected writes do not create the family's key in the underlying registry, not even as an
  // empty one.
  EXPECT_EQ(registry->KeyExists(kFamilySettings), STATUS_OBJECT_NAME_NOT_FOUND);
  // A key whose name only starts like the redirected one is not below it.
  ASSERT_EQ(WriteRegistryDword(Below(kFamily, u"CurrentSettings"), u"X", 1), STATUS_SUCCESS);
  {
    ScopedRegistry scope(*a);
    EXPECT_EQ(ReadRegistryDword(Below(kFamily, u"CurrentSettings"), u"X"), 1u);
    // A view reports a malformed root just as the plain registry does; redirection does not hide
    // the error.
    EXPECT_EQ(WriteRegistryDword(u"\\Registry\\LOCAL\\X", u"V", 1), STATUS_OBJECT_NAME_INVALID);
  }
}

TEST(RegistryRedirectTest, ACopyTakesEveryValueAndKeyBelow) {
  auto registry = MakeInMemoryRegistry();
  ScopedRegistry scope(*registry);
  const std::u16string from = Below(kFamily, u"DefaultSetting");
  ASSERT_EQ(WriteRegistryDword(Below(from, u"0"), u"Gamma", 25), STATUS_SUCCESS);
  ASSERT_EQ(WriteRegistryString(Below(from, u"29"), u"ZoomOffset_X", u"-12"), STATUS_SUCCESS);
  const std::vector<std::uint8_t> blob = {0, 0xFF, 7};
  // A value on the top key itself, beside the two subkeys, shows that the copy covers the starting
  // key as well as what lies below.
  ASSERT_EQ(WriteRegistryBinary(from, u"Blob", blob), STATUS_SUCCESS);
  const std::u16string to = Below(kHostA, u"DefaultSetting");
  ASSERT_EQ(WriteRegistryDword(Below(to, u"0"), u"Gamma", 1), STATUS_SUCCESS);  // overwritten

  ASSERT_EQ(CopyRegistryTree(*registry, from, to), STATUS_SUCCESS);
  EXPECT_EQ(ReadRegistryDword(Below(to, u"0"), u"Gamma"), 25u);
  EXPECT_EQ(ReadRegistryString(Below(to, u"29"), u"ZoomOffset_X"), u"-12");
  EXPECT_EQ(ReadRegistryBinary(to, u"Blob"), blob);
  std::vector<std::u16string> names;
  ASSERT_EQ(registry->EnumerateSubkeys(to, names), STATUS_SUCCESS);
  // Sorting keeps the check independent of the order of enumeration.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"0", u"29"}));

  // A missing source fails before anything is created: even kHostB, the parent of the destination,
  // is still absent afterwards.
  EXPECT_EQ(CopyRegistryTree(*registry, Below(kFamily, u"Missing"), Below(kHostB, u"X")), STATUS_OBJECT_NAME_NOT_FOUND);
  EXPECT_EQ(registry->KeyExists(kHostB), STATUS_OBJECT_NAME_NOT_FOUND);
}

}  // namespace
}  // namespace kernel
