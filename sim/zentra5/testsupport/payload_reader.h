#pragma once
// Test support: an independent reading of a USB Video Class isochronous stream, written from
// the class's payload rules rather than from the camera's code, that splits the stream into
// the frames it carries.
//
// The rules read: each packet is one payload; byte 0 is the header length, at least 2 and at
// most the payload; byte 1 the header flags: bit 0 the frame id, bit 1 end of frame, bit 2 a
// presentation time stamp (4 bytes) follows, bit 3 a source clock reference (4 bytes of device
// clock, then 11 bits of bus frame number in 2 bytes) follows, bit 5 still image, bit 6 error,
// bit 7 end of header (set in a one-header payload); the header must hold the fields its flags
// announce. The data after the header belongs to the frame of the header's frame id: a payload
// whose frame id differs from that of the frame being read starts a new frame, and a payload
// with end of frame finishes its frame. Payloads without data carry no frame.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "kernel/usb.h"

namespace uvc_reading {

struct SourceClock {
  std::uint32_t deviceClock = 0;
  std::uint16_t busFrame = 0;  // 11 bits
};

struct ReadFrame {
  std::vector<std::uint8_t> bytes;
  int fid = 0;
  bool endOfFrame = false;   // finished by a payload with end of frame (not cut off by the next frame)
  bool error = false;        // a payload of it had the error bit, or a header that breaks the rules
  bool missing = false;      // a packet was lost while it was read, or just before its first payload
  bool still = false;        // a payload of it had the still-image bit
  std::optional<std::uint32_t> pts;  // the presentation time stamp of its payloads
  bool ptsVaries = false;    // its payloads gave different time stamps
  std::vector<SourceClock> clocks;   // the source clock references of its payloads, in order

  // Every byte arrived, unspoiled, up to its end of frame.
  bool Whole() const { return endOfFrame && !error && !missing; }
};

class PayloadReader {
 public:
  // One packet as received (status success, its bytes).
  void Packet(std::span<const std::uint8_t> bytes);
  // A packet that never arrived, or arrived with a bus error.
  void LostPacket();
  // Every packet of a finished isochronous transfer, in order.
  void Transfer(const kernel::usb::Urb& urb);
  // The stream stopped: a frame being read ends as it is.
  void End();

  // The frames finished so far, oldest first; taken out of the reader.
  std::vector<ReadFrame> TakeFrames();
  // Payloads whose header broke the rules.
  int MalformedPayloads() const { return malformed_; }

 private:
  void Finish();

  std::optional<ReadFrame> current_;
  std::vector<ReadFrame> finished_;
  std::optional<int> lastFid_;  // of the last frame read
  bool lastEnded_ = false;      // the last frame's end of frame has been seen
  bool lossPending_ = false;    // a packet was lost while no frame was being read
  int malformed_ = 0;
};

}  // namespace uvc_reading
