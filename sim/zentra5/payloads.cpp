/*
 * Cuts video frames into payloads, one per bus frame, each with a header that carries flags and
 * clock values. NextPacket continues the frame in progress or has TakeFrame start another, from
 * the queue first and then from the provider. The last entry of sent_ is the frame being sent and
 * also records what was done to it, such as damage, loss or a cut.
 */
#include "sim/zentra5/payloads.h"

#include <algorithm>

#include "sim/zentra5/descriptors.h"

namespace sim::zentra5 {
namespace {

// Low byte first, as USB orders its fields.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

// 48000 ticks pass per bus frame and the result wraps at 32 bits: bus frame 100000 gives
// 4800000000, which is stored as 505032704.
std::uint32_t DeviceClockAt(std::uint32_t busFrame) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(busFrame) * (kClockFrequency / 1000));
}

bool PayloadStream::TakeFrame(std::uint32_t busFrame, bool motionDetection) {
  if (queue_.empty() && provider_) {
    if (std::optional<VideoFrame> frame = provider_(busFrame)) queue_.push_back(std::move(*frame));
  }
  if (queue_.empty()) return false;
  VideoFrame frame = std::move(queue_.front());
  queue_.pop_front();
  // An empty frame is used up without starting anything: the frame id does not flip and this
  // packet carries only a header.
  if (frame.bytes.empty()) return false;
  // The id bit flips with each frame, so a receiver sees a new frame even when the end of the last
  // one never came.
  fid_ ^= 1;
  if (!record_) sent_.clear();
  SentFrame sent;
  sent.bytes = std::move(frame.bytes);
  sent.fid = fid_;
  sent.pts = DeviceClockAt(busFrame);
  sent.still = frame.motion && motionDetection;
  sendEnd_ = sent.bytes.size();
  if (cutFrames_ > 0) {
    --cutFrames_;
    sent.cut = true;
    // A cut frame of 1000 bytes stops after 500. The end-of-frame flag below compares with the
    // full 1000, so it is not set.
    sendEnd_ /= 2;
  }
  sent_.push_back(std::move(sent));
  offset_ = 0;
  sending_ = true;
  return true;
}

usb::StreamPacket PayloadStream::NextPacket(std::uint16_t packetSize, std::uint32_t busFrame, bool motionDetection) {
  usb::StreamPacket packet;
  // Injected packets go out as they are, ahead of the frame, and use up no damage or loss count.
  if (!injected_.empty()) {
    packet.bytes = std::move(injected_.front());
    injected_.pop_front();
    return packet;
  }
  if (packetSize < payload::kHeaderLength) return packet;  // no room for a payload
  const bool data = packetSize > payload::kHeaderLength && (sending_ || TakeFrame(busFrame, motionDetection));
  std::uint8_t flags = static_cast<std::uint8_t>(fid_ | payload::kScr | payload::kEndOfHeader);
  std::uint32_t pts = 0;
  std::size_t chunk = 0;
  SentFrame* frame = data ? &sent_.back() : nullptr;
  if (frame) {
    // With a packet size of 1023 and the 12-byte header, a frame of 2500 bytes goes out as 1011,
    // 1011 and 478.
    chunk = std::min<std::size_t>(packetSize - payload::kHeaderLength, sendEnd_ - offset_);
    pts = frame->pts;
    flags |= payload::kPts;
    if (frame->still) flags |= payload::kStill;
    if (offset_ + chunk == frame->bytes.size()) flags |= payload::kEof;
  }
  const bool damaged = frame && damagePayloads_ > 0;
  if (damaged) {
    --damagePayloads_;
    flags |= payload::kError;
    frame->errorBit = true;
  }
  packet.bytes = {static_cast<std::uint8_t>(payload::kHeaderLength), flags};
  Put32(packet.bytes, pts);
  Put32(packet.bytes, DeviceClockAt(busFrame));
  packet.bytes.push_back(static_cast<std::uint8_t>(busFrame & 0xFF));
  // The clock reference ends with the bus frame number in 11 bits, so only three bits remain in
  // the high byte.
  packet.bytes.push_back(static_cast<std::uint8_t>((busFrame >> 8) & 0x07));
  if (frame) {
    const auto from = frame->bytes.begin() + static_cast<std::ptrdiff_t>(offset_);
    packet.bytes.insert(packet.bytes.end(), from, from + static_cast<std::ptrdiff_t>(chunk));
    // A damaged payload's data is what a bad transmission leaves: every byte changed.
    if (damaged) {
      // Starts after the header, which stays readable and carries the error flag.
      for (std::size_t i = payload::kHeaderLength; i < packet.bytes.size(); ++i) packet.bytes[i] ^= 0x5A;
    }
    offset_ += chunk;
    if (offset_ == sendEnd_) sending_ = false;
    // Packets meant for the middle of a frame wait until one has data left after a payload; a
    // frame that fits into a single payload leaves them waiting.
    if (sending_) {
      injected_.insert(injected_.end(), intoFrame_.begin(), intoFrame_.end());
      intoFrame_.clear();
    }
  }
  // Loss comes last, after the offset has moved on, so the lost bytes are missing from the frame
  // and are not sent again. Packets with only a header count too.
  if (losePackets_ > 0) {
    --losePackets_;
    if (frame) frame->lostPacket = true;
    packet.lost = true;
    packet.bytes.clear();
  }
  return packet;
}

void PayloadStream::Stop() {
  // Only the frame in progress is marked cut; queued frames and injected packets stay for the next
  // stream.
  if (sending_) sent_.back().cut = true;
  sending_ = false;
}

}  // namespace sim::zentra5
