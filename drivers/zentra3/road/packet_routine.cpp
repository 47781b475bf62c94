/*
 * Sizes a packet's payload and flags a frame start, testing the length before each byte it reads.
 */
#include "drivers/zentra3/road/packet_routine.h"

namespace zentra3::road {

usbcamera::PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet) {
  usbcamera::PacketClass info;
  if (packet.size() < 2) return info;
  info.payloadLength = packet.size() - 1;
  info.startsFrame = packet.size() >= 3 && packet[1] == 0xFF && packet[2] == 0xD8;
  return info;
}

}  // namespace zentra3::road
