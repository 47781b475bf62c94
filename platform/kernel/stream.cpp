/*
 * Plays the class side between a stream driver and its callers: it keeps the driver's
 * registration, hands it request blocks and reacts when it reports them finished. Device and
 * control requests block the caller until then, while data requests return at once and stay in
 * outstanding_ until completed. Both ways end in Finish, which runs the callback stored in the
 * request. An adapter needs a registered driver first, then Start, then OpenStream before data can
 * flow. mutex_ guards the outstanding list and is released before driver code or a caller's
 * callback runs.
 */
#include "kernel/stream.h"

#include <algorithm>

#include "kernel/irql.h"

namespace kernel::stream {

NTSTATUS QueryMasterClock(MasterClock* clock, std::int64_t& time) {
  if (!clock) return STATUS_INVALID_PARAMETER;
  time = clock->Time();
  return STATUS_SUCCESS;
}

// Only the receive routine is mandatory; a later registration on the same driver object replaces
// the earlier one.
NTSTATUS StreamClassRegisterAdapter(DriverObject& driver, const HwInitializationData& data) {
  if (!data.ReceivePacket) return STATUS_INVALID_PARAMETER;
  driver.Registration = data;
  return STATUS_SUCCESS;
}

namespace {

void Finish(StreamRequestBlock* srb) {
  // The adapter's destructor clears the callback too, so a driver that completes a request
  // afterwards ends here without effect.
  if (!srb || !srb->ClassCompletion) return;
  // The completion runs once: a second notification for the same request is ignored.
  auto completion = std::move(srb->ClassCompletion);
  // A moved-from function is not guaranteed to be empty, so the test above needs this explicit
  // reset.
  srb->ClassCompletion = nullptr;
  completion(*srb);
}

}  // namespace

void StreamClassDeviceNotification(DeviceNotification what, StreamRequestBlock* srb) {
  if (what == DeviceNotification::DeviceRequestComplete) Finish(srb);
}

void StreamClassStreamNotification(StreamNotification what, StreamObject* stream,
                                   StreamRequestBlock* srb) {
  if (what == StreamNotification::StreamRequestComplete) Finish(srb);
}

void CompleteDeviceRequest(StreamRequestBlock& srb, NTSTATUS status) {
  // The status goes in before the notification, since the callback or the woken waiter reads it
  // straight away.
  srb.Status = status;
  StreamClassDeviceNotification(DeviceNotification::DeviceRequestComplete, &srb);
}

void CompleteStreamRequest(StreamRequestBlock& srb, NTSTATUS status) {
  srb.Status = status;
  StreamClassStreamNotification(StreamNotification::StreamRequestComplete, srb.Stream, &srb);
}

// value() throws when no registration was stored, so StreamClassRegisterAdapter must have
// succeeded before. The extension takes its size from init_, which therefore has to be declared
// ahead of it in the class.
Adapter::Adapter(const DriverObject& driver, usb::UsbStack* lower)
    : init_(driver.Registration.value()),
      lower_(lower),
      device_extension_(init_.DeviceExtensionSize, 0) {
  port_.LowerDevice = lower_;
}

Adapter::~Adapter() {
  tick_.Cancel();
  // Requests still outstanding are the driver's to end; the class no longer reports them.
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto& srb : outstanding_) srb->ClassCompletion = nullptr;
}

void Adapter::Prepare(StreamRequestBlock& srb, StreamObject* stream) {
  srb.HwDeviceExtension = device_extension_.data();
  srb.Stream = stream;
  srb.Status = STATUS_PENDING;
  // Zeroed on each preparation, so a reused request carries nothing over; a size of 0 gives the
  // driver a null pointer.
  srb.ClassExtension.assign(init_.PerRequestExtensionSize, 0);
  srb.SrbExtension = srb.ClassExtension.empty() ? nullptr : srb.ClassExtension.data();
}

NTSTATUS Adapter::SendAndWait(StreamRequestBlock& srb, const SrbRoutine& routine) {
  // A notification event stays set, so a driver that completes inside routine, before the wait
  // begins, is not missed.
  Event done(EventType::Notification);
  srb.ClassCompletion = [&done](StreamRequestBlock&) { done.Set(); };
  routine(srb);
  // There is no time limit: these requests are not in outstanding_, so TimeoutTick does not see
  // them and only the driver's completion ends the wait.
  done.Wait(kInfinite);
  return srb.Status;
}

NTSTATUS Adapter::Call(StreamRequestBlock& srb) {
  // Prepare overwrites the Stream field, so the request's own value is passed back in to keep what
  // OpenStream or CloseStream put there.
  Prepare(srb, srb.Stream);
  return SendAndWait(srb, init_.ReceivePacket);
}

// Sends three requests in fixed order, each waiting for the one before, and stops at the first
// failure. The one-second tick starts only after all three have succeeded.
NTSTATUS Adapter::Start() {
  StreamRequestBlock initialize;
  initialize.Command = SrbCommand::InitializeDevice;
  initialize.Port = &port_;
  if (const NTSTATUS s = Call(initialize); !NT_SUCCESS(s)) return s;
  StreamRequestBlock info;
  info.Command = SrbCommand::GetStreamInfo;
  info.Info = &info_;
  if (const NTSTATUS s = Call(info); !NT_SUCCESS(s)) return s;
  StreamRequestBlock complete;
  complete.Command = SrbCommand::InitializationComplete;
  const NTSTATUS s = Call(complete);
  if (NT_SUCCESS(s)) tick_.Set(Seconds(1), Seconds(1), &tick_dpc_);
  return s;
}

