/*
 * Turns stream request blocks into work on the isochronous channel and the camera callbacks. Open
 * reserves bandwidth, prepares the channel and starts capture; a Run request then starts the
 * channel. Reads are queued on it and come back through CompleteRead, which stamps and counts
 * frames before completing the request. controlMutex_ serialises open, close and control requests,
 * while the spin lock guards the clock, the counters and the map of pending reads, which the
 * completion path shares.
 */
#include "drivers/usbcamera/stream/video_stream.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace usbcamera {
namespace {

using kernel::NTSTATUS;
using kernel::NT_SUCCESS;
using kernel::stream::CompleteStreamRequest;
using kernel::stream::KsState;
using kernel::stream::SrbCommand;
using kernel::stream::StreamRequestBlock;

// Answers a property request with `value` when its data buffer has room for it.
template <typename Value>
NTSTATUS AnswerProperty(StreamRequestBlock& srb, const Value& value) {
  const std::span<std::uint8_t> data = srb.Property->Data;
  // The size is checked before anything is written, so a refused buffer keeps its contents and the
  // transferred count is not touched.
  if (data.size() < sizeof value) return kernel::STATUS_BUFFER_TOO_SMALL;
  std::memcpy(data.data(), &value, sizeof value);
  srb.ActualBytesTransferred = sizeof value;
  return kernel::STATUS_SUCCESS;
}

// Rounds a raw frame length up to whole packets of the video pipe.
std::uint32_t WholePackets(std::uint32_t length, std::uint16_t packet) {
  // A packet size of zero would divide by zero below.
  if (packet == 0) return length;
  // The sum is taken in 64 bits so that it cannot wrap. With 300-byte packets, 1000 becomes 1299 /
  // 300 * 300 = 1200, while 900 stays 900.
  return static_cast<std::uint32_t>((std::uint64_t{length} + packet - 1) / packet * packet);
}

}  // namespace

VideoStream::VideoStream(UsbCameraDevice& device, kernel::usb::UsbStack& lower,
                         CameraCallbacks& camera, StreamCallbacks& frames)
    : device_(device), camera_(camera), channel_(lower, frames) {}

// Close does nothing on a stream that is not open, so an earlier explicit Close is fine.
VideoStream::~VideoStream() { Close(); }

// Each failure after the bandwidth call gives the bandwidth back and leaves open_ false, so Open
// can be tried again.
NTSTATUS VideoStream::Open(std::span<const std::uint8_t> format) {
  kernel::WaitGuard hold(controlMutex_);
  if (open_) return kernel::STATUS_INVALID_PARAMETER;
  // A longer block is accepted, and only the leading header is kept.
  if (format.size() < sizeof format_) return kernel::STATUS_INVALID_PARAMETER;
  std::memcpy(&format_, format.data(), sizeof format_);
  // CompleteRead divides by this interval, so zero must not get past here.
  if (format_.VideoInfoHeader.AvgTimePerFrame <= 0) return kernel::STATUS_INVALID_PARAMETER;

  std::uint32_t rawFrameLength = 0;
  NTSTATUS status = camera_.AllocateBandwidth(format, rawFrameLength);
  if (!NT_SUCCESS(status)) {
    // What the camera did reserve (sensor power, alternate setting) is given back. The camera's
    // reason is not passed on: a stream that cannot be prepared fails its open with
    // STATUS_INVALID_PARAMETER, the framework's one answer to a failed open, which both
    // families' stream requests are answered with.
    camera_.FreeBandwidth();
    return kernel::STATUS_INVALID_PARAMETER;
  }
  // The pipes are read after AllocateBandwidth because the camera may select another alternate
  // setting there, which can change the packet size.
  const PipeRoles& roles = device_.Roles();
  const auto& pipes = device_.Pipes();
  if (roles.videoPipe < 0 || static_cast<std::size_t>(roles.videoPipe) >= pipes.size()) {
    camera_.FreeBandwidth();
    return kernel::STATUS_INVALID_PARAMETER;
  }
  const PipeEntry& video = pipes[static_cast<std::size_t>(roles.videoPipe)];
  // An interval of 666,667 units of 100 ns paces the channel to 15 frames a second.
  channel_.PaceFrames(kernel::Duration(format_.VideoInfoHeader.AvgTimePerFrame));
  status = channel_.Prepare(video.handle, video.maximumPacketSize,
                            WholePackets(rawFrameLength, video.maximumPacketSize));
  // Capture starts only on a prepared channel. A failure of either step takes the same way out
  // below.
  if (NT_SUCCESS(status)) status = camera_.StartCapture();
  if (!NT_SUCCESS(status)) {
    channel_.Unprepare();
    camera_.FreeBandwidth();
    return kernel::STATUS_INVALID_PARAMETER;
  }
  prepared_ = true;
  open_ = true;
  state_ = KsState::Stop;
  ResetFrameCounters();
  // The channel is attached last, so the device does not get one that is only partly set up.
  device_.AttachChannel(&channel_);
  return kernel::STATUS_SUCCESS;
}

