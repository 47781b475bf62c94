#pragma once
// The video stream's channel: two isochronous transfers of 32 packets kept on the video pipe,
// frames assembled from their packets into the pending reads, a completion thread that runs the
// camera's raw-frame routine for each completed read, and the pipe reset after a transfer
// error.
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "drivers/usbcamera/device/usb_camera_device.h"
#include "drivers/usbcamera/stream/frame_assembler.h"
#include "drivers/usbcamera/stream/stream_callbacks.h"
#include "kernel/clock.h"
#include "kernel/sync.h"
#include "kernel/thread.h"
#include "kernel/timer.h"
#include "kernel/usb.h"

namespace usbcamera {

constexpr int kPacketsPerTransfer = 32;
// Raw buffers are at least this large so that one allocation size serves every format.
constexpr std::size_t kMinimumRawBuffer = 921'600;
// A slot is resubmitted this long after it completed.
constexpr kernel::Duration kResubmitDelay = kernel::Milliseconds(2);
// The longest a stop or a reset waits for the pipe's transfers to end.
constexpr kernel::Duration kDrainLimit = kernel::Seconds(8);
// Port status failures after which the camera counts as disconnected.
constexpr int kPortFailuresForDisconnect = 5;

class IsoChannel final : public ChannelPower {
 public:
  IsoChannel(kernel::usb::UsbStack& stack, StreamCallbacks& camera);
  ~IsoChannel() override;
  IsoChannel(const IsoChannel&) = delete;
  IsoChannel& operator=(const IsoChannel&) = delete;

  // Prepares the channel for the video pipe: the raw frame length the camera reported (0 is
  // STATUS_DEVICE_DATA_ERROR), the transfer buffers, the completion thread.
  kernel::NTSTATUS Prepare(kernel::usb::PipeHandle pipe, std::uint16_t maximumPacketSize,
                           std::uint32_t rawFrameLength);
  // The frame interval the stream's format agreed on (zero: every frame). A sensor that runs
  // faster than that has the frames that come before their turn dropped, so that the reads
  // complete at the agreed rate, as the presentation times and a recording's rate claim.
  void PaceFrames(kernel::Duration interval);
  // Run: resets the pipe and submits both transfers, the first 10 frames from now.
  kernel::NTSTATUS Start();
  // Stops the pipe and waits until every transfer has ended; pending reads and the read in
  // progress complete with STATUS_CANCELLED. Only then may the transfer buffers go.
  void Stop();
  // Ends the completion thread (queued reads complete with STATUS_CANCELLED) and frees the
  // transfer buffers.
  void Unprepare();

  // A read of the capture pin: completes at once with no data while the channel does not
  // run, with STATUS_CANCELLED once the camera is disconnected, with STATUS_DEVICE_DATA_ERROR
  // once the stream failed; otherwise it waits for the next frame that starts after it was
  // queued.
  kernel::NTSTATUS QueueRead(std::shared_ptr<StreamRead> read);
  // Cancels a read that has not completed yet (STATUS_CANCELLED).
  void CancelRead(const std::shared_ptr<StreamRead>& read);

  // The camera interface's pipe state: true stops the pipe by request (pending reads are kept,
  // the read in progress goes back to their head), false restarts it (port enabled when
  // needed, pipe reset, capture restarted). Asking for the state already held gives
  // STATUS_INVALID_PARAMETER; at dispatch level the change goes to a work item and the answer
  // is STATUS_PENDING.
  kernel::NTSTATUS SetPipeState(bool stopped);
  bool PipeStoppedByRequest() const { return stoppedByRequest_.load(); }

  // Asks for a pipe reset (transfer error, read time-out); at most one runs at a time. A reset
  // whose pipe does not come to rest within the drain limit fails the stream.
  void RequestReset();

  // ChannelPower: the device's D0 -> D3 and D3 -> D0. While powered down nothing, not even a
  // reset, switches the transfers on.
  void PowerDown() override;
  void PowerUp() override;

