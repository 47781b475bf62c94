#pragma once
// The steps of a Zentra5 stream's start that talk to the camera: the streaming negotiation, the
// alternate setting of the streaming interface, the raw frame length, and the start-up sequence
// on a stream's first good frame.
#include <cstdint>
#include <functional>
#include <optional>

#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/control/uvc_requests.h"
#include "kernel/status.h"

namespace zentra5 {

// The sensor window of an output width: 320 x 240 below 640 columns, else 640 x 480.
constexpr int SensorWindowWidth(std::int32_t outputWidth) { return outputWidth < 640 ? 320 : 640; }
// The raw frame size R of a window, on which the decode and last-good buffers are based.
constexpr std::uint32_t RawFrameSize(int windowWidth) { return windowWidth < 640 ? 153'600 : 614'400; }

// ProbeVideoStreaming: GET_CUR of the probe control, the window's frame (1: 640 x 480, 2: 320 x
// 240) set in it, SET_CUR of the probe, then SET_CUR of the commit control with the camera's
// answer to the probe, so that the camera streams the committed window. Answers the first
// failure.
kernel::NTSTATUS ProbeVideoStreaming(UvcRequests& camera, int windowWidth);

// Selects alternate setting 6 of the streaming interface, or on refusal 5, 4, 3, 2 and 1 in
// turn. Answers the setting taken, or nothing when every one was refused (with that status).
using SelectAlternate = std::function<kernel::NTSTATUS(std::uint8_t setting)>;
std::optional<std::uint8_t> SelectStreamingSetting(const SelectAlternate& select, kernel::NTSTATUS& status);

// The raw frame length reported to the framework: whole packets of size `packetSize` holding R
// bytes (P x ceil(R / P)); nothing for a pipe whose packet size is 0.
std::optional<std::uint32_t> RawFrameLength(std::uint16_t packetSize, std::uint32_t rawFrameSize);

// The start-up sequence on the first frame of each stream that decodes: the chip parameter
// block, the chip's start-up registers, manual exposure at index 11 and sharpness 3 (kept in the
// controls, so the save at stream stop stores them). Runs with the controls' lock held.
void RunStartupSequence(CameraControls& controls, UvcRequests& camera, int windowWidth);

}  // namespace zentra5
