#pragma once
// Test support: the stream side of a camera layer for the camera framework, with the frame road
// behind the packet and raw-frame routines. The road is started by the test or the layer.
#include <cstddef>
#include <cstdint>
#include <span>

#include "drivers/usbcamera/stream/stream_callbacks.h"
#include "drivers/zentra3/road/frame_road.h"
#include "drivers/zentra3/road/packet_routine.h"

namespace usbcamera::testing {

class RoadFrames : public StreamCallbacks {
 public:
  PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet) override {
    return zentra3::road::ProcessUsbPacket(packet);
  }
  std::size_t ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> raw,
                              std::size_t collected) override {
    return road.ProcessRawFrame(output, raw, collected);
  }

  zentra3::road::FrameRoadShared shared;
  zentra3::road::FrameRoad road{shared};
};

}  // namespace usbcamera::testing
