#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace sim::zentra3 {

// One isochronous IN packet as the host receives it.
struct IsoPacket {
  bool lost = false;  // the packet did not arrive (error status, no data)
  std::vector<std::uint8_t> bytes;
};

// The video endpoint: turns frames in the chip's compressed form into isochronous packets.
// Each packet is a header byte followed by up to (packet size - 1) bytes of the frame; a frame
// always begins a new packet, so its first packet carries FF D8 in bytes 1 and 2. With no frame
// to send, or while the stream register is off, packets are empty.
//
// Frames come from the queue that tests fill; when it is empty the frame provider, if any, is
// asked for the next one (the built-in scene plugs in there).
class IsoVideo {
 public:
  using FrameProvider = std::function<std::optional<std::vector<std::uint8_t>>()>;

  static constexpr std::uint8_t kHeaderByte = 0x00;

  void QueueFrame(std::vector<std::uint8_t> frame) { queue_.push_back(std::move(frame)); }
  void SetFrameProvider(FrameProvider provider) { provider_ = std::move(provider); }
  std::size_t QueuedFrames() const { return queue_.size(); }

  // Failure injection: the next `count` packets are lost; the next `count` frames are spoiled
  // (their end marker is overwritten, so they fail validation).
  void LosePackets(int count) { losePackets_ += count; }
  void SpoilFrames(int count) { spoilFrames_ += count; }

  // The next packet for a packet size of `packetSize` bytes; `streaming` is false while the
  // chip's stream register is off.
  IsoPacket NextPacket(std::uint16_t packetSize, bool streaming);
  // Frames whose last packet has gone out.
  int FramesSent() const { return framesSent_; }

 private:
  bool TakeFrame();

  std::deque<std::vector<std::uint8_t>> queue_;
  FrameProvider provider_;
  std::vector<std::uint8_t> current_;
  std::size_t offset_ = 0;
  bool sending_ = false;
  int losePackets_ = 0;
  int spoilFrames_ = 0;
  int framesSent_ = 0;
};

}  // namespace sim::zentra3