void VideoStream::Close() {
  kernel::WaitGuard hold(controlMutex_);
  if (!open_) return;
  // A power change under way ends before the channel stops; none reaches it after.
  device_.AttachChannel(nullptr);
  // Reads that end during the close go through CompleteRead, which takes lock_ and not
  // controlMutex_, so holding the mutex here does not block them.
  channel_.Stop();
  if (prepared_) {
    channel_.Unprepare();
    camera_.StopCapture();
    camera_.FreeBandwidth();
    prepared_ = false;
  }
  state_ = KsState::Stop;
  open_ = false;
}

void VideoStream::ResetFrameCounters() {
  kernel::SpinLockGuard guard(lock_);
  framesDelivered_ = 0;
  pictureNumber_ = 0;
  dropCount_ = 0;
  // With -1 the first frame keeps its clock time as it is, even when that is 0.
  lastTime_ = -1;
}

// The caller holds controlMutex_. A failed start returns early, so state_ keeps its previous
// value.
NTSTATUS VideoStream::SetState(KsState state) {
  switch (state) {
    case KsState::Stop:
      // Bandwidth and the prepared channel are kept, so a later Run can start again without a new
      // Open.
      channel_.Stop();
      break;
    case KsState::Acquire:
      // Nothing starts yet, but a state other than Stop means that reads are now queued instead of
      // being answered empty.
      break;
    case KsState::Pause:
      // The channel is not stopped here. After Run, Pause and Run again it is still running, and
      // only the counts begin anew.
      ResetFrameCounters();
      break;
    case KsState::Run:
      if (!channel_.Running()) {
        const NTSTATUS status = channel_.Start();
        if (!NT_SUCCESS(status)) return status;
      }
      break;
  }
  state_ = state;
  return kernel::STATUS_SUCCESS;
}

NTSTATUS VideoStream::StreamProperty(StreamRequestBlock& srb) {
  if (srb.Property == nullptr) return kernel::STATUS_INVALID_PARAMETER;
  kernel::stream::PropertyRequest& property = *srb.Property;
  const std::uint32_t frameSize = format_.VideoInfoHeader.bmiHeader.biSizeImage;
  if (property.Set == kernel::ks::KSPROPSETID_Connection &&
      property.Id == KSPROPERTY_CONNECTION_ALLOCATORFRAMING) {
    kernel::ks::KsAllocatorFraming framing{};
    framing.OptionsFlags = kAllocatorRequirements;
    framing.PoolType = kPagedPool;
    framing.Frames = kVideoStreamFrames;
    framing.FrameSize = frameSize;
    return AnswerProperty(srb, framing);
  }
  if (property.Set == kernel::ks::PROPSETID_VIDCAP_DROPPEDFRAMES &&
      property.Id == KSPROPERTY_DROPPEDFRAMES_CURRENT) {
    kernel::ks::KsDroppedFrames dropped{};
    dropped.Property = {property.Set, property.Id, property.Flags};
    {
      // One hold of the lock keeps the two numbers from the same frame; it ends before the answer
      // is copied out.
      kernel::SpinLockGuard guard(lock_);
      dropped.PictureNumber = pictureNumber_;
      dropped.DropCount = dropCount_;
    }
    dropped.AverageFrameSize = frameSize;
    return AnswerProperty(srb, dropped);
  }
  return kernel::STATUS_NOT_IMPLEMENTED;
}

void VideoStream::ReceiveControlPacket(StreamRequestBlock& srb) {
  controlMutex_.Wait();
  NTSTATUS status = kernel::STATUS_NOT_IMPLEMENTED;
  switch (srb.Command) {
    case SrbCommand::GetStreamState:
      srb.State = state_;
      srb.ActualBytesTransferred = sizeof(KsState);
      // The state is filled in either way. The special status tells the caller that a paused
      // capture stream has no data ready.
      status = state_ == KsState::Pause ? kernel::STATUS_NO_DATA_DETECTED : kernel::STATUS_SUCCESS;
      break;
    case SrbCommand::SetStreamState:
      status = SetState(srb.State);
      break;
    case SrbCommand::GetStreamProperty:
      status = StreamProperty(srb);
      break;
    case SrbCommand::IndicateMasterClock: {
      // CompleteRead uses the clock from the completion path, so the pointer changes under the
      // spin lock. A null clock leaves later frames without time stamps.
      kernel::SpinLockGuard guard(lock_);
      clock_ = srb.Clock;
      status = kernel::STATUS_SUCCESS;
      break;
    }
    default:
      break;
  }
  // The mutex is released before completion, so the completion routine can send another control
  // request without waiting on this one.
  controlMutex_.Release();
  CompleteStreamRequest(srb, status);
}

void VideoStream::RequestTimedOut(StreamRequestBlock& srb) {
  // Other commands, and reads on a channel that is not running, keep their expired counter.
  if (srb.Command != SrbCommand::Read || !channel_.Running()) return;
  channel_.RequestReset();
  srb.TimeoutCounter = srb.TimeoutOriginal;
}

