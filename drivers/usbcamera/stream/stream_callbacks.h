#pragma once
// What the isochronous streaming asks of the camera layer: where frames start in the packets,
// what each collected frame becomes, and the capture restarts around a pipe reset.
#include <cstddef>
#include <cstdint>
#include <span>

namespace usbcamera {

struct PacketClass {
  std::size_t payloadLength = 0;  // bytes after the packet's header
  bool startsFrame = false;
  std::size_t payloadOffset = 1;  // the header's length
  // The camera marked the payload damaged: the frame it belongs to is refused.
  bool damaged = false;
};

class StreamCallbacks {
 public:
  virtual ~StreamCallbacks() = default;
  // At dispatch level, for every packet of a completed transfer, in order. Touches nothing but
  // its argument.
  virtual PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet) = 0;
  // At dispatch level, in its place for a packet that never arrived: by default it is taken as
  // an empty packet; a camera whose frames must not keep a hole marks it damaged.
  virtual PacketClass ProcessLostPacket() { return ProcessUsbPacket({}); }
  // At dispatch level, when a packet starts a frame: whether the frame collected so far
  // completes its read (`damaged`: a payload of it was marked damaged). A refused frame is
  // dropped and its read receives the next frame.
  virtual bool AcceptFrame(std::span<const std::uint8_t> frame, bool damaged) {
    (void)frame;
    return !damaged;
  }
  // On the completion thread, once per completed read: the raw buffer and the bytes collected
  // for the frame; answers the bytes delivered into `output` (0: no picture).
  virtual std::size_t ProcessRawFrame(std::span<std::uint8_t> output,
                                      std::span<const std::uint8_t> rawBuffer,
                                      std::size_t collected) = 0;
  // Around the restart of a running stream after a pipe reset: the camera's stop-capture and
  // start-capture callbacks.
  virtual void BeforePipeRestart() {}
  virtual void AfterPipeRestart() {}
  // The camera was found disconnected.
  virtual void ReportDisconnected() {}
};

}  // namespace usbcamera
