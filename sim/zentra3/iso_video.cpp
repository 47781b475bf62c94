/*
 * Cuts frames into packets as NextPacket is polled. TakeFrame fetches a frame when none is in
 * progress; sending_ then stays set across its packets while offset_ marks how much has gone out.
 */
#include "sim/zentra3/iso_video.h"

#include <algorithm>

namespace sim::zentra3 {

bool IsoVideo::TakeFrame() {
  if (queue_.empty() && provider_) {
    if (auto frame = provider_()) queue_.push_back(std::move(*frame));
  }
  if (queue_.empty()) return false;
  current_ = std::move(queue_.front());
  queue_.pop_front();
  offset_ = 0;
  if (spoilFrames_ > 0 && !current_.empty()) {
    --spoilFrames_;
    current_.back() = 0x00;
  }
  sending_ = !current_.empty();
  return sending_;
}

IsoPacket IsoVideo::NextPacket(std::uint16_t packetSize, bool streaming) {
  IsoPacket packet;
  if (packetSize >= 2 && streaming && (sending_ || TakeFrame())) {
    const std::size_t chunk = std::min<std::size_t>(packetSize - 1u, current_.size() - offset_);
    packet.bytes.reserve(chunk + 1);
    packet.bytes.push_back(kHeaderByte);
    packet.bytes.insert(packet.bytes.end(), current_.begin() + static_cast<std::ptrdiff_t>(offset_),
                        current_.begin() + static_cast<std::ptrdiff_t>(offset_ + chunk));
    offset_ += chunk;
    if (offset_ == current_.size()) {
      sending_ = false;
      ++framesSent_;
    }
  }
  // Loss comes after the offset has moved, so the lost bytes are missing from the frame and not
  // sent again. Empty packets use up the count too.
  if (losePackets_ > 0) {
    --losePackets_;
    packet.lost = true;
    packet.bytes.clear();
  }
  return packet;
}

}  // namespace sim::zentra3
