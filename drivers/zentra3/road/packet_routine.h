#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace zentra3::road {

// What the framework needs to know of one isochronous packet: how many payload bytes follow
// the header byte, and whether the packet begins a frame (its bytes 1 and 2 are FF D8).
struct PacketInfo {
  std::size_t payloadLength = 0;
  bool startsFrame = false;
};

// The camera's packet routine. Byte 0 is a header byte and never part of the picture; a packet
// of fewer than 2 bytes carries nothing. Touches nothing but its argument.
PacketInfo ProcessUsbPacket(std::span<const std::uint8_t> packet);

}  // namespace zentra3::road
