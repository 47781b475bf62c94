#pragma once
// The video endpoint's payloads as the USB Video Class frames them: every isochronous packet
// is one payload, a 12-byte header and up to (packet size - 12) bytes of the frame.
//
// Header: byte 0 its length (12); byte 1 the flags: bit 0 the frame id (toggled at every new
// frame), bit 1 end of frame (on the frame's last payload), bit 2 a presentation time stamp
// follows, bit 3 a source clock reference follows, bit 5 still image, bit 6 error, bit 7 end
// of header; bytes 2..5 the presentation time stamp (the device clock when the frame's first
// payload went out, the same in all its payloads); bytes 6..9 the device clock and 10..11 the
// bus frame number (11 bits) of this payload's packet. Between frames the payloads carry a
// header alone, with the last frame's id.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "sim/usbbus/bus_model.h"

namespace sim::zentra5 {

struct VideoFrame {
  std::vector<std::uint8_t> bytes;
  bool motion = false;  // the motion detector sees movement in it
};

// What the camera sent of one frame, for tests to compare with what a reader made of the
// stream.
struct SentFrame {
  std::vector<std::uint8_t> bytes;  // the frame as meant, whatever happened to it on the way
  int fid = 0;
  std::uint32_t pts = 0;
  bool still = false;       // its payloads carried the still-image bit
  bool errorBit = false;    // a payload of it carried the error bit (and spoiled data)
  bool lostPacket = false;  // a packet with some of it never arrived
  bool cut = false;         // its last payload never went (the stream stopped, or it was cut)
};

namespace payload {
constexpr std::size_t kHeaderLength = 12;
constexpr std::uint8_t kFid = 0x01;
constexpr std::uint8_t kEof = 0x02;
constexpr std::uint8_t kPts = 0x04;
constexpr std::uint8_t kScr = 0x08;
constexpr std::uint8_t kStill = 0x20;
constexpr std::uint8_t kError = 0x40;
constexpr std::uint8_t kEndOfHeader = 0x80;
}  // namespace payload

// The device clock at the start of bus frame `busFrame` (1 ms frames).
std::uint32_t DeviceClockAt(std::uint32_t busFrame);

class PayloadStream {
 public:
  // Asked for a frame when the queue is empty and the last frame has gone out; nothing when
  // no frame is due at that bus frame.
  using FrameProvider = std::function<std::optional<VideoFrame>(std::uint32_t busFrame)>;

  void QueueFrame(VideoFrame frame) { queue_.push_back(std::move(frame)); }
  void SetFrameProvider(FrameProvider provider) { provider_ = std::move(provider); }
  std::size_t QueuedFrames() const { return queue_.size(); }

  // Failure injection: the next `count` packets are lost (whatever they carry); the next
  // `count` payloads that carry frame data have the error bit set and their data spoiled.
  void LosePackets(int count) { losePackets_ += count; }
  void DamagePayloads(int count) { damagePayloads_ += count; }
  // The next packet is `bytes` exactly, whatever the rules say (a frame going out waits).
  void InjectPacket(std::vector<std::uint8_t> bytes) { injected_.push_back(std::move(bytes)); }
  // The same, but only after a payload of a frame that has more to send: the packet goes out in
  // the middle of that frame.
  void InjectIntoFrame(std::vector<std::uint8_t> bytes) { intoFrame_.push_back(std::move(bytes)); }
  // The next `count` frames stop after their first half without an end of frame; the frame
  // after each follows with the other frame id.
  void CutFrames(int count) { cutFrames_ += count; }

  // The packet of bus frame `busFrame` for a packet size of `packetSize` bytes; with
  // `motionDetection` on, frames that show motion carry the still-image bit.
  usb::StreamPacket NextPacket(std::uint16_t packetSize, std::uint32_t busFrame, bool motionDetection);
  // The stream stopped (bandwidth given back): a frame still going out is cut off.
  void Stop();

  // Keeps a record of every frame sent from now on (off: only the frame going out is kept,
  // as a camera that runs for hours must not grow).
  void Record(bool on) { record_ = on; }
  const std::vector<SentFrame>& Sent() const { return sent_; }
  // Forgets the record (the frame going out stays in it).
  void ClearSent() { sent_.erase(sent_.begin(), sending_ ? sent_.end() - 1 : sent_.end()); }

 private:
  bool TakeFrame(std::uint32_t busFrame, bool motionDetection);

  std::deque<VideoFrame> queue_;
  std::deque<std::vector<std::uint8_t>> injected_;
  std::deque<std::vector<std::uint8_t>> intoFrame_;
  FrameProvider provider_;
  std::vector<SentFrame> sent_;
  std::size_t offset_ = 0;  // in the last sent frame
  std::size_t sendEnd_ = 0;  // where its sending stops: its end, or its middle when cut
  bool sending_ = false;
  bool record_ = false;
  int fid_ = 0;
  int losePackets_ = 0;
  int damagePayloads_ = 0;
  int cutFrames_ = 0;
};

}  // namespace sim::zentra5
