#pragma once
// The Zentra3 camera's packet routine: where each isochronous packet's payload lies and whether
// it starts a frame.
#include <cstdint>
#include <span>

#include "drivers/usbcamera/stream/stream_callbacks.h"

namespace zentra3::road {

// Byte 0 is a header byte and never part of the picture; a packet of fewer than 2 bytes carries
// nothing; a packet whose bytes 1 and 2 are FF D8 begins a frame. Touches nothing but its
// argument.
usbcamera::PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet);

}  // namespace zentra3::road