void VideoStream::ReceiveDataPacket(StreamRequestBlock& srb) {
  if (srb.Command != SrbCommand::Read) {
    CompleteStreamRequest(srb, kernel::STATUS_NOT_IMPLEMENTED);
    return;
  }
  srb.ActualBytesTransferred = 0;
  if (srb.Buffers.empty() || srb.Buffers[0] == nullptr) {
    CompleteStreamRequest(srb, kernel::STATUS_INVALID_PARAMETER);
    return;
  }
  kernel::stream::StreamHeader& header = *srb.Buffers[0];
  // Cleared before the checks that follow, so a read refused by them reports an empty buffer.
  header.DataUsed = 0;
  if (state_ == KsState::Stop) {
    CompleteStreamRequest(srb, kernel::STATUS_SUCCESS);
    return;
  }
  if (device_.Removed() || channel_.Disconnected()) {
    CompleteStreamRequest(srb, kernel::STATUS_CANCELLED);
    return;
  }
  // The buffer must hold a whole image of the agreed format; one byte less is refused.
  if (header.Data == nullptr || header.FrameExtent < format_.VideoInfoHeader.bmiHeader.biSizeImage) {
    CompleteStreamRequest(srb, kernel::STATUS_INSUFFICIENT_RESOURCES);
    return;
  }
  auto read = std::make_shared<StreamRead>();
  read->frameBuffer = std::span<std::uint8_t>(header.Data, header.FrameExtent);
  // The callback keeps a reference to the request, so the block must stay alive until it is
  // completed.
  read->complete = [this, &srb](NTSTATUS status, std::size_t bytes) { CompleteRead(srb, status, bytes); };
  {
    kernel::SpinLockGuard guard(lock_);
    // The entry goes in before the read is queued, because completion may come at once on another
    // thread. Added afterwards, it could outlive its request.
    reads_[&srb] = read;
  }
  const NTSTATUS status = channel_.QueueRead(read);
  // Here the request is completed directly, after its map entry is removed so that a later cancel
  // cannot find it.
  if (status == kernel::STATUS_INSUFFICIENT_RESOURCES) {
    {
      kernel::SpinLockGuard guard(lock_);
      reads_.erase(&srb);
    }
    CompleteStreamRequest(srb, status);
  }
}

void VideoStream::CompleteRead(StreamRequestBlock& srb, NTSTATUS status, std::size_t bytes) {
  kernel::stream::StreamHeader& header = *srb.Buffers[0];
  header.DataUsed = static_cast<std::uint32_t>(bytes);
  srb.ActualBytesTransferred = static_cast<std::uint32_t>(bytes);
  const std::int64_t frameTime = format_.VideoInfoHeader.AvgTimePerFrame;
  {
    kernel::SpinLockGuard guard(lock_);
    reads_.erase(&srb);
    std::int64_t now = 0;
    if (NT_SUCCESS(status) && clock_ != nullptr && NT_SUCCESS(kernel::stream::QueryMasterClock(clock_, now))) {
      // Keeps stamps strictly increasing. With a frame time of 999,999, a second reading of
      // 2,999,997 becomes 3,999,996, and the picture number goes from 3 to 4.
      if (lastTime_ >= 0 && now <= lastTime_) now = lastTime_ + frameTime;
      lastTime_ = now;
      ++framesDelivered_;
      pictureNumber_ = now / frameTime;
      // Picture 5 with 3 frames delivered means 2 dropped. A first frame at time 0 would give 0 -
      // 1, which is held at 0.
      dropCount_ = std::max<std::int64_t>(0, pictureNumber_ - framesDelivered_);
      header.PresentationTime = {now, 1, 1};
      header.Duration = frameTime;
      header.OptionsFlags |= kernel::ks::KSSTREAM_HEADER_OPTIONSF_TIMEVALID |
                             kernel::ks::KSSTREAM_HEADER_OPTIONSF_DURATIONVALID;
    } else {
      header.PresentationTime.Time = 0;
      header.Duration = 0;
      // The flags are cleared explicitly because the header may still carry them from an earlier
      // use.
      header.OptionsFlags &= ~(kernel::ks::KSSTREAM_HEADER_OPTIONSF_TIMEVALID |
                               kernel::ks::KSSTREAM_HEADER_OPTIONSF_DURATIONVALID);
      if (NT_SUCCESS(status)) ++framesDelivered_;
    }
    header.FrameInfo = {};
    header.FrameInfo.ExtendedHeaderSize = sizeof(kernel::ks::KsFrameInfo);
    header.FrameInfo.PictureNumber = pictureNumber_;
    header.FrameInfo.DropCount = dropCount_;
  }
  // Completed outside the lock, since the completion routine may submit the next read, which takes
  // lock_ again.
  CompleteStreamRequest(srb, status);
}

void VideoStream::CancelPacket(StreamRequestBlock& srb) {
  std::shared_ptr<StreamRead> read;
  {
    kernel::SpinLockGuard guard(lock_);
    const auto found = reads_.find(&srb);
    // The shared pointer keeps the read alive once the lock is dropped. Cancelling happens outside
    // the lock because CompleteRead takes it; a read that has already completed is not found and
    // nothing is done.
    if (found != reads_.end()) read = found->second;
  }
  if (read) channel_.CancelRead(read);
}

}  // namespace usbcamera
