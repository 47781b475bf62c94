#pragma once
// What a simulated device does on the bus, as BusDevice asks it: answers to control and bulk
// or interrupt transfers, and the packets of its isochronous endpoints. BusDevice calls every
// member with its device lock held.
#include <cstdint>
#include <span>
#include <vector>

#include "kernel/usb.h"

namespace sim::usb {

struct Answer {
  kernel::usb::UsbStatus status = kernel::usb::UsbStatus::Success;  // Pending: held until cancelled
  std::size_t transferred = 0;
};

// One isochronous packet as the host receives it.
struct StreamPacket {
  bool lost = false;  // the packet did not arrive (no data)
  std::vector<std::uint8_t> bytes;
};

class BusModel {
 public:
  virtual ~BusModel() = default;
  virtual bool Connected() const = 0;
  virtual void Disconnect() = 0;
  // A request on the default pipe; `data` is its data stage.
  virtual Answer Control(const kernel::usb::SetupPacket& setup, std::span<std::uint8_t> data) = 0;
  // A bulk or interrupt transfer on `endpoint` (bit 7: in).
  virtual Answer Transfer(std::uint8_t endpoint, std::span<std::uint8_t> data) = 0;
  // Whether `endpoint` is an isochronous endpoint of the device.
  virtual bool Streams(std::uint8_t endpoint) const = 0;
  // The packet of `endpoint` in bus frame `busFrame`.
  virtual StreamPacket Packet(std::uint8_t endpoint, std::uint32_t busFrame) = 0;
};

}  // namespace sim::usb
