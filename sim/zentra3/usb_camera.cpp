#include "sim/zentra3/usb_camera.h"

#include <algorithm>
#include <cstring>

namespace sim::zentra3 {

using namespace kernel;
using namespace kernel::usb;

struct UsbCamera::HeldIso {
  std::shared_ptr<Urb> urb;
  std::unique_ptr<Dpc> dpc;
  // Destroyed before the DPC: its destructor waits for a routine still running on the clock's
  // thread.
  Timer timer;
  bool finished = false;  // mutex_: ended, the entry may be destroyed
};

namespace {

UsbStatus ToUsb(UsbOutcome outcome) {
  switch (outcome) {
    case UsbOutcome::Ok: return UsbStatus::Success;
    case UsbOutcome::Stall: return UsbStatus::Stall;
    case UsbOutcome::NotConnected: return UsbStatus::DeviceGone;
  }
  return UsbStatus::Stall;
}

}  // namespace

UsbCamera::UsbCamera(CameraIdentity identity, int sensorCode) : camera_(identity, sensorCode) {}

UsbCamera::~UsbCamera() {
  EndHeld(0, true, UsbStatus::Cancelled);
  std::list<std::unique_ptr<HeldIso>> all;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    all.swap(held_);
  }
}

std::list<std::unique_ptr<UsbCamera::HeldIso>> UsbCamera::TakeFinished() {
  std::list<std::unique_ptr<HeldIso>> done;
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto it = held_.begin(); it != held_.end();) {
    auto next = std::next(it);
    if ((*it)->finished) done.splice(done.end(), held_, it);
    it = next;
  }
  return done;
}

void UsbCamera::Submit(const std::shared_ptr<Urb>& urb) {
  // Entries whose transfers ended are destroyed here, outside the lock (a timer waits for its
  // routine), and never from their own routine.
  TakeFinished();
  UsbStatus status = UsbStatus::Success;
  std::size_t transferred = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!camera_.Connected()) {
      status = UsbStatus::DeviceGone;
    } else if (urb->Type == EndpointType::Control && hangControl_ > 0) {
      --hangControl_;
      hung_.push_back(urb);
      return;
    } else if (urb->Type == EndpointType::Control) {
      const UsbResult r = camera_.Control(urb->Setup, urb->Buffer);
      status = ToUsb(r.outcome);
      transferred = r.transferred;
    } else if (urb->Type == EndpointType::Bulk) {
      const UsbResult r = urb->In ? camera_.BulkIn(urb->Buffer) : camera_.BulkOut(urb->Buffer);
      status = ToUsb(r.outcome);
      transferred = r.transferred;
    } else if (urb->Type == EndpointType::Isochronous && urb->Endpoint == kVideoEndpoint) {
      // Held until the bus has passed the transfer's frames.
      const std::uint32_t now = FrameNumberAt(Now());
      std::uint32_t start = urb->StartAsap ? std::max(now + 1, nextFreeFrame_) : urb->StartFrame;
      if (!urb->StartAsap && start <= now) start = now + 1;  // a start frame already past
      const std::uint32_t end = start + static_cast<std::uint32_t>(urb->Packets.size());
      nextFreeFrame_ = std::max(nextFreeFrame_, end);
      auto held = std::make_unique<HeldIso>();
      HeldIso* raw = held.get();
      raw->urb = urb;
      raw->dpc = std::make_unique<Dpc>([this, raw] { FinishIso(*raw); });
      held_.push_back(std::move(held));
      raw->timer.Set(Milliseconds(end) - Now(), Duration{0}, raw->dpc.get());
      return;
    } else {
      status = UsbStatus::Stall;  // no interrupt endpoint; the microphone's stream is not modelled
    }
  }
  urb->Complete(status, static_cast<std::uint32_t>(transferred));
}

void UsbCamera::FinishIso(HeldIso& held) {
  std::shared_ptr<Urb> urb;
  std::uint32_t total = 0;
  UsbStatus status = UsbStatus::Success;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (held.finished || hangIso_) return;
    urb = held.urb;
    if (!camera_.Connected()) {
      status = UsbStatus::DeviceGone;
    } else {
      for (kernel::usb::IsoPacket& p : urb->Packets) {
        const sim::zentra3::IsoPacket packet = camera_.VideoPacket();
        if (packet.lost) {
          p.Status = UsbStatus::NotAccessed;
          p.Length = 0;
        } else if (packet.bytes.size() > p.Length) {
          p.Status = UsbStatus::DataError;  // more than the packet had room for
          p.Length = 0;
        } else {
          if (!packet.bytes.empty()) std::memcpy(urb->Buffer.data() + p.Offset, packet.bytes.data(), packet.bytes.size());
          p.Length = static_cast<std::uint32_t>(packet.bytes.size());
          p.Status = UsbStatus::Success;
          total += p.Length;
        }
      }
    }
  }
  if (urb->Complete(status, total)) {
    std::lock_guard<std::mutex> guard(mutex_);
    held.finished = true;
  }
}

void UsbCamera::EndHeld(std::uint8_t endpoint, bool all, UsbStatus status) {
  std::vector<std::shared_ptr<Urb>> ending;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (all) {
      ending.insert(ending.end(), hung_.begin(), hung_.end());
      hung_.clear();
    }
    for (auto& h : held_) {
      if (h->finished || (!all && (h->urb->Endpoint != endpoint || hangIso_))) continue;
      h->timer.Cancel();
      h->finished = true;
      ending.push_back(h->urb);
    }
  }
  for (auto& urb : ending) urb->Complete(status, 0);
}

void UsbCamera::HangControlRequests(int count) {
  std::lock_guard<std::mutex> guard(mutex_);
  hangControl_ += count;
}

void UsbCamera::HangIsochronous(bool hung) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    hangIso_ = hung;
  }
  if (!hung) EndHeld(kVideoEndpoint, false, UsbStatus::Cancelled);
}

void UsbCamera::Cancel(Urb& urb) {
  std::shared_ptr<Urb> ending;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = hung_.begin(); it != hung_.end(); ++it) {
      if (it->get() != &urb) continue;
      ending = *it;
      hung_.erase(it);
      break;
    }
    for (auto& h : held_) {
      if (h->finished || h->urb.get() != &urb) continue;
      h->timer.Cancel();
      h->finished = true;
      ending = h->urb;
    }
  }
  if (ending) ending->Complete(UsbStatus::Cancelled, 0);
}

void UsbCamera::AbortEndpoint(std::uint8_t endpoint) { EndHeld(endpoint, false, UsbStatus::Cancelled); }

void UsbCamera::Unplug() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    camera_.Unplug();
  }
  EndHeld(0, true, UsbStatus::DeviceGone);
}

std::size_t UsbCamera::HeldTransfers() {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<std::size_t>(std::count_if(held_.begin(), held_.end(), [](const auto& h) { return !h->finished; }));
}

PortStatus UsbCamera::GetPortStatus() {
  std::lock_guard<std::mutex> guard(mutex_);
  return {camera_.Connected(), camera_.Connected() && portEnabled_};
}

NTSTATUS UsbCamera::EnablePort() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!camera_.Connected()) return STATUS_DEVICE_NOT_CONNECTED;
  portEnabled_ = true;
  return STATUS_SUCCESS;
}

NTSTATUS UsbCamera::ResetPort() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!camera_.Connected()) return STATUS_DEVICE_NOT_CONNECTED;
  portEnabled_ = true;
  return STATUS_SUCCESS;
}

}  // namespace sim::zentra3
