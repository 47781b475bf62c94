/*
 * Makes the camera's capture endpoint the most recently chosen one by writing role times into the
 * registry. A single pass over the endpoint subkeys collects the latest time stored under the
 * first role value and looks for an endpoint without that value whose instance path carries the
 * family's vendor id and the wanted product id. Writing waits until the pass is over, since the
 * latest time may stand in the last endpoint. The chosen endpoint then gets the same time under
 * all three roles.
 */
#include "drivers/zentra3/microphone_role.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "drivers/zentra3/control_contract.h"
#include "kernel/registry.h"

namespace zentrax {

using namespace kernel;

namespace {

constexpr std::u16string_view kRoleValues[3] = {u"Role:0", u"Role:1", u"Role:2"};
constexpr std::u16string_view kPropertiesKey = u"Properties";
// Where the digits of the vendor and product ids stand in a USB instance path.
constexpr std::size_t kVendorDigits = 12, kProductDigits = 21, kDigits = 4;

// A role time: year, month, day of week, day, hour, minute, second, milliseconds.
struct RoleTime {
  std::array<std::uint16_t, 8> field{};
  enum : std::size_t { Year, Month, DayOfWeek, Day, Hour, Minute, Second, Milliseconds };
};
// The time given when no endpoint holds a later one.
constexpr RoleTime kFirstRoleTime{{2007, 1, 1, 1, 1, 1, 1, 257}};

// Takes exactly 16 bytes, eight fields with the low byte first: D7 07 is 0x07D7, the year 2007.
// Any other size gives no time.
std::optional<RoleTime> RoleTimeOf(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() != 16) return std::nullopt;
  RoleTime t;
  for (std::size_t i = 0; i < t.field.size(); ++i) {
    t.field[i] = static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return t;
}

std::array<std::uint8_t, 16> BytesOf(const RoleTime& t) {
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < t.field.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(t.field[i]);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(t.field[i] >> 8);
  }
  return bytes;
}

// Later as a date and time; the day of the week plays no part.
bool Later(const RoleTime& a, const RoleTime& b) {
  for (std::size_t f : {RoleTime::Year, RoleTime::Month, RoleTime::Day, RoleTime::Hour, RoleTime::Minute,
                        RoleTime::Second, RoleTime::Milliseconds}) {
    // The first field that differs decides, so the list must run from the year down. Equal times
    // are not later.
    if (a.field[f] != b.field[f]) return a.field[f] > b.field[f];
  }
  return false;
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month may come straight from registry bytes, so a value outside 1..12 must not reach the
  // array index.
  if (month < 1 || month > 12) return 31;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// One hour later, carried into the day, month and year.
RoleTime OneHourLater(RoleTime t) {
  auto& f = t.field;
  // Each return ends the carry as soon as a field stays in range. From 31 December 2023, 23:30,
  // the hour wraps to 0, the day to 1 and the month to 1, giving 1 January 2024, 00:30.
  if (++f[RoleTime::Hour] < 24) return t;
  f[RoleTime::Hour] = 0;
  f[RoleTime::DayOfWeek] = static_cast<std::uint16_t>((f[RoleTime::DayOfWeek] + 1) % 7);
  if (++f[RoleTime::Day] <= DaysInMonth(f[RoleTime::Year], f[RoleTime::Month])) return t;
  f[RoleTime::Day] = 1;
  if (++f[RoleTime::Month] <= 12) return t;
  f[RoleTime::Month] = 1;
  ++f[RoleTime::Year];
  return t;
}

std::optional<unsigned> HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return static_cast<unsigned>(c - u'0');
  if (c >= u'A' && c <= u'F') return static_cast<unsigned>(c - u'A' + 10);
  if (c >= u'a' && c <= u'f') return static_cast<unsigned>(c - u'a' + 10);
  return std::nullopt;
}

// The four hexadecimal digits at `at`, or none.
std::optional<std::uint16_t> HexNumberAt(std::u16string_view text, std::size_t at) {
  if (text.size() < at + kDigits) return std::nullopt;
  unsigned number = 0;
  for (std::size_t i = 0; i < kDigits; ++i) {
    const auto digit = HexDigit(text[at + i]);
    if (!digit) return std::nullopt;
    number = number << 4 | *digit;
  }
  return static_cast<std::uint16_t>(number);
}

// The vendor digits must be upper case, while the product digits may have either case. A path too
// short for the product id, or with other characters there, yields an empty optional, which equals
// no productId.
bool IsCameraEndpoint(std::u16string_view instancePath, std::uint16_t productId) {
  static constexpr char16_t kUpperHex[] = u"0123456789ABCDEF";
  if (instancePath.size() < kVendorDigits + kDigits) return false;
  for (std::size_t i = 0; i < kDigits; ++i) {
    const unsigned nibble = (kFamilyVendorId >> (4 * (kDigits - 1 - i))) & 0xF;
    if (instancePath[kVendorDigits + i] != kUpperHex[nibble]) return false;
  }
  return HexNumberAt(instancePath, kProductDigits) == productId;
}

}  // namespace

void MakeMicrophoneDefault(std::uint16_t productId) {
  RegistryBackend& registry = CurrentRegistry();
  std::vector<std::u16string> endpoints;
  if (!NT_SUCCESS(registry.EnumerateSubkeys(kCaptureEndpointsPath, endpoints))) return;
  RoleTime newest = kFirstRoleTime;
  bool newer = false;
  std::optional<std::u16string> candidate;
  for (const std::u16string& name : endpoints) {
    std::u16string path(kCaptureEndpointsPath);
    path += u'\\';
    path += name;
    RegistryValue role;
    // Having the first role value at all rules an endpoint out as candidate, even if its type or
    // size is wrong; only a well-formed time also counts towards the latest.
    if (NT_SUCCESS(registry.QueryValue(path, kRoleValues[0], role))) {
      const auto time = role.type == RegistryType::Binary ? RoleTimeOf(role.data) : std::nullopt;
      if (time && Later(*time, newest)) {
        newest = *time;
        newer = true;
      }
      continue;
    }
    std::u16string properties = path;
    properties += u'\\';
    properties += kPropertiesKey;
    const auto instance = ReadRegistryString(properties, kEndpointInstancePathValue);
    // If several endpoints match, the last one enumerated is kept.
    if (instance && IsCameraEndpoint(*instance, productId)) candidate = path;
  }
  if (!candidate) return;
  // Without a stored time later than kFirstRoleTime, that time is written unchanged.
  if (newer) newest = OneHourLater(newest);
  const std::array<std::uint8_t, 16> bytes = BytesOf(newest);
  for (std::u16string_view role : kRoleValues) WriteRegistryBinary(*candidate, role, bytes);
}

}  // namespace zentrax
