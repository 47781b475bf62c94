#pragma once
// The camera's microphone as the system's default recording device: the audio capture endpoint
// of the camera, found among the system's endpoints, is marked as the one chosen last for the
// console, multimedia and communications roles, unless it has been given a role before.
#include <cstdint>
#include <string_view>

namespace zentrax {

// The key of the system's audio capture endpoints, one subkey each.
constexpr std::u16string_view kCaptureEndpointsPath =
    u"\\Registry\\MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\MMDevices\\Audio\\Capture";
// In an endpoint's Properties subkey: the device instance path ("{1}.USB\VID_vvvv&PID_pppp...").
constexpr std::u16string_view kEndpointInstancePathValue = u"{b3f8fa53-0004-438e-9003-51a46e139bfc},2";

// Marks the endpoint of the camera with `productId` (of the family's vendor id) as the default
// capture device for all three roles, at a time one hour after the latest role time of any
// endpoint. Keys and values that cannot be read are passed over; nothing is reported.
void MakeMicrophoneDefault(std::uint16_t productId);

}  // namespace zentrax
