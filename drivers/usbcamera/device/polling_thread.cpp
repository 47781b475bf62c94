/*
 * Runs a polling loop on a system thread that Stop can wake out of a pause.
 */
#include "drivers/usbcamera/device/polling_thread.h"

namespace usbcamera {

using namespace kernel;

namespace {
constexpr int kPollingThreadPriority = 16;
}  // namespace

NTSTATUS PollingThread::Start() {
  if (thread_.Started()) return STATUS_SUCCESS;
  run_ = true;
  // stop_ stays signalled after a Stop; without the reset each pause of a new run would end at
  // once.
  stop_.Reset();
  ended_.Reset();
  const NTSTATUS status = thread_.Start([this] {
    SystemThread::SetCurrentPriority(kPollingThreadPriority);
    loop_();
    ended_.Set();
  });
  if (!NT_SUCCESS(status)) run_ = false;
  return status;
}

void PollingThread::Stop() {
  if (!thread_.Started()) return;
  // Cleared before the wake-up, so the pause that stop_ ends reads false.
  run_ = false;
  stop_.Set();
  thread_.WaitForEnd();
}

bool PollingThread::Pause(Duration how_long) {
  stop_.Wait(how_long);
  return run_.load();
}

}  // namespace usbcamera
