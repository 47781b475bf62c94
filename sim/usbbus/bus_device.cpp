/*
 * Routes each submitted transfer one of three ways under mutex_: answered at once, parked in
 * waiting_, or, for isochronous ones, held in held_ with a timer due when its frames have passed.
 * Complete is called with the lock released throughout, so a completion may submit again. Held
 * entries that have ended stay listed until a later Submit or Shutdown destroys them.
 */
#include "sim/usbbus/bus_device.h"

#include <algorithm>
#include <cstring>

#include "kernel/timer.h"

namespace sim::usb {

using namespace kernel;
using namespace kernel::usb;

struct BusDevice::HeldIso {
  std::shared_ptr<Urb> urb;
  std::unique_ptr<Dpc> dpc;
  // Destroyed before the DPC: its destructor waits for a routine still running on the clock's
  // thread.
  Timer timer;
  // Packet i of the transfer is taken from bus frame firstFrame + i.
  std::uint32_t firstFrame = 0;
  bool finished = false;  // mutex_: ended, the entry may be destroyed
};

BusDevice::BusDevice(BusModel& model) : model_(model) {}

BusDevice::~BusDevice() { Shutdown(); }

void BusDevice::Shutdown() {
  EndHeld(0, true, UsbStatus::Cancelled);
  // Swapped out so the entries die without the lock: a timer's destructor waits for its routine,
  // and FinishIso needs mutex_ to return.
  std::list<std::unique_ptr<HeldIso>> all;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    all.swap(held_);
  }
}

std::list<std::unique_ptr<BusDevice::HeldIso>> BusDevice::TakeFinished() {
  std::list<std::unique_ptr<HeldIso>> done;
  std::lock_guard<std::mutex> guard(mutex_);
  for (auto it = held_.begin(); it != held_.end();) {
    // Taken before the splice, which moves this node into done; stepping from it afterwards would
    // leave held_.
    auto next = std::next(it);
    if ((*it)->finished) done.splice(done.end(), held_, it);
    it = next;
  }
  return done;
}

void BusDevice::Submit(const std::shared_ptr<Urb>& urb) {
  // Entries whose transfers ended are destroyed here, outside the lock (a timer waits for its
  // routine), and never from their own routine.
  TakeFinished();
  Answer answer{UsbStatus::Success, 0};
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!model_.Connected()) {
      answer.status = UsbStatus::DeviceGone;
    } else if (urb->Type == EndpointType::Control && hangControl_ > 0) {
      --hangControl_;
      waiting_.push_back(urb);
      return;
    } else if (urb->Type == EndpointType::Control) {
      answer = model_.Control(urb->Setup, urb->Buffer);
    } else if (urb->Type == EndpointType::Isochronous && model_.Streams(urb->Endpoint)) {
      // Held until the bus has passed the transfer's frames.
      const std::uint32_t now = FrameNumberAt(Now());
      // Example: 8 packets submitted in frame 100 with StartFrame 90 start at 101 and end before
      // 109; a StartAsap transfer submitted by frame 108 then begins at 109, leaving no gap.
      std::uint32_t start = urb->StartAsap ? std::max(now + 1, nextFreeFrame_) : urb->StartFrame;
      if (!urb->StartAsap && start <= now) start = now + 1;  // a start frame already past
      const std::uint32_t end = start + static_cast<std::uint32_t>(urb->Packets.size());
      nextFreeFrame_ = std::max(nextFreeFrame_, end);
      auto held = std::make_unique<HeldIso>();
      HeldIso* raw = held.get();
      raw->urb = urb;
      raw->firstFrame = start;
      raw->dpc = std::make_unique<Dpc>([this, raw] { FinishIso(*raw); });
      held_.push_back(std::move(held));
      // A frame lasts one millisecond of the kernel clock, so this is due as frame `end` begins,
      // just after the transfer's last one.
      raw->timer.Set(Milliseconds(end) - Now(), Duration{0}, raw->dpc.get());
      return;
    } else if (urb->Type == EndpointType::Isochronous) {
      answer.status = UsbStatus::Stall;
    } else {
      answer = model_.Transfer(urb->Endpoint, urb->Buffer);
    }
    if (answer.status == UsbStatus::Pending) {
      waiting_.push_back(urb);
      return;
    }
  }
  urb->Complete(answer.status, static_cast<std::uint32_t>(answer.transferred));
}

