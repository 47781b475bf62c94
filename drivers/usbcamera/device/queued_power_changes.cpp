/*
 * Runs each power change on a work item and counts it from Queue to Done; the last one out sets
 * the idle event.
 */
#include "drivers/usbcamera/device/queued_power_changes.h"

#include "kernel/workitem.h"

namespace usbcamera {

void QueuedPowerChanges::Queue(kernel::stream::DevicePowerState state) {
  if (pending_.fetch_add(1) == 0) idle_.Reset();
  const kernel::NTSTATUS queued = kernel::QueueWork(
      [this, state] {
        framework_.ChangePowerState(state);
        Done();
      },
      workTag_);
  // No work item will run, so its count is given back here.
  if (!kernel::NT_SUCCESS(queued)) Done();
}

void QueuedPowerChanges::Done() {
  if (pending_.fetch_sub(1) == 1) idle_.Set();
}

}  // namespace usbcamera
