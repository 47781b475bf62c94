#pragma once
// The audio-role request's choice: which capture endpoint is the camera's microphone without a
// role yet, the role time it gets, and the bytes of audio.tmp.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devicetools/monitor/MonitorPlatform.h"

namespace plugwatch {

struct AudioRoleChoice {
  std::wstring endpointKey;
  std::array<std::uint8_t, 16> role{};  // a SYSTEMTIME, as "Role:0" holds it
};

// The last active endpoint of the vendor's microphone interface without "Role:0", with a role
// time one hour after the newest role time of all endpoints; nothing when no such endpoint is left.
std::optional<AudioRoleChoice> ChooseAudioRole(const std::vector<AudioEndpoint>& endpoints, std::uint16_t vendorId);

// audio.tmp: the first 38 characters of the endpoint's key name as 16-bit units, then the role.
std::vector<std::uint8_t> AudioRoleFileBytes(const AudioRoleChoice& choice);

}  // namespace plugwatch