void BusDevice::FinishIso(HeldIso& held) {
  std::shared_ptr<Urb> urb;
  std::uint32_t total = 0;
  UsbStatus status = UsbStatus::Success;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // A hung endpoint leaves the entry unfinished with its timer spent; EndHeld or Cancel has to
    // end it then.
    if (held.finished || hungEndpoint_ == held.urb->Endpoint) return;
    urb = held.urb;
    if (!model_.Connected()) {
      status = UsbStatus::DeviceGone;
    } else {
      std::uint32_t frame = held.firstFrame;
      for (IsoPacket& p : urb->Packets) {
        const StreamPacket packet = model_.Packet(urb->Endpoint, frame++);
        // p.Length holds the packet's room on entry and the received byte count on exit, so the
        // size check has to come before it is overwritten. A lost or oversized packet still uses
        // up its frame.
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
  // Marked finished only after Complete: a completion that submits again runs TakeFinished, which
  // must not find this entry and destroy the timer whose routine is still running.
  if (urb->Complete(status, total)) {
    std::lock_guard<std::mutex> guard(mutex_);
    held.finished = true;
  }
}

void BusDevice::EndHeld(std::uint8_t endpoint, bool all, UsbStatus status) {
  std::vector<std::shared_ptr<Urb>> ending;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end();) {
      if (all || (*it)->Endpoint == endpoint) {
        ending.push_back(*it);
        it = waiting_.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& h : held_) {
      // An abort of one endpoint passes over its hung transfers; `all` ends those too.
      if (h->finished || (!all && (h->urb->Endpoint != endpoint || hungEndpoint_ == endpoint))) continue;
      h->timer.Cancel();
      h->finished = true;
      ending.push_back(h->urb);
    }
  }
  for (auto& urb : ending) urb->Complete(status, 0);
}

void BusDevice::HangControlRequests(int count) {
  std::lock_guard<std::mutex> guard(mutex_);
  hangControl_ += count;
}

void BusDevice::HangIsochronous(std::uint8_t endpoint, bool hung) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    hungEndpoint_ = hung ? endpoint : 0;
  }
  // hungEndpoint_ has to be cleared first, or EndHeld would skip the very transfers it is to end
  // here.
  if (!hung) EndHeld(endpoint, false, UsbStatus::Cancelled);
}

void BusDevice::Cancel(Urb& urb) {
  std::shared_ptr<Urb> ending;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      if (it->get() != &urb) continue;
      ending = *it;
      waiting_.erase(it);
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

void BusDevice::AbortEndpoint(std::uint8_t endpoint) { EndHeld(endpoint, false, UsbStatus::Cancelled); }

void BusDevice::Unplug() {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Disconnected before the sweep, so a Submit that gets the lock in between ends with
    // DeviceGone instead of leaving a new entry behind.
    model_.Disconnect();
  }
  EndHeld(0, true, UsbStatus::DeviceGone);
}

std::size_t BusDevice::HeldTransfers() {
  std::lock_guard<std::mutex> guard(mutex_);
  // Finished entries can stay listed until the next Submit, so the list's size would count too
  // many.
  return static_cast<std::size_t>(std::count_if(held_.begin(), held_.end(), [](const auto& h) { return !h->finished; }));
}

PortStatus BusDevice::GetPortStatus() {
  std::lock_guard<std::mutex> guard(mutex_);
  return {model_.Connected(), model_.Connected() && portEnabled_};
}

NTSTATUS BusDevice::EnablePort() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!model_.Connected()) return STATUS_DEVICE_NOT_CONNECTED;
  portEnabled_ = true;
  return STATUS_SUCCESS;
}

NTSTATUS BusDevice::ResetPort() { return EnablePort(); }

}  // namespace sim::usb
