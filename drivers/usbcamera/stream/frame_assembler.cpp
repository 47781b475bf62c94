/*
 * Moves each read from the pending queue to the read in progress and then to the completed list,
 * driven by the packets that start frames. A frame ends only when the next one starts, so its read
 * completes one packet late. Reads are held in one of these three places at a time, and the caller
 * must serialise all calls.
 */
#include "drivers/usbcamera/stream/frame_assembler.h"

#include <algorithm>
#include <cstring>

namespace usbcamera {
namespace {

void Append(StreamRead& read, std::span<const std::uint8_t> payload) {
  // A payload that does not fit is dropped; the frame then fails validation downstream.
  if (payload.size() > read.raw.size() - read.bytes) return;
  std::memcpy(read.raw.data() + read.bytes, payload.data(), payload.size());
  read.bytes += payload.size();
  ++read.packets;
}

}  // namespace

void FrameAssembler::OnPacket(const PacketClass& packet, std::span<const std::uint8_t> bytes) {
  // Offset and length are cut to the bytes that arrived: offset 12 and length 1000 in a 500-byte
  // packet leave 488 bytes.
  const std::size_t offset = std::min(packet.payloadOffset, bytes.size());
  const std::size_t length = std::min(packet.payloadLength, bytes.size() - offset);
  const std::span<const std::uint8_t> payload =
      length == 0 ? std::span<const std::uint8_t>() : bytes.subspan(offset, length);
  if (packet.startsFrame) {
    if (inProgress_) {
      const std::span<const std::uint8_t> frame(inProgress_->raw.data(), inProgress_->bytes);
      if (!check_ || check_(frame, inProgress_->damaged)) {
        completed_.push_back(std::move(inProgress_));
      } else {
        // The refused read goes to the head of the queue and is taken again below, so it collects
        // the new frame from byte 0.
        RequeueReadInProgress();
      }
    }
    inProgress_.reset();
    if (pending_.empty()) return;  // frames are lost until a read is queued
    inProgress_ = std::move(pending_.front());
    pending_.pop_front();
    inProgress_->bytes = 0;
    inProgress_->packets = 0;
    inProgress_->damaged = packet.damaged;
    Append(*inProgress_, payload);
    return;
  }
  // Packets that arrive before the first frame start, or while no read was available at one, are
  // ignored.
  if (!inProgress_) return;
  if (packet.damaged) inProgress_->damaged = true;
  if (!payload.empty()) Append(*inProgress_, payload);
}

std::vector<std::shared_ptr<StreamRead>> FrameAssembler::TakeCompleted() {
  std::vector<std::shared_ptr<StreamRead>> completed;
  completed.swap(completed_);
  return completed;
}

std::vector<std::shared_ptr<StreamRead>> FrameAssembler::TakeAll() {
  // Reads that ended but were not yet collected come out first, ahead of the one in progress.
  std::vector<std::shared_ptr<StreamRead>> all = TakeCompleted();
  if (inProgress_) all.push_back(std::move(inProgress_));
  inProgress_.reset();
  for (auto& read : pending_) all.push_back(std::move(read));
  pending_.clear();
  return all;
}

void FrameAssembler::RequeueReadInProgress() {
  if (!inProgress_) return;
  inProgress_->bytes = 0;
  inProgress_->packets = 0;
  inProgress_->damaged = false;
  pending_.push_front(std::move(inProgress_));
  inProgress_.reset();
}

// Compares by address and does not search the completed list, so false can also mean that the
// read's frame has already ended.
bool FrameAssembler::Remove(const StreamRead& read) {
  if (inProgress_.get() == &read) {
    inProgress_.reset();
    return true;
  }
  const auto it = std::find_if(pending_.begin(), pending_.end(),
                               [&](const auto& p) { return p.get() == &read; });
  if (it == pending_.end()) return false;
  pending_.erase(it);
  return true;
}

}  // namespace usbcamera