NTSTATUS Adapter::OpenStream(std::uint32_t number, std::span<const std::uint8_t> format,
                             StreamObject*& stream) {
  stream = nullptr;
  auto object = std::make_unique<StreamObject>();
  auto extension = std::make_unique<std::vector<std::uint8_t>>(init_.PerStreamExtensionSize, 0);
  object->StreamNumber = number;
  // Points into a separately allocated buffer, so the address holds when the lists below grow.
  object->HwStreamExtension = extension->empty() ? nullptr : extension->data();
  StreamRequestBlock open;
  open.Command = SrbCommand::OpenStream;
  open.Stream = object.get();
  open.Format = format;
  const NTSTATUS s = Call(open);
  // On failure both objects are freed here, and the caller's pointer stays null.
  if (!NT_SUCCESS(s)) return s;
  stream = object.get();
  streams_.push_back(std::move(object));
  // The two lists run in parallel: a stream and its extension share an index, which CloseStream
  // relies on.
  stream_extensions_.push_back(std::move(extension));
  return s;
}

NTSTATUS Adapter::CloseStream(StreamObject* stream) {
  auto it = std::find_if(streams_.begin(), streams_.end(),
                         [&](const auto& s) { return s.get() == stream; });
  if (it == streams_.end()) return STATUS_INVALID_PARAMETER;
  StreamRequestBlock close;
  close.Command = SrbCommand::CloseStream;
  close.Stream = stream;
  const NTSTATUS s = Call(close);
  // Taken before the erase, which invalidates the iterator. The stream is dropped even if the
  // driver reports a failure, so the caller's pointer is dead after this call.
  const std::size_t index = static_cast<std::size_t>(it - streams_.begin());
  streams_.erase(it);
  stream_extensions_.erase(stream_extensions_.begin() + static_cast<std::ptrdiff_t>(index));
  return s;
}

NTSTATUS Adapter::Control(StreamObject* stream, StreamRequestBlock& srb) {
  if (!stream || !stream->ReceiveControlPacket) return STATUS_INVALID_PARAMETER;
  Prepare(srb, stream);
  if (srb.Command == SrbCommand::IndicateMasterClock) stream->Clock = srb.Clock;
  return SendAndWait(srb, stream->ReceiveControlPacket);
}

void Adapter::SubmitData(StreamObject* stream, const std::shared_ptr<StreamRequestBlock>& srb,
                         std::function<void(StreamRequestBlock&)> done) {
  Prepare(*srb, stream);
  srb->TimeoutOriginal = srb->TimeoutCounter;
  {
    // Listed before the driver sees the request, because it may complete inside ReceiveDataPacket
    // and the callback then looks for the entry.
    std::lock_guard<std::mutex> guard(mutex_);
    outstanding_.push_back(srb);
  }
  srb->ClassCompletion = [this, done = std::move(done)](StreamRequestBlock& finished) {
    // The list may hold the request's last reference: it is kept until `done` has read it.
    std::shared_ptr<StreamRequestBlock> keep;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      const auto it = std::find_if(outstanding_.begin(), outstanding_.end(),
                                   [&](const auto& s) { return s.get() == &finished; });
      if (it != outstanding_.end()) {
        keep = std::move(*it);
        outstanding_.erase(it);
      }
    }
    // Runs with the lock released and the entry gone, so done can submit again or call
    // OutstandingData without deadlock.
    if (done) done(finished);
  };
  if (!stream || !stream->ReceiveDataPacket) {
    srb->Status = STATUS_INVALID_PARAMETER;
    // A refused submission also ends through the callback, so done hears of it as of any other
    // completion.
    StreamClassStreamNotification(StreamNotification::StreamRequestComplete, stream, srb.get());
    return;
  }
  stream->ReceiveDataPacket(*srb);
}

// Only asks the driver, if it has a cancel routine; a data request stays outstanding until the
// driver completes it.
void Adapter::Cancel(StreamRequestBlock& srb) {
  if (init_.CancelPacket) init_.CancelPacket(srb);
}

std::size_t Adapter::OutstandingData() {
  std::lock_guard<std::mutex> guard(mutex_);
  return outstanding_.size();
}

void Adapter::TimeoutTick() {
  std::vector<std::shared_ptr<StreamRequestBlock>> expired;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const auto& srb : outstanding_) {
      // A counter of 0 means no limit. With a counter of 3 the third tick expires the request, and
      // later ticks skip it unless the counter is set again.
      if (srb->TimeoutCounter > 0 && --srb->TimeoutCounter == 0) expired.push_back(srb);
    }
  }
  // The handler may complete the request, and that callback takes mutex_, so the lock is released
  // first; the copied pointers keep the requests alive meanwhile.
  for (const auto& srb : expired) {
    if (init_.RequestTimeoutHandler) init_.RequestTimeoutHandler(*srb);
  }
}

}  // namespace kernel::stream
