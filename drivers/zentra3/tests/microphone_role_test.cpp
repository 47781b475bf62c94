// The camera's microphone made the default recording device: endpoint sets in the registry
// against the endpoint that receives the three role times and the time it receives.
#include "drivers/zentra3/microphone_role.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "kernel/registry.h"

namespace zentrax {
namespace {

using namespace kernel;
using Time = std::array<std::uint16_t, 8>;  // year, month, day of week, day, hour, minute, second, ms

// Lays the eight fields out as 16 bytes, each field low byte first, which is the form the role
// values are compared in. Year 2007 (0x07D7) becomes D7 07.
std::vector<std::uint8_t> TimeBytes(const Time& t) {
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t f : t) {
    bytes.push_back(static_cast<std::uint8_t>(f));
    bytes.push_back(static_cast<std::uint8_t>(f >> 8));
  }
  return bytes;
}

// One endpoint key to seed before the call. Fill at most one of role0 and rawRole0: both go to the
// same registry value, and the raw bytes are written last.
struct Endpoint {
  std::u16string instancePath;  // empty: no Properties value
  std::optional<Time> role0;
  std::vector<std::uint8_t> rawRole0 = {};  // a Role:0 of another size, when not empty
};

// Puts the index into the name as two decimal digits, so 12 ends in "12}". Names stay distinct and
// sort in index order for indexes 0 to 99; from 100 on, the tens character is no longer a digit.
std::u16string EndpointName(std::size_t i) {
  std::u16string name = u"{0.0.1.00000000}.{00000000-0000-0000-0000-0000000000";
  name += static_cast<char16_t>(u'0' + i / 10);
  name += static_cast<char16_t>(u'0' + i % 10);
  name += u'}';
  return name;
}
std::u16string EndpointPath(std::size_t i) { return std::u16string(kCaptureEndpointsPath) + u"\\" + EndpointName(i); }

// The time expected when no endpoint holds a newer one. 1 January 2007 was a Monday, hence day of
// week 1.
constexpr Time kFirst = {2007, 1, 1, 1, 1, 1, 1, 257};
const std::u16string kCamera305 = u"{1}.USB\\VID_2E1A&PID_0305&MI_01\\6&1A2B3C&0&0001";
const std::u16string kCamera30A = u"{1}.USB\\VID_2E1A&PID_030A&MI_01\\6&1A2B3C&0&0001";
// Carries the same product digits as kCamera305, so a match on the product alone would wrongly
// choose it.
const std::u16string kOtherMaker = u"{1}.USB\\VID_046D&PID_0305&MI_02\\7&2&0&0002";
const std::u16string kWineDevice = u"{1}.ROOT\\MEDIA\\0346";

TEST(MicrophoneRoleTest, EndpointSetsGiveTheCameraTheNextRoleTime) {
  // When chosen is empty, no endpoint may receive roles and time is not looked at.
  struct Case {
    const char* name;
    std::uint16_t productId;
    std::vector<Endpoint> endpoints;
    std::optional<std::size_t> chosen;  // the endpoint that receives the roles
    Time time;
  };
  // The expected time is the newest Role:0 plus one hour, with the carry running through day,
  // weekday, month and year: Tuesday 4 March 2025 23:10 gives Wednesday 5 March 00:10. Two rows
  // pin down the comparison. Saturday the 10th (weekday 6) must lose to Sunday the 11th (weekday
  // 0), although the weekday is stored before the day. 2047 is FF 07 and 2048 is 00 08 in memory,
  // so comparing raw bytes would pick the wrong year.
  const Case cases[] = {
      {"alone: the first time", 0x0305, {{kCamera305, {}}}, 0, kFirst},
      {"after an endpoint at hour 13", 0x0305,
       {{kWineDevice, Time{2025, 3, 2, 4, 13, 20, 5, 9}}, {kCamera305, {}}}, 1, Time{2025, 3, 2, 4, 14, 20, 5, 9}},
      {"the newest of several", 0x0305,
       {{kWineDevice, Time{2024, 12, 0, 30, 8, 0, 0, 0}}, {kCamera305, {}},
        {kWineDevice, Time{2025, 1, 3, 2, 6, 0, 0, 0}}, {kWineDevice, Time{2024, 6, 0, 1, 23, 59, 0, 0}}},
       1, Time{2025, 1, 3, 2, 7, 0, 0, 0}},
      {"hour 23 carries into the next day", 0x0305,
       {{kWineDevice, Time{2025, 3, 2, 4, 23, 10, 0, 0}}, {kCamera305, {}}}, 1, Time{2025, 3, 3, 5, 0, 10, 0, 0}},
      {"hour 23 on the last day of a year", 0x0305,
       {{kWineDevice, Time{2024, 12, 2, 31, 23, 0, 0, 0}}, {kCamera305, {}}}, 1, Time{2025, 1, 3, 1, 0, 0, 0, 0}},
      {"hour 23 on 28 February of a leap year", 0x0305,
       {{kWineDevice, Time{2024, 2, 3, 28, 23, 0, 0, 0}}, {kCamera305, {}}}, 1, Time{2024, 2, 4, 29, 0, 0, 0, 0}},
      {"the day of the week does not make a time newer", 0x0305,
       {{kWineDevice, Time{2025, 5, 6, 10, 9, 0, 0, 0}}, {kWineDevice, Time{2025, 5, 0, 11, 9, 0, 0, 0}},
        {kCamera305, {}}},
       2, Time{2025, 5, 0, 11, 10, 0, 0, 0}},
      {"a later year with a smaller low byte is newer", 0x0305,
       {{kWineDevice, Time{2047, 1, 0, 1, 0, 0, 0, 0}}, {kWineDevice, Time{2048, 1, 0, 1, 0, 0, 0, 0}},
        {kCamera305, {}}},
       2, Time{2048, 1, 0, 1, 1, 0, 0, 0}},
      {"times older than the first time give the first time", 0x0305,
       {{kWineDevice, Time{2006, 12, 0, 31, 23, 0, 0, 0}}, {kCamera305, {}}}, 1, kFirst},
      {"product digits A..F", 0x030A, {{kCamera305, {}}, {kCamera30A, {}}}, 1, kFirst},
      {"the camera's endpoint with a role already", 0x0305, {{kCamera305, Time{2020, 1, 0, 1, 1, 0, 0, 0}}},
       std::nullopt, {}},
      {"another maker's endpoint", 0x0305, {{kOtherMaker, {}}}, std::nullopt, {}},
      {"another product", 0x0306, {{kCamera305, {}}}, std::nullopt, {}},
      {"the last of two matches", 0x0305, {{kCamera305, {}}, {kWineDevice, {}}, {kCamera305, {}}}, 2, kFirst},
      {"a short instance path", 0x0305, {{u"{1}.USB\\VID_2E1A", {}}}, std::nullopt, {}},
      {"a torn role time counts as no time", 0x0305,
       {{kWineDevice, std::nullopt, {0xFF, 0xFF, 0xFF}}, {kCamera305, {}}}, 1, kFirst},
      {"no endpoints", 0x0305, {}, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new registry for each case keeps roles written by one case from counting as existing times
    // in the next.
    const auto registry = MakeInMemoryRegistry();
    ScopedRegistry scope(*registry);
    registry->CreateKey(kCaptureEndpointsPath);
    for (std::size_t i = 0; i < c.endpoints.size(); ++i) {
      const Endpoint& e = c.endpoints[i];
      registry->CreateKey(EndpointPath(i));
      if (!e.instancePath.empty()) {
        WriteRegistryString(EndpointPath(i) + u"\\Properties", kEndpointInstancePathValue, e.instancePath);
      }
      if (e.role0) WriteRegistryBinary(EndpointPath(i), u"Role:0", TimeBytes(*e.role0));
      if (!e.rawRole0.empty()) WriteRegistryBinary(EndpointPath(i), u"Role:0", e.rawRole0);
    }
    MakeMicrophoneDefault(c.productId);
    for (std::size_t i = 0; i < c.endpoints.size(); ++i) {
      SCOPED_TRACE(i);
      for (std::u16string_view role : {u"Role:0", u"Role:1", u"Role:2"}) {
        const auto written = ReadRegistryBinary(EndpointPath(i), role);
        // An empty optional equals no index, so cases without a chosen endpoint fall through to
        // the checks for untouched values.
        if (c.chosen == i) {
          EXPECT_EQ(written, TimeBytes(c.time));
        } else if (role == u"Role:0" && (c.endpoints[i].role0 || !c.endpoints[i].rawRole0.empty())) {
          // An endpoint that was not chosen keeps its seeded bytes exactly, including the
          // three-byte torn value.
          EXPECT_EQ(written, c.endpoints[i].role0 ? TimeBytes(*c.endpoints[i].role0) : c.endpoints[i].rawRole0);
        } else {
          // Role:1 and Role:2 are never seeded, so finding one here means the call wrote to the
          // wrong endpoint.
          EXPECT_FALSE(written);
        }
      }
    }
  }
}

TEST(MicrophoneRoleTest, NoEndpointKeyIsNoFailure) {
  const auto registry = MakeInMemoryRegistry();
  ScopedRegistry scope(*registry);
  MakeMicrophoneDefault(0x0305);
  // The call must also leave the missing key missing, not create it on the way.
  EXPECT_EQ(registry->KeyExists(kCaptureEndpointsPath), STATUS_OBJECT_NAME_NOT_FOUND);
}

#ifdef _WIN32
// On the system's own endpoint key: its endpoints stay as they are and the camera's endpoint,
// added for the test and removed after, receives the three roles.
TEST(MicrophoneRoleTest, TheSystemsEndpointKeyGivesTheCameraItsRoles) {
  RegistryBackend& registry = CurrentRegistry();
  auto at = [](std::u16string_view name) { return std::u16string(kCaptureEndpointsPath) + u"\\" + std::u16string(name); };
  auto role0 = [](const std::u16string& path) { return ReadRegistryBinary(path, u"Role:0"); };
  const std::u16string camera = at(u"{0.0.1.00000000}.{2e1a0305-0000-4000-8000-00000000c0de}");
  std::vector<std::u16string> before;
  // Listed before the camera's key is written, so the later comparison covers the endpoints that
  // were already there.
  registry.EnumerateSubkeys(kCaptureEndpointsPath, before);
  std::vector<std::optional<std::vector<std::uint8_t>>> rolesBefore;
  // An endpoint without the value is recorded as empty, so a role newly added to it would show up
  // as a difference too.
  for (const std::u16string& name : before) rolesBefore.push_back(role0(at(name)));
  ASSERT_TRUE(NT_SUCCESS(WriteRegistryString(camera + u"\\Properties", kEndpointInstancePathValue, kCamera305)));
  MakeMicrophoneDefault(0x0305);
  std::vector<std::optional<std::vector<std::uint8_t>>> roles;
  for (std::u16string_view role : {u"Role:0", u"Role:1", u"Role:2"}) roles.push_back(ReadRegistryBinary(camera, role));
  for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(role0(at(before[i])), rolesBefore[i]);
  // Deleted before the next ASSERT, which leaves the test at once on failure and would otherwise
  // leave the key in the system's registry. The roles were copied out beforehand.
  registry.DeleteKey(camera);
  // The lines below dereference this value, so the test has to stop here when it is absent.
  ASSERT_TRUE(roles[0].has_value());
  EXPECT_EQ(roles[0]->size(), 16u);
  EXPECT_EQ(roles[1], roles[0]);
  EXPECT_EQ(roles[2], roles[0]);
  // Never earlier than the first time.
  const std::uint16_t year = static_cast<std::uint16_t>((*roles[0])[0] | (*roles[0])[1] << 8);
  // Only a lower bound can be checked, because the exact time depends on the roles already present
  // on the machine.
  EXPECT_GE(year, 2007);
}
#endif

}  // namespace
}  // namespace zentrax
