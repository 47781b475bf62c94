// The audio-role request's choice of endpoint and role time.
#include "devicetools/monitor/AudioRole.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace plugwatch {
namespace {

// A role time as a point in time; nothing for bytes that are no valid date.
std::optional<ULONGLONG> RoleInstant(const std::array<std::uint8_t, 16>& role) {
  SYSTEMTIME time;
  std::memcpy(&time, role.data(), sizeof time);
  FILETIME instant;
  if (!SystemTimeToFileTime(&time, &instant)) return std::nullopt;
  return (ULONGLONG{instant.dwHighDateTime} << 32) | instant.dwLowDateTime;
}

bool IsVendorMicrophone(const AudioEndpoint& endpoint, std::uint16_t vendorId) {
  // "{1}.USB\VID_2E1A&PID_0305&MI_01\...": the vendor's digits at 12..15, interface 1 at 30.
  const std::wstring& path = endpoint.devicePath;
  if (path.size() <= 30 || path[30] != L'1') return false;
  wchar_t digits[8];
  std::swprintf(digits, 8, L"%04X", vendorId);
  return _wcsnicmp(path.c_str() + 12, digits, 4) == 0;
}

}  // namespace

std::optional<AudioRoleChoice> ChooseAudioRole(const std::vector<AudioEndpoint>& endpoints, std::uint16_t vendorId) {
  std::optional<ULONGLONG> newest;
  const AudioEndpoint* chosen = nullptr;
  for (const AudioEndpoint& endpoint : endpoints) {
    if (endpoint.role0) {
      // Role times are dates: compared as such, not byte by byte (the year's low byte comes first).
      const std::optional<ULONGLONG> instant = RoleInstant(*endpoint.role0);
      if (instant && *instant > 0 && (!newest || *instant > *newest)) newest = instant;
    } else if (endpoint.deviceState == 1 && IsVendorMicrophone(endpoint, vendorId)) {
      chosen = &endpoint;
    }
  }
  if (!chosen) return std::nullopt;
  AudioRoleChoice choice;
  choice.endpointKey = chosen->keyName;
  if (!newest) {
    choice.role[15] = 1;
    return choice;
  }
  // One hour later, carried into the day, month and year as the calendar has it.
  const ULONGLONG later = *newest + 36000000000ULL;
  const FILETIME instant{static_cast<DWORD>(later), static_cast<DWORD>(later >> 32)};
  SYSTEMTIME time;
  if (!FileTimeToSystemTime(&instant, &time)) return std::nullopt;
  std::memcpy(choice.role.data(), &time, sizeof time);
  return choice;
}

std::vector<std::uint8_t> AudioRoleFileBytes(const AudioRoleChoice& choice) {
  std::vector<std::uint8_t> bytes(92, 0);
  for (std::size_t i = 0; i < 38 && i < choice.endpointKey.size(); ++i) {
    const auto unit = static_cast<std::uint16_t>(choice.endpointKey[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(unit);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
  }
  std::memcpy(bytes.data() + 76, choice.role.data(), 16);
  return bytes;
}

}  // namespace plugwatch