  bool Running() const { return running_.load(); }
  bool Disconnected() const { return disconnected_.load(); }
  bool Failed() const { return failed_.load(); }
  int ResetsDone() const { return resetsDone_.load(); }
  std::uint32_t FramesCompleted() const { return framesCompleted_.load(); }

 private:
  struct Slot {
    std::vector<std::uint8_t> buffer;
    std::shared_ptr<kernel::usb::Urb> urb;
    bool busy = false;  // lock_: a transfer of the slot is submitted and not yet processed
    std::unique_ptr<kernel::Dpc> resubmitDpc;
    // Destroyed before its DPC: the destructor waits for a resubmission still running.
    kernel::Timer resubmit;
  };

  // Submits a slot unless the transfers have been turned off; false when they were.
  bool Submit(int slot, bool asap, std::uint32_t startFrame);
  void MarkDisconnected();
  void OnTransferComplete(int slot, kernel::usb::Urb& urb);
  void OnResubmit(int slot);
  kernel::NTSTATUS StartTransfers();
  // Aborts the pipe and waits (bounded) until no transfer is outstanding and none is about to
  // be submitted; false when the limit passed.
  bool DrainTransfers();
  kernel::NTSTATUS SendPipeRequest(kernel::usb::UrbFunction function);
  void CompletionThread();
  void RunReset();
  kernel::NTSTATUS ChangePipeState(bool stopped);
  // Resets the pipe and starts the capture and the transfers again (channelMutex_ held).
  kernel::NTSTATUS RestartPipe();
  void CancelAllReads(kernel::NTSTATUS status = kernel::STATUS_CANCELLED);
  // Whether a whole frame arriving now is on time for the agreed interval (lock_ held).
  bool FrameDue();
  void FinishRead(const std::shared_ptr<StreamRead>& read, kernel::NTSTATUS status, std::size_t bytes);

  kernel::usb::UsbStack& stack_;
  StreamCallbacks& camera_;

  kernel::SpinLock lock_;
  // Fields below to the next blank line: lock_.
  FrameAssembler assembler_;
  std::deque<std::shared_ptr<StreamRead>> completedReads_;
  int inFlight_ = 0;         // transfers submitted and not yet completed
  bool transfersOn_ = false; // completions may resubmit
  bool endThread_ = false;
  kernel::Duration frameInterval_{0};
  std::optional<kernel::TimePoint> nextFrameDue_;  // empty: the next frame is taken and starts the beat

  // Set by Prepare and Unprepare, which the framework serialises with Start, Stop and resets.
  kernel::usb::PipeHandle pipe_ = kernel::usb::kNoPipe;
  std::uint16_t packetSize_ = 0;
  std::size_t rawBufferSize_ = 0;
  std::array<std::unique_ptr<Slot>, 2> slots_;
  bool prepared_ = false;

  kernel::Semaphore completionSemaphore_{0, 0x7FFFFFFF};
  // Pulsed when the last outstanding transfer ends; waiters re-check inFlight_ under lock_.
  kernel::Event drained_{kernel::EventType::Synchronization, false};
  std::unique_ptr<kernel::SystemThread> completionThread_;
  kernel::Event resetIdle_{kernel::EventType::Notification, true};
  kernel::Mutex channelMutex_;  // serialises Start, Stop, Prepare, Unprepare and resets
  std::atomic<bool> running_{false};
  std::atomic<bool> resetRunning_{false};
  std::atomic<bool> stoppedByRequest_{false};
  std::atomic<bool> disconnected_{false};
  std::atomic<bool> poweredDown_{false};
  std::atomic<bool> failed_{false};
  std::atomic<int> portFailures_{0};
  std::atomic<int> resetsDone_{0};
  std::atomic<std::uint32_t> framesCompleted_{0};
};

}  // namespace usbcamera
