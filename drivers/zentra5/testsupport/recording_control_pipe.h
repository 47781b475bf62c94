#pragma once
// A camera's default pipe as the control tests see it: every class request noted in order,
// GET_CUR answered with the value of the control's last SET_CUR, and the extension unit's chip
// register and sensor register protocol kept with registers of its own.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "drivers/zentra5/control/uvc_requests.h"
#include "kernel/usb.h"

namespace zentra5::testing {

struct ClassTransfer {
  std::uint8_t request = 0;
  std::uint8_t entity = 0;
  std::uint8_t selector = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const ClassTransfer&) const = default;
};

class RecordingControlPipe {
 public:
  kernel::NTSTATUS Send(const std::shared_ptr<kernel::usb::Urb>& urb) {
    const kernel::usb::SetupPacket& s = urb->Setup;
    const auto entity = static_cast<std::uint8_t>(s.wIndex >> 8);
    const auto selector = static_cast<std::uint8_t>(s.wValue >> 8);
    std::span<std::uint8_t> data = urb->Buffer;
    if (s.bRequest == kSetCur) {
      Set(entity, selector, data);
    } else {
      Get(entity, selector, data);
    }
    log.push_back({s.bRequest, entity, selector, std::vector<std::uint8_t>(data.begin(), data.end())});
    urb->Complete(kernel::usb::UsbStatus::Success, static_cast<std::uint32_t>(data.size()));
    return urb->Status;
  }
  UvcRequests::SyncRequest Sender() {
    return [this](const std::shared_ptr<kernel::usb::Urb>& urb) { return Send(urb); };
  }
  // The SET_CUR requests only, in order.
  std::vector<ClassTransfer> Sets() const {
    std::vector<ClassTransfer> sets;
    for (const ClassTransfer& t : log) {
      if (t.request == kSetCur) sets.push_back(t);
    }
    return sets;
  }

  std::vector<ClassTransfer> log;
  std::array<std::uint8_t, 256> chip{};
  std::array<std::uint8_t, 256> sensor{};
  // The next sensor writes answered with a first byte of 0.
  int failSensorWrites = 0;

 private:
  void Set(std::uint8_t entity, std::uint8_t selector, std::span<const std::uint8_t> data) {
    if (entity == kExtensionUnit && selector == kChipRegisterAccess && data.size() == 3) {
      if (data[0] == 0) chip[data[1]] = data[2];
      chipRead_ = data[1];
    } else if (entity == kExtensionUnit && selector == kSensorRegisterAccess && data.size() == 4) {
      sensor[data[2]] = data[3];
      sensorOk_ = failSensorWrites > 0 ? (--failSensorWrites, false) : true;
    }
    values_[entity << 8 | selector].assign(data.begin(), data.end());
  }
  void Get(std::uint8_t entity, std::uint8_t selector, std::span<std::uint8_t> data) {
    std::fill(data.begin(), data.end(), 0);
    if (entity == kExtensionUnit && selector == kChipRegisterAccess && data.size() == 3) {
      data[0] = 1, data[1] = chipRead_, data[2] = chip[chipRead_];
    } else if (entity == kExtensionUnit && selector == kSensorRegisterAccess && data.size() == 4) {
      data[0] = sensorOk_ ? 1 : 0;
    } else {
      const std::vector<std::uint8_t>& v = values_[entity << 8 | selector];
      std::copy_n(v.begin(), std::min(v.size(), data.size()), data.begin());
    }
  }
  std::map<int, std::vector<std::uint8_t>> values_;
  std::uint8_t chipRead_ = 0;
  bool sensorOk_ = true;
};

}  // namespace zentra5::testing
