/*
 * Splits a stream of video payloads back into frames. Transfer hands a request's packets in order
 * to Packet or LostPacket; Packet checks the header, then opens or extends the current frame, and
 * Finish moves it to the list that TakeFrames empties. A loss marks the open frame or, between
 * frames, waits for the next one. Packets must arrive in bus order, because frame boundaries
 * depend on the frame id and end flag seen before.
 */
#include "sim/zentra5/testsupport/payload_reader.h"

namespace uvc_reading {
namespace {

constexpr std::uint8_t kFrameId = 0x01;
constexpr std::uint8_t kEndOfFrame = 0x02;
constexpr std::uint8_t kPresentationTime = 0x04;
constexpr std::uint8_t kSourceClock = 0x08;
constexpr std::uint8_t kStillImage = 0x20;
constexpr std::uint8_t kError = 0x40;
constexpr std::uint8_t kEndOfHeader = 0x80;

std::uint32_t Le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

void PayloadReader::Finish() {
  if (!current_) return;
  // Outlives the frame, so that Packet can tell stray data after a proper end from data that
  // follows a frame cut short by End.
  lastEnded_ = current_->endOfFrame;
  finished_.push_back(std::move(*current_));
  current_.reset();
}

void PayloadReader::LostPacket() {
  if (current_) {
    current_->missing = true;
  } else {
    lossPending_ = true;
  }
}

void PayloadReader::End() {
  Finish();
  lossPending_ = false;
}

void PayloadReader::Packet(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;  // no payload in this interval
  const std::size_t length = bytes[0];
  if (length < 2 || length > bytes.size()) {
    ++malformed_;
    LostPacket();  // its data cannot be placed
    return;
  }
  const std::uint8_t flags = bytes[1];
  // Flags 0x8C announce both fields and need 2 + 4 + 6 = 12 bytes.
  const std::size_t needed = 2 + ((flags & kPresentationTime) ? 4 : 0) + ((flags & kSourceClock) ? 6 : 0);
  if (length < needed || (flags & kEndOfHeader) == 0) {
    ++malformed_;
    LostPacket();
    return;
  }
  const int fid = flags & kFrameId;
  const std::span<const std::uint8_t> data = bytes.subspan(length);
  if (current_ && current_->fid != fid) Finish();  // the frame id toggled: a new frame begins
  if (!current_) {
    if (data.empty()) return;  // a header between frames
    if (lastFid_ && *lastFid_ == fid && lastEnded_) {
      // Data after end of frame under the same frame id: the rules give it no frame.
      ++malformed_;
      return;
    }
    current_.emplace();
    current_->fid = fid;
    // A pending loss counts against one frame only, so it is cleared once taken over.
    current_->missing = lossPending_;
    lossPending_ = false;
    lastFid_ = fid;
  }
  ReadFrame& frame = *current_;
  std::size_t at = 2;
  if (flags & kPresentationTime) {
    const std::uint32_t pts = Le32(bytes, at);
    if (frame.pts && *frame.pts != pts) frame.ptsVaries = true;
    frame.pts = pts;
    at += 4;
  }
  if (flags & kSourceClock) {
    // The clock starts at byte 6 after a time stamp, otherwise at byte 2.
    frame.clocks.push_back({Le32(bytes, at), static_cast<std::uint16_t>((bytes[at + 4] | bytes[at + 5] << 8) & 0x7FF)});
  }
  if (flags & kStillImage) frame.still = true;
  if (flags & kError) frame.error = true;
  frame.bytes.insert(frame.bytes.end(), data.begin(), data.end());
  if (flags & kEndOfFrame) {
    frame.endOfFrame = true;
    Finish();
  }
}

void PayloadReader::Transfer(const kernel::usb::Urb& urb) {
  for (const kernel::usb::IsoPacket& p : urb.Packets) {
    if (p.Status != kernel::usb::UsbStatus::Success) {
      LostPacket();
      continue;
    }
    // Added in 64 bits so that the sum cannot wrap and pass the check.
    if (static_cast<std::uint64_t>(p.Offset) + p.Length > urb.Buffer.size()) {
      LostPacket();
      continue;
    }
    Packet(urb.Buffer.subspan(p.Offset, p.Length));
  }
}

std::vector<ReadFrame> PayloadReader::TakeFrames() {
  std::vector<ReadFrame> frames;
  frames.swap(finished_);
  return frames;
}

}  // namespace uvc_reading
