// The tray menu's items for the camera's state, their texts in the three languages from the
// program's own string tables, and the menu the plan builds.
#include <gtest/gtest.h>

#include "devicetools/monitor/DeviceMonitor.h"
#include "devicetools/monitor/MonitorMenu.h"
#include "devicetools/monitor/tests/FakeMonitorPlatform.h"

namespace {

using plugwatch::MenuFacts;
using plugwatch::MenuPlan;

// "id" or "id-" (greyed) or "id*" (checked); the submenu is "S".
std::string Describe(const std::vector<plugwatch::MenuEntry>& entries) {
  std::string text;
  for (const plugwatch::MenuEntry& e : entries) {
    if (!text.empty()) text += ' ';
    // The submenu prints as "S" whatever its id, and the marks follow in a fixed order, so an
    // entry both greyed and checked would read "id-*".
    text += e.submenu ? "S" : std::to_string(e.id);
    if (!e.enabled) text += '-';
    if (e.checked) text += '*';
  }
  return text;
}

// Gives each item its own number as text, so the plan tests need no string table.
std::wstring IdText(UINT id) { return std::to_wstring(id); }

TEST(MonitorMenuPlan, ItemsFollowTheCameraAndItsStream) {
  const struct {
    const char* what;
    // Filled by position: camera present, camera control, whether USB-Audio is offered at all,
    // microphone available, stream height, snapshot height. With 480 and 960 the list starts at
    // 1012 and 1014 is checked; with 480 and 3000 no size matches, so none is checked.
    MenuFacts facts;
    // What PlanMenu returns. An absent camera still gets a menu, with Exit alone; a present camera
    // without camera control gets none.
    bool shown;
    std::string items, sizes;
  } cases[] = {
      {"camera absent: Exit alone", {false, false, true, false, 480, 480}, true, "1002", ""},
      {"VGA stream", {true, true, true, true, 480, 960}, true, "1003 1006 1007 S 1004 1002",
       "1012 1013 1014* 1015 1016 1017 1018"},
      {"QVGA stream", {true, true, true, true, 240, 240}, true, "1003 1006 1007 S 1004 1002",
       "1008 1009 1010* 1011 1012 1013"},
      {"no stream: SnapShot greyed", {true, true, true, true, 0, 480}, true, "1003 1006 1007 S- 1004 1002", ""},
      {"no microphone: USB-Audio greyed", {true, true, true, false, 480, 480}, true, "1003 1006 1007 S 1004- 1002",
       "1012* 1013 1014 1015 1016 1017 1018"},
      {"Zentra5 build: no USB-Audio", {true, true, false, false, 480, 3000}, true, "1003 1006 1007 S 1002",
       "1012 1013 1014 1015 1016 1017 1018"},
      {"no camera control: no menu", {true, false, true, false, 480, 480}, false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MenuPlan plan;
    ASSERT_EQ(plugwatch::PlanMenu(c.facts, 1033, IdText, plan), c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(Describe(plan.items), c.items);
    EXPECT_EQ(Describe(plan.sizes), c.sizes);
  }
}

TEST(MonitorMenuPlan, MenuFactsComeFromTheBoundCamera) {
  monitortest::FakeMonitorPlatform platform;
  platform.PlugCamera();
  // The two heights differ, so facts read from the wrong value would show.
  platform.capture[L"Resolution"] = 240;
  platform.capture[L"SnapShotSize"] = 288;
  plugwatch::DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
  // This call must come before the loop: the monitor keeps state between reads, and only the later
  // ones report the camera as present.
  EXPECT_FALSE(monitor.ReadMenuFacts().present) << "the first presence test only reads DeviceName";
  const struct {
    HRESULT hr;
    long value;
    // Audio counts as available only when the query succeeds and its value is not zero; E_FAIL
    // with a value of 1 still gives false.
    bool available;
  } audio[] = {{S_OK, 1, true}, {S_OK, 0, false}, {E_FAIL, 1, false}};
  for (const auto& a : audio) {
    platform.audioQueryResult = a.hr;
    platform.audioQueryValue = a.value;
    const MenuFacts facts = monitor.ReadMenuFacts();
    EXPECT_TRUE(facts.present);
    EXPECT_TRUE(facts.cameraControl);
    EXPECT_EQ(facts.resolution, 240u);
    EXPECT_EQ(facts.snapShotSize, 288u);
    EXPECT_EQ(facts.audioAvailable, a.available);
    // Each read has to leave the camera unbound again, also when the audio query fails.
    EXPECT_FALSE(platform.CameraBound());
  }
}

TEST(MonitorMenuTexts, EachLanguageHasItsTable) {
  // The test program's own module, so the string tables must be linked into it.
  HMODULE self = GetModuleHandleW(nullptr);
  const struct {
    WORD language;
    std::vector<std::wstring> texts;  // AmCap, Video, Filters, SnapShot, USB-Audio, Exit
  } cases[] = {
      {1028, {L"AmCap", L"圖像設定", L"特效", L"拍照", L"USB音效", L"關閉"}},
      {2052, {L"AmCap", L"图像设定", L"特效", L"拍照", L"USB音效", L"关闭"}},
      {1033, {L"AmCap", L"Video Properties...", L"Filters...", L"SnapShot", L"USB-Audio", L"Exit"}},
      {1031, {L"AmCap", L"Video Properties...", L"Filters...", L"SnapShot", L"USB-Audio", L"Exit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    MenuPlan plan;
    // A stream height of 240 selects the list of six sizes that the checks below expect.
    const MenuFacts facts{true, true, true, true, 240, 120};
    ASSERT_TRUE(plugwatch::PlanMenu(facts, c.language,
                                    [&](UINT id) { return plugwatch::ModuleString(self, id, c.language); }, plan));
    // Stops the test before the loop could index past the end of a shorter plan.
    ASSERT_EQ(plan.items.size(), c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(plan.items[i].text, c.texts[i]);
    ASSERT_EQ(plan.sizes.size(), 6u);
    EXPECT_EQ(plan.sizes.front().text, L"160x120");
    EXPECT_EQ(plan.sizes.back().text, L"800x600");
  }
}

TEST(MonitorMenuBuild, TheMenuHoldsThePlan) {
  MenuPlan plan;
  ASSERT_TRUE(plugwatch::PlanMenu({true, true, true, false, 480, 1200}, 1033, IdText, plan));
  HMENU menu = plugwatch::BuildMenu(plan);
  ASSERT_EQ(GetMenuItemCount(menu), 6);
  EXPECT_EQ(GetMenuItemID(menu, 0), 1003u);
  // Position 3, because 1003, 1006 and 1007 stand before the submenu.
  HMENU sizes = GetSubMenu(menu, 3);
  ASSERT_NE(sizes, nullptr);
  EXPECT_EQ(GetMenuItemCount(sizes), 7);
  EXPECT_EQ(GetMenuState(sizes, 1016, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // GetMenuState answers with all bits set for an id it cannot find, so expecting 0 also proves
  // that the item exists.
  EXPECT_EQ(GetMenuState(sizes, 1015, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_NE(GetMenuState(menu, 1004, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(GetMenuState(menu, 1002, MF_BYCOMMAND) & MF_GRAYED, 0u);
  // Destroys the submenu too, so `sizes` needs no call of its own.
  DestroyMenu(menu);
}

}  // namespace
