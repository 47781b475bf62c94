// The audio-role request: which endpoint is chosen, the role time it gets (dates compared as
// dates, one hour later with carry), audio.tmp's bytes and when the request repeats; and where
// the audio-speed popup is placed beside the taskbar.
#include <gtest/gtest.h>

#include <cstring>

#include "devicetools/monitor/AudioRole.h"
#include "devicetools/monitor/AudioSpeedPopup.h"
#include "devicetools/monitor/DeviceMonitor.h"
#include "devicetools/monitor/tests/FakeMonitorPlatform.h"

namespace {

using plugwatch::AudioEndpoint;
using Role = std::array<std::uint8_t, 16>;

// The third argument is the day of the week, as in SYSTEMTIME, with 0 for Sunday. Seconds and
// milliseconds are fixed at 7 and 250 in inputs and expected values alike, so a role derived from
// another must carry both over unchanged.
Role RoleTime(WORD year, WORD month, WORD dayOfWeek, WORD day, WORD hour, WORD minute) {
  const SYSTEMTIME time{year, month, dayOfWeek, day, hour, minute, 7, 250};
  Role role;
  // A SYSTEMTIME is eight WORDs, 16 bytes, and so fills the role exactly; a role is the raw memory
  // of that structure.
  std::memcpy(role.data(), &time, sizeof time);
  return role;
}

const std::wstring kMicrophone = L"{1}.USB\\VID_2E1A&PID_0305&MI_01\\6&2b4c&0&0001";

// The empty path leaves such an endpoint nothing to match a vendor by: it only supplies a role
// time to compare.
AudioEndpoint WithRole(const wchar_t* key, const Role& role) { return {key, role, 1, L""}; }
AudioEndpoint WithoutRole(const wchar_t* key, DWORD state, const std::wstring& path) {
  return {key, std::nullopt, state, path};
}

// Endpoints with a role supply the latest time, those without one are the candidates to receive
// the next. In the day-of-week case Saturday the 5th has the greater weekday (6 against 1), which
// precedes the day in the bytes, yet Monday the 7th at 9:00 must win and give 10:00. In the carry
// case Thursday 31 December 2026, 23:10, becomes Friday 1 January 2027, 0:10, so the weekday moves
// along with the date.
TEST(MonitorAudioRole, ChoosesTheCamerasEndpointAndTheNextRoleTime) {
  const struct {
    const char* what;
    std::vector<AudioEndpoint> endpoints;
    // Empty where no choice is expected; the role beside it is then not compared.
    std::optional<std::wstring> chosen;
    Role role;
  } cases[] = {
      {"no endpoints", {}, std::nullopt, {}},
      {"no role times yet", {WithoutRole(L"{0.0.1}.{a}", 1, kMicrophone)}, L"{0.0.1}.{a}",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"the later date wins, not the greater day of week",
       {WithRole(L"sat", RoleTime(2026, 12, 6, 5, 10, 0)), WithRole(L"mon", RoleTime(2026, 12, 1, 7, 9, 0)),
        WithoutRole(L"cam", 1, kMicrophone)},
       L"cam", RoleTime(2026, 12, 1, 7, 10, 0)},
      {"hour 23 carries into the next year",
       {WithRole(L"old", RoleTime(2026, 12, 4, 31, 23, 10)), WithoutRole(L"cam", 1, kMicrophone)}, L"cam",
       RoleTime(2027, 1, 5, 1, 0, 10)},
      {"the last active microphone of the vendor wins",
       {WithoutRole(L"first", 1, kMicrophone), WithoutRole(L"second", 1, kMicrophone),
        WithoutRole(L"unplugged", 4, kMicrophone),
        WithoutRole(L"other vendor", 1, L"{1}.USB\\VID_1234&PID_0305&MI_01\\6&2b4c&0&0001"),
        WithoutRole(L"video interface", 1, L"{1}.USB\\VID_2E1A&PID_0305&MI_00\\6&2b4c&0&0001"),
        WithoutRole(L"short path", 1, L"{1}.USB\\VID_2E1A")},
       L"second", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"only endpoints with roles", {WithRole(L"old", RoleTime(2026, 1, 4, 1, 1, 1))}, std::nullopt, {}},
      {"a role value that is no date is passed over",
       {WithRole(L"junk", Role{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF}),
        WithRole(L"old", RoleTime(2026, 3, 2, 3, 4, 5)), WithoutRole(L"cam", 1, kMicrophone)},
       L"cam", RoleTime(2026, 3, 2, 3, 5, 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto choice = plugwatch::ChooseAudioRole(c.endpoints, 0x2E1A);
    // Must be fatal: past this line both optionals are filled or both are empty, so the
    // dereferences below are valid.
    ASSERT_EQ(choice.has_value(), c.chosen.has_value());
    if (!choice) continue;
    EXPECT_EQ(choice->endpointKey, *c.chosen);
    EXPECT_EQ(choice->role, c.role);
  }
}

// The layout is fixed at 92 bytes: 38 characters of two bytes each, then the 16 bytes of the role.
// The first key has 55 characters, so its last 17 are cut off.
TEST(MonitorAudioRole, FileHoldsTheKeyNameAndTheRole) {
  plugwatch::AudioRoleChoice choice;
  choice.endpointKey = L"{0.0.1.00000000}.{12345678-aaaa-bbbb-cccc-1234567890ab}";  // longer than 38
  choice.role = RoleTime(2026, 5, 1, 4, 3, 2);
  const std::vector<std::uint8_t> bytes = plugwatch::AudioRoleFileBytes(choice);
  ASSERT_EQ(bytes.size(), 92u);
  for (std::size_t i = 0; i < 38; ++i) {
    EXPECT_EQ(bytes[2 * i], static_cast<std::uint8_t>(choice.endpointKey[i]));
    EXPECT_EQ(bytes[2 * i + 1], 0);
  }
  EXPECT_EQ(0, std::memcmp(bytes.data() + 76, choice.role.data(), 16));

  choice.endpointKey = L"short";
  const std::vector<std::uint8_t> padded = plugwatch::AudioRoleFileBytes(choice);
  // The fifth character, index 4, starts at byte 8. Bytes 10 to 75, the other 33 characters, must
  // be zero, so a short key does not shift the role.
  EXPECT_EQ(padded[8], 't');
  for (std::size_t i = 10; i < 76; ++i) EXPECT_EQ(padded[i], 0);
}

TEST(MonitorAudioRole, RequestRepeatsWhileAnEndpointIsLeft) {
  monitortest::FakeMonitorPlatform platform;
  platform.PlugCamera();
  platform.texts[L"WorkingFolder"] = L"C:\\Cam";
  platform.endpoints = std::vector<AudioEndpoint>{WithoutRole(L"cam", 1, kMicrophone)};
  plugwatch::DeviceMonitor monitor(plugwatch::kZentra3Monitor, platform);
  monitor.Tick();
  monitor.Tick();
  monitor.Tick();
  // Three ticks yield two requests. The same list is compared again at the end, to show that later
  // ticks added none.
  const std::vector<monitortest::SentControl> twice = {{1291, 0, 52}, {1291, 0, 52}};
  EXPECT_EQ(platform.sent, twice);
  ASSERT_EQ(platform.files.count(L"C:\\Cam\\Resource\\audio.tmp"), 1u);
  EXPECT_EQ(platform.files[L"C:\\Cam\\Resource\\audio.tmp"].size(), 92u);
  EXPECT_TRUE(monitor.AudioRoleFlag());

  // Once the endpoint has its role, the flag is cleared and the request ends for good.
  platform.endpoints = std::vector<AudioEndpoint>{WithRole(L"cam", RoleTime(2026, 1, 4, 1, 1, 1))};
  monitor.Tick();
  EXPECT_FALSE(monitor.AudioRoleFlag());
  platform.endpoints = std::vector<AudioEndpoint>{WithoutRole(L"cam", 1, kMicrophone)};
  monitor.Tick();
  EXPECT_EQ(platform.sent, twice);
}

// The flag separates two ways of sending nothing: it stays set on system 5.1 and for the other
// family, but is cleared when system 6.1 supplies no endpoints.
TEST(MonitorAudioRole, OnlyZentra3AndOnlyOnSystemsWithEndpoints) {
  const struct {
    const plugwatch::MonitorFamily* family;
    DWORD major, minor;
    bool endpointsKey;
    bool sent, flagAfter;
  } cases[] = {
      {&plugwatch::kZentra3Monitor, 6, 1, true, true, true},
      {&plugwatch::kZentra3Monitor, 10, 0, true, true, true},
      {&plugwatch::kZentra3Monitor, 5, 1, true, false, true},
      {&plugwatch::kZentra3Monitor, 6, 1, false, false, false},
      {&plugwatch::kZentra5Monitor, 6, 1, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.family->windowName << " " << c.major << "." << c.minor);
    monitortest::FakeMonitorPlatform platform;
    platform.PlugCamera();
    platform.major = c.major;
    platform.minor = c.minor;
    if (c.endpointsKey) platform.endpoints = std::vector<AudioEndpoint>{WithoutRole(L"cam", 1, kMicrophone)};
    plugwatch::DeviceMonitor monitor(*c.family, platform);
    monitor.Tick();
    monitor.Tick();
    // Only whether something was sent matters here; the test above pins the number of requests.
    EXPECT_EQ(!platform.sent.empty(), c.sent);
    EXPECT_EQ(monitor.AudioRoleFlag(), c.flagAfter);
  }
}

// The popup touches the taskbar's inner edge and lines up with its right or bottom end. For the
// bottom taskbar that is x = 1920 - 80 = 1840 and y = 1040 - 160 = 880; for the left one x = 60
// and y = 1080 - 160 = 920.
TEST(MonitorAudioSpeedPopup, PlacedBesideTheTaskbarsEdge) {
  const SIZE popup{80, 160};
  const struct {
    const char* what;
    RECT taskbar, work;
    plugwatch::TaskbarEdge edge;
    POINT at;
  } cases[] = {
      {"bottom", {0, 1040, 1920, 1080}, {0, 0, 1920, 1040}, plugwatch::TaskbarEdge::Bottom, {1840, 880}},
      {"top", {0, 0, 1920, 40}, {0, 40, 1920, 1080}, plugwatch::TaskbarEdge::Top, {1840, 40}},
      {"left", {0, 0, 60, 1080}, {60, 0, 1920, 1080}, plugwatch::TaskbarEdge::Left, {60, 920}},
      {"right", {1860, 0, 1920, 1080}, {0, 0, 1860, 1080}, plugwatch::TaskbarEdge::Right, {1780, 920}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const plugwatch::TaskbarEdge edge = plugwatch::TaskbarEdgeOf(c.taskbar, c.work);
    EXPECT_EQ(edge, c.edge);
    // Takes the edge just computed, not the expected one, so the two functions are checked as a
    // chain.
    const POINT at = plugwatch::PopupPosition(edge, c.taskbar, popup);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);
  }
}

}  // namespace
