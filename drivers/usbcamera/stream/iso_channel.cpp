/*
 * Keeps two isochronous transfers in flight, feeds their packets to the assembler and finishes
 * reads on a thread of its own. A completed transfer is parsed under lock_, its ended reads go to
 * completedReads_, and a timer sends the slot again; a failed transfer queues a reset instead.
 * channelMutex_ serialises the slow state changes, while lock_ guards the transfer count, the
 * assembler and the completed queue. Prepare must come before Start, and transfers must be drained
 * before their buffers are released.
 */
#include "drivers/usbcamera/stream/iso_channel.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kernel/irql.h"
#include "kernel/workitem.h"

namespace usbcamera {
namespace {

using kernel::NTSTATUS;
using kernel::NT_SUCCESS;
using kernel::usb::Urb;
using kernel::usb::UrbFunction;
using kernel::usb::UsbStatus;

constexpr std::uint32_t kFirstFrameDelay = 10;
constexpr kernel::Duration kPipeRequestLimit = kernel::Seconds(5);
constexpr kernel::Duration kDrainStep = kernel::Milliseconds(100);
constexpr std::uint32_t kResetWorkTag = 0x74655252;  // 'RRet'

}  // namespace

IsoChannel::IsoChannel(kernel::usb::UsbStack& stack, StreamCallbacks& camera)
    : stack_(stack), camera_(camera) {
  assembler_.SetFrameCheck(
      [this](std::span<const std::uint8_t> frame, bool damaged) {
        // The order matters: FrameDue advances the beat, so it must be asked only about frames the
        // camera accepts. Both run inside OnPacket with lock_ held, which is why FrameDue does not
        // take the lock itself.
        return camera_.AcceptFrame(frame, damaged) && FrameDue();
      });
}

// Zero or a negative interval turns pacing off. Clearing the due time lets the next accepted frame
// through at once and starts the beat from it.
void IsoChannel::PaceFrames(kernel::Duration interval) {
  kernel::SpinLockGuard guard(lock_);
  frameInterval_ = std::max(interval, kernel::Duration::zero());
  nextFrameDue_.reset();
}

// With an interval of 100 ms and a frame due at 200, one at 174 is refused (174 + 25 < 200) and
// one at 176 passes, which moves the due time to 300. A frame at 310 instead would start a new
// beat, due at 410.
bool IsoChannel::FrameDue() {
  if (frameInterval_ <= kernel::Duration::zero()) return true;
  const kernel::TimePoint now = kernel::Now();
  // A quarter interval early still counts as on time: the sensor's beat and the agreed one drift.
  if (nextFrameDue_ && now + frameInterval_ / 4 < *nextFrameDue_) return false;
  // The beat goes on from the turn, not from the arrival, so that the rate holds on average; a
  // frame a whole interval late (a stall, a slower sensor) starts it again.
  if (!nextFrameDue_ || now - *nextFrameDue_ >= frameInterval_)
    nextFrameDue_ = now + frameInterval_;
  else
    *nextFrameDue_ += frameInterval_;
  return true;
}

IsoChannel::~IsoChannel() {
  Unprepare();
  // A queued reset captures this channel, so it has to end first. It can take channelMutex_ by
  // now, and returns early because prepared_ is false.
  resetIdle_.Wait();
  // No transfer may still point into this channel.
  while (true) {
    {
      kernel::SpinLockGuard guard(lock_);
      if (inFlight_ == 0) break;
    }
    // DrainTransfers gives up after its limit, so it is repeated until the count is zero.
    DrainTransfers();
  }
}

NTSTATUS IsoChannel::Prepare(kernel::usb::PipeHandle pipe, std::uint16_t maximumPacketSize,
                             std::uint32_t rawFrameLength) {
  kernel::WaitGuard hold(channelMutex_);
  if (rawFrameLength == 0 || maximumPacketSize == 0) return kernel::STATUS_DEVICE_DATA_ERROR;
  if (prepared_) return kernel::STATUS_SUCCESS;
  {
    // A channel whose transfers never came back stays failed.
    kernel::SpinLockGuard guard(lock_);
    if (inFlight_ == 0) failed_ = false;
  }
  if (failed_) return kernel::STATUS_DEVICE_DATA_ERROR;
  pipe_ = pipe;
  packetSize_ = maximumPacketSize;
  rawBufferSize_ = std::max<std::size_t>(rawFrameLength, kMinimumRawBuffer);
  for (int i = 0; i < 2; ++i) {
    // Slots and their DPCs are kept from one Prepare to the next; the buffers are set up anew
    // because the packet size may differ.
    if (!slots_[i]) {
      slots_[i] = std::make_unique<Slot>();
      slots_[i]->resubmitDpc = std::make_unique<kernel::Dpc>([this, i] { OnResubmit(i); });
    }
    slots_[i]->buffer.assign(static_cast<std::size_t>(packetSize_) * kPacketsPerTransfer, 0);
  }
  {
    kernel::SpinLockGuard guard(lock_);
    // Must be cleared before the thread starts, or a thread started after an Unprepare would end
    // at its first wake.
    endThread_ = false;
  }
  completionThread_ = std::make_unique<kernel::SystemThread>();
  const NTSTATUS started = completionThread_->Start([this] { CompletionThread(); });
  if (!NT_SUCCESS(started)) {
    completionThread_.reset();
    return started;
  }
  prepared_ = true;
  return kernel::STATUS_SUCCESS;
}

// Needs a prepared channel; a second Start on a running one succeeds without touching the
// transfers.
NTSTATUS IsoChannel::Start() {
  kernel::WaitGuard hold(channelMutex_);
  if (!prepared_) return kernel::STATUS_INVALID_PARAMETER;
  if (disconnected_) return kernel::STATUS_DEVICE_NOT_CONNECTED;
  if (failed_) return kernel::STATUS_DEVICE_DATA_ERROR;
  if (running_) return kernel::STATUS_SUCCESS;
  if (poweredDown_) {
    // The power-up starts the transfers.
    running_ = true;
    return kernel::STATUS_SUCCESS;
  }
  SendPipeRequest(UrbFunction::ResetPipe);
  const NTSTATUS status = StartTransfers();
  running_ = NT_SUCCESS(status);
  return status;
}

NTSTATUS IsoChannel::StartTransfers() {
  {
    kernel::SpinLockGuard guard(lock_);
    // Has to be set before the two Submit calls, which send nothing while it is false.
    transfersOn_ = true;
  }
  // Each slot covers 32 frames of 1 ms; the second follows the first.
  const std::uint32_t first = stack_.CurrentFrameNumber() + kFirstFrameDelay;
  Submit(0, false, first);
  Submit(1, false, first + kPacketsPerTransfer);
  return kernel::STATUS_SUCCESS;
}

// Builds a fresh request for one slot, and returns false when transfers are off or the slot is
// still in use.
bool IsoChannel::Submit(int index, bool asap, std::uint32_t startFrame) {
  Slot& slot = *slots_[index];
  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::IsochTransfer;
  urb->Pipe = pipe_;
  urb->Buffer = slot.buffer;
  urb->StartAsap = asap;
  urb->StartFrame = startFrame;
  urb->Packets.resize(kPacketsPerTransfer);
  for (int i = 0; i < kPacketsPerTransfer; ++i) {
    // Each packet has a fixed place of full packet size, however little arrives: with 1024-byte
    // packets, packet 3 starts at 3072.
    urb->Packets[i].Offset = static_cast<std::uint32_t>(i) * packetSize_;
    urb->Packets[i].Length = packetSize_;
  }
  urb->Completion = [this, index](Urb& done) { OnTransferComplete(index, done); };
  {
    kernel::SpinLockGuard guard(lock_);
    // A resubmission left over from before a stop never doubles a slot that was started again.
    if (!transfersOn_ || slot.busy) return false;
    // The slot is marked and counted before the request is handed over, because the completion may
    // run inside stack_.Submit. The lock is released first, since the completion takes it too.
    slot.busy = true;
    ++inFlight_;
    slot.urb = urb;
  }
  stack_.Submit(urb);  // a refusal completes the request at once, as an error
  return true;
}

// Decides under lock_ what has to follow, and acts on it after the lock is released. The transfer
// stays counted in inFlight_ until the end, even though its slot is already marked free.
void IsoChannel::OnTransferComplete(int index, Urb& urb) {
  Slot& slot = *slots_[index];
  bool resubmit = false;
  bool reset = false;
  std::int32_t completed = 0;
  {
    kernel::SpinLockGuard guard(lock_);
    slot.busy = false;
    if (!transfersOn_) {
      // Stopping or resetting: nothing more happens with this transfer.
    } else if (!NT_SUCCESS(urb.Status)) {
      // A failed transfer is not sent again here; the reset restarts both slots.
      reset = true;
    } else {
      for (const kernel::usb::IsoPacket& packet : urb.Packets) {
        std::span<const std::uint8_t> bytes;
        // The length is compared with the space left after the offset, so a large offset and
        // length cannot overflow in a sum.
        if (packet.Status == UsbStatus::Success && packet.Length != 0 &&
            packet.Offset <= slot.buffer.size() && packet.Length <= slot.buffer.size() - packet.Offset) {
          bytes = std::span<const std::uint8_t>(slot.buffer).subspan(packet.Offset, packet.Length);
        }
        const bool arrived = packet.Status == UsbStatus::Success;
        // A lost packet is still reported, with no bytes, so the camera can classify the gap.
        assembler_.OnPacket(arrived ? camera_.ProcessUsbPacket(bytes) : camera_.ProcessLostPacket(), bytes);
      }
      for (auto& read : assembler_.TakeCompleted()) {
        completedReads_.push_back(std::move(read));
        ++completed;
      }
      resubmit = true;
    }
  }
  // One unit per ended read, matching the one read the completion thread takes per wake.
  if (completed != 0) completionSemaphore_.Release(completed);
  if (resubmit) slot.resubmit.Set(kResubmitDelay, kernel::Duration{0}, slot.resubmitDpc.get());
  if (reset) RequestReset();
  // Last: once no transfer is in flight a stop may end and the channel go, so nothing here
  // touches the channel after the count is down.
  kernel::SpinLockGuard guard(lock_);
  if (--inFlight_ == 0) drained_.Set();
}

// Submit checks transfersOn_ again, so a timer that fires after a stop sends nothing.
void IsoChannel::OnResubmit(int index) { Submit(index, true, 0); }

// Sends a pipe request and blocks until it is done, so it must be called where waiting is allowed.
// The completion shares ownership of the event, which therefore lives as long as either side needs
// it.
NTSTATUS IsoChannel::SendPipeRequest(UrbFunction function) {
  auto urb = std::make_shared<Urb>();
  urb->Function = function;
  urb->Pipe = pipe_;
  auto done = std::make_shared<kernel::Event>();
  urb->Completion = [done](Urb&) { done->Set(); };
  NTSTATUS status = stack_.Submit(urb);
  if (status == kernel::STATUS_PENDING) {
    if (done->Wait(kPipeRequestLimit) != kernel::STATUS_SUCCESS) {
      stack_.Cancel(*urb);
      // After the cancel it waits without a limit, because the status is final only once the
      // request has completed.
      done->Wait();
    }
    status = urb->Status;
  }
  return status;
}

// Turns transfers off and waits until none is in flight; false means some were still out at the
// time limit. Clearing transfersOn_ comes first, so completions from then on neither parse data
// nor send their slot again.
bool IsoChannel::DrainTransfers() {
  {
    kernel::SpinLockGuard guard(lock_);
    transfersOn_ = false;
  }
  for (auto& slot : slots_) {
    if (slot) slot->resubmit.Cancel();
  }
  const kernel::TimePoint deadline = kernel::CurrentClock().Now() + kDrainLimit;
  while (true) {
    bool idle = false;
    {
      kernel::SpinLockGuard guard(lock_);
      idle = inFlight_ == 0;
    }
    if (idle) {
      // A completion that raced the stop may have armed its resubmission.
      for (auto& slot : slots_) {
        if (slot) slot->resubmit.Cancel();
      }
      return true;
    }
    // The abort is repeated in each round, at most about 100 ms apart while waiting. The count
    // decides when to stop, and drained_ only shortens the wait.
    SendPipeRequest(UrbFunction::AbortPipe);
    const kernel::TimePoint now = kernel::CurrentClock().Now();
    if (now >= deadline) return false;
    drained_.Wait(std::min(kDrainStep, deadline - now));
  }
}

// running_ falls first so that new reads are answered at once, and the waiting reads are cancelled
// after the drain. Reads already in completedReads_ are left to the completion thread.
void IsoChannel::Stop() {
  kernel::WaitGuard hold(channelMutex_);
  if (running_) {
    running_ = false;
    DrainTransfers();
  }
  stoppedByRequest_ = false;
  CancelAllReads();
}

void IsoChannel::Unprepare() {
  kernel::WaitGuard hold(channelMutex_);
  // Stop takes channelMutex_ again on the same thread, so the mutex has to allow nested ownership.
  Stop();
  if (completionThread_) {
    {
      kernel::SpinLockGuard guard(lock_);
      endThread_ = true;
    }
    completionSemaphore_.Release();
    // The wait happens with channelMutex_ held, so a read's callback must not call methods that
    // take this mutex, such as Stop or Start. The flag is set before the release, so the thread
    // sees it on waking.
    completionThread_->WaitForEnd();
    completionThread_.reset();
  }
  bool idle = false;
  {
    kernel::SpinLockGuard guard(lock_);
    idle = inFlight_ == 0;
  }
  // Buffers that a transfer may still fill are kept until the channel goes.
  if (idle) {
    for (auto& slot : slots_) {
      if (slot) slot->buffer = {};
    }
  }
  prepared_ = false;
}

NTSTATUS IsoChannel::QueueRead(std::shared_ptr<StreamRead> read) {
  if (disconnected_) {
    FinishRead(read, kernel::STATUS_CANCELLED, 0);
    return kernel::STATUS_CANCELLED;
  }
  if (failed_) {
    FinishRead(read, kernel::STATUS_DEVICE_DATA_ERROR, 0);
    return kernel::STATUS_DEVICE_DATA_ERROR;
  }
  try {
    // The buffer is allocated before lock_ is taken, to keep the allocation out of the spin lock.
    read->raw.assign(rawBufferSize_ == 0 ? kMinimumRawBuffer : rawBufferSize_, 0);
  } catch (const std::bad_alloc&) {
    return kernel::STATUS_INSUFFICIENT_RESOURCES;
  }
  bool queued = false;
  {
    kernel::SpinLockGuard guard(lock_);
    // While the pipe is stopped by request or powered down the stream still runs and its reads
    // wait.
    if (running_ && (transfersOn_ || stoppedByRequest_ || poweredDown_)) {
      assembler_.QueueRead(read);
      queued = true;
    }
  }
  if (!queued) {
    // A stopped stream answers at once, without data.
    FinishRead(read, kernel::STATUS_SUCCESS, 0);
    return kernel::STATUS_SUCCESS;
  }
  return kernel::STATUS_PENDING;
}

// A transfer completion moves a read from the assembler to completedReads_ within one hold of
// lock_, so the read is either removed here or flagged for the thread. A flag set after the thread
// has checked it comes too late, and the read still succeeds.
void IsoChannel::CancelRead(const std::shared_ptr<StreamRead>& read) {
  bool removed = false;
  {
    kernel::SpinLockGuard guard(lock_);
    removed = assembler_.Remove(*read);
    if (!removed) read->cancelled = true;  // the completion thread finishes it
  }
  if (removed) FinishRead(read, kernel::STATUS_CANCELLED, 0);
}

void IsoChannel::CancelAllReads(NTSTATUS status) {
  std::vector<std::shared_ptr<StreamRead>> reads;
  {
    kernel::SpinLockGuard guard(lock_);
    reads = assembler_.TakeAll();
  }
  // Callbacks run outside lock_, because they may queue a new read, which takes it.
  for (auto& read : reads) FinishRead(read, status, 0);
}

void IsoChannel::FinishRead(const std::shared_ptr<StreamRead>& read, NTSTATUS status,
                            std::size_t bytes) {
  read->raw = {};
  // Clearing the callback before calling it means a second finish of the same read does nothing.
  auto complete = std::exchange(read->complete, nullptr);
  if (complete) complete(status, bytes);
}

// Each wake handles at most one read, in the order the frames ended. Once endThread_ is set, the
// whole remaining queue is finished as cancelled and the thread ends.
void IsoChannel::CompletionThread() {
  kernel::SystemThread::SetCurrentPriority(16);
  while (true) {
    completionSemaphore_.Wait();
    std::shared_ptr<StreamRead> read;
    std::deque<std::shared_ptr<StreamRead>> leftover;
    {
      kernel::SpinLockGuard guard(lock_);
      if (endThread_) {
        leftover.swap(completedReads_);
      } else if (!completedReads_.empty()) {
        read = std::move(completedReads_.front());
        completedReads_.pop_front();
      }
    }
    if (!leftover.empty() || !read) {
      bool end = false;
      {
        kernel::SpinLockGuard guard(lock_);
        end = endThread_;
      }
      for (auto& r : leftover) FinishRead(r, kernel::STATUS_CANCELLED, 0);
      if (end) return;
      continue;
    }
    bool cancelled = false;
    {
      kernel::SpinLockGuard guard(lock_);
      cancelled = read->cancelled;
    }
    if (cancelled) {
      FinishRead(read, kernel::STATUS_CANCELLED, 0);
      continue;
    }
    // The picture is made without lock_, so packets keep arriving meanwhile. The assembler has let
    // go of this read, so its raw bytes no longer change.
    const std::size_t bytes = camera_.ProcessRawFrame(read->frameBuffer, read->raw, read->bytes);
    ++framesCompleted_;
    FinishRead(read, kernel::STATUS_SUCCESS, bytes);
  }
}

NTSTATUS IsoChannel::SetPipeState(bool stopped) {
  if (stoppedByRequest_.load() == stopped) return kernel::STATUS_INVALID_PARAMETER;
  // Changing the pipe state waits on a mutex and on transfers, which is allowed only at passive
  // level. From a higher level a work item does it, and the caller gets STATUS_PENDING, not the
  // result.
  if (kernel::CurrentIrql() == kernel::Irql::Passive) return ChangePipeState(stopped);
  const NTSTATUS queued =
      kernel::QueueWork([this, stopped] { ChangePipeState(stopped); }, kResetWorkTag);
  return NT_SUCCESS(queued) ? kernel::STATUS_PENDING : queued;
}

NTSTATUS IsoChannel::ChangePipeState(bool stopped) {
  kernel::WaitGuard hold(channelMutex_);
  // Checked again under the mutex, since another change may have run before the work item did.
  if (stoppedByRequest_.load() == stopped) return kernel::STATUS_INVALID_PARAMETER;
  if (stopped) {
    // Set before the drain, so that QueueRead keeps accepting reads while transfersOn_ is false.
    stoppedByRequest_ = true;
    if (running_) {
      DrainTransfers();
      kernel::SpinLockGuard guard(lock_);
      // The partial frame is given up, but its read stays first in line for the restart.
      assembler_.RequeueReadInProgress();
    }
    return kernel::STATUS_SUCCESS;
  }
  stoppedByRequest_ = false;
  // With the power down, clearing the flag is enough: PowerUp then restarts the pipe.
  if (!running_ || disconnected_ || poweredDown_) return kernel::STATUS_SUCCESS;
  return RestartPipe();
}

// The port and the pipe are made ready and the camera's two hooks run before the first transfer. A
// failed port query only skips the enabling.
NTSTATUS IsoChannel::RestartPipe() {
  kernel::usb::PortStatus port;
  if (NT_SUCCESS(stack_.GetPortStatus(port)) && !port.Enabled) stack_.EnablePort();
  SendPipeRequest(UrbFunction::ResetPipe);
  camera_.BeforePipeRestart();
  camera_.AfterPipeRestart();
  return StartTransfers();
}

// running_ is left as it is, so PowerUp can tell that the stream has to resume. A repeated call
// does nothing.
void IsoChannel::PowerDown() {
  kernel::WaitGuard hold(channelMutex_);
  if (poweredDown_.exchange(true)) return;
  if (running_ && !stoppedByRequest_) {
    DrainTransfers();
    kernel::SpinLockGuard guard(lock_);
    assembler_.RequeueReadInProgress();
  }
}

void IsoChannel::PowerUp() {
  kernel::WaitGuard hold(channelMutex_);
  if (!poweredDown_.exchange(false)) return;
  // A pipe stopped by request stays stopped here; SetPipeState(false) restarts it later.
  if (!running_ || disconnected_ || failed_ || stoppedByRequest_) return;
  RestartPipe();
}

void IsoChannel::RequestReset() {
  if (resetRunning_.exchange(true)) return;  // one reset at a time; a second request is ignored
  // Reset before the work is queued; done afterwards, it could wipe out the signal of work that
  // had already finished and leave the destructor waiting.
  resetIdle_.Reset();
  const NTSTATUS queued = kernel::QueueWork(
      [this] {
        RunReset();
        resetRunning_ = false;
        resetIdle_.Set();
      },
      kResetWorkTag);
  if (!NT_SUCCESS(queued)) {
    // Undone so that a later transfer error can ask for a reset again.
    resetRunning_ = false;
    resetIdle_.Set();
  }
}

void IsoChannel::MarkDisconnected() {
  // Set first, so that reads arriving during the drain are refused. The camera hears of it after
  // the waiting reads are finished.
  disconnected_ = true;
  running_ = false;
  DrainTransfers();
  CancelAllReads();
  camera_.ReportDisconnected();
}

void IsoChannel::RunReset() {
  kernel::WaitGuard hold(channelMutex_);
  // The channel may have been unprepared while this work was waiting to run.
  if (!prepared_) return;
  if (disconnected_) {
    camera_.ReportDisconnected();
    return;
  }
  kernel::usb::PortStatus port;
  if (!NT_SUCCESS(stack_.GetPortStatus(port))) {
    if (++portFailures_ >= kPortFailuresForDisconnect) MarkDisconnected();
    return;
  }
  if (!port.Connected) {
    MarkDisconnected();
    return;
  }
  if (!port.Enabled) stack_.EnablePort();
  const bool wasRunning = running_;
  if (!DrainTransfers()) {
    // The pipe did not come to rest: the stream cannot go on. Its reads fail from now on, so a
    // capture program sees an error instead of endless empty frames.
    failed_ = true;
    running_ = false;
    CancelAllReads(kernel::STATUS_DEVICE_DATA_ERROR);
    return;
  }
  SendPipeRequest(UrbFunction::ResetPipe);
  // A stream stopped by request or powered down gets only the pipe reset; its transfers start with
  // the later resume.
  if (wasRunning && !stoppedByRequest_ && !poweredDown_) {
    camera_.BeforePipeRestart();
    camera_.AfterPipeRestart();
    StartTransfers();
  }
  ++resetsDone_;
}

}  // namespace usbcamera
