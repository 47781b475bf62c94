/*
 * Runs vendor and bulk requests synchronously when the caller is at passive level, and otherwise
 * wraps the same private Run function in a work item. Both paths report through the optional
 * completion, but only the immediate path writes the caller's transferred count. The deferred path
 * works on a heap copy, so outgoing data may be released when the call returns. A counter and an
 * idle event track the queued work, and the destructor waits on that event because the work uses
 * this object.
 */
#include "drivers/usbcamera/transfer/camera_transfers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/irql.h"
#include "kernel/workitem.h"

namespace usbcamera {
namespace {

using kernel::NTSTATUS;
using kernel::NT_SUCCESS;

constexpr std::uint32_t kDeferredTransferTag = 0x66655254;  // 'TRef'
constexpr std::uint8_t kSetCur = 0x01;
constexpr std::uint16_t kMuteControl = 0x0100;     // control selector 1 (mute), channel 0
constexpr std::uint16_t kFeatureUnitOfMicrophone = 0x0201;  // entity 2, interface 1

bool AtPassiveLevel() { return kernel::CurrentIrql() == kernel::Irql::Passive; }

}  // namespace

CameraTransfers::~CameraTransfers() { idle_.Wait(); }

NTSTATUS CameraTransfers::Defer(std::function<void()> work) {
  // Counted before queueing, so that a work item finishing at once cannot take the count below
  // zero.
  if (deferred_.fetch_add(1) == 0) idle_.Reset();
  const NTSTATUS queued = kernel::QueueWork(
      [this, work = std::move(work)] {
        work();
        if (deferred_.fetch_sub(1) == 1) idle_.Set();
      },
      kDeferredTransferTag);
  // Work that was not queued does not run its completion: the caller learns of the failure from
  // the returned status.
  if (!NT_SUCCESS(queued)) {
    if (deferred_.fetch_sub(1) == 1) idle_.Set();
    return kernel::STATUS_INSUFFICIENT_RESOURCES;
  }
  return kernel::STATUS_PENDING;
}

NTSTATUS CameraTransfers::RunVendorRequest(std::uint8_t request, std::uint16_t value,
                                           std::uint16_t index, std::span<std::uint8_t> data,
                                           bool in, std::uint32_t& transferred) {
  transferred = 0;
  return device_.VendorRequest(request, value, index, data, in, &transferred);
}

NTSTATUS CameraTransfers::VendorRequest(std::uint8_t request, std::uint16_t value,
                                        std::uint16_t index, std::span<std::uint8_t> data, bool in,
                                        std::uint32_t* transferred, TransferCompletion completion) {
  if (AtPassiveLevel()) {
    std::uint32_t moved = 0;
    const NTSTATUS status = RunVendorRequest(request, value, index, data, in, moved);
    if (transferred != nullptr) *transferred = moved;
    // Called before the return, on the caller's own thread.
    if (completion) completion(status, moved);
    return status;
  }
  // The data travel through a private copy until the request has run.
  auto copy = std::make_shared<std::vector<std::uint8_t>>(data.begin(), data.end());
  return Defer([this, request, value, index, copy, data, in, completion = std::move(completion)] {
    std::uint32_t moved = 0;
    const NTSTATUS status = RunVendorRequest(request, value, index, *copy, in, moved);
    // Copied back before the completion runs, which may therefore read or release data; on failure
    // the caller's bytes stay as they were.
    if (in && NT_SUCCESS(status)) std::copy_n(copy->begin(), moved, data.begin());
    if (completion) completion(status, moved);
  });
}

NTSTATUS CameraTransfers::RunBulk(std::span<std::uint8_t> buffer, bool in,
                                  std::uint32_t& transferred) {
  transferred = 0;
  const auto& pipes = device_.Pipes();
  // Takes the first bulk pipe of the wanted direction; without one, nothing is sent.
  const auto pipe = std::find_if(pipes.begin(), pipes.end(), [in](const PipeEntry& p) {
    return p.type == kernel::usb::EndpointType::Bulk && p.in == in;
  });
  if (pipe == pipes.end()) return kernel::STATUS_INVALID_PARAMETER;
  std::vector<std::uint8_t> copy(buffer.begin(), buffer.end());
  auto urb = std::make_shared<kernel::usb::Urb>();
  urb->Function = kernel::usb::UrbFunction::BulkOrInterruptTransfer;
  urb->Pipe = pipe->handle;
  urb->Buffer = copy;
  urb->ShortTransferOk = in;
  const NTSTATUS status = device_.SyncRequest(urb);
  // Limits the reported length to the buffer: 40 reported for a 32-byte buffer counts as 32.
  transferred = std::min<std::uint32_t>(urb->TransferredLength, static_cast<std::uint32_t>(buffer.size()));
  // A failed transfer counts as zero bytes, which also makes the copy below do nothing.
  if (!NT_SUCCESS(status)) transferred = 0;
  if (in) std::copy_n(copy.begin(), transferred, buffer.begin());
  return status;
}

NTSTATUS CameraTransfers::BulkCommand(std::span<std::uint8_t> buffer, bool in,
                                      std::uint32_t* transferred, TransferCompletion completion) {
  if (AtPassiveLevel()) {
    std::uint32_t moved = 0;
    const NTSTATUS status = RunBulk(buffer, in, moved);
    if (transferred != nullptr) *transferred = moved;
    if (completion) completion(status, moved);
    return status;
  }
  // RunBulk makes a copy of its own, but only when the work item runs; this one holds the bytes
  // until then.
  auto copy = std::make_shared<std::vector<std::uint8_t>>(buffer.begin(), buffer.end());
  return Defer([this, copy, buffer, in, completion = std::move(completion)] {
    std::uint32_t moved = 0;
    const NTSTATUS status = RunBulk(*copy, in, moved);
    if (in && NT_SUCCESS(status)) std::copy_n(copy->begin(), moved, buffer.begin());
    if (completion) completion(status, moved);
  });
}

void CameraTransfers::UnmuteMicrophone(bool hasMicrophone) {
  // Unlike the transfers above, this is dropped, not deferred, above passive level.
  if (!hasMicrophone || !AtPassiveLevel()) return;
  std::uint8_t unmute = 0;
  device_.ClassRequestToInterface(kSetCur, kMuteControl, kFeatureUnitOfMicrophone, {&unmute, 1});
}

}  // namespace usbcamera
