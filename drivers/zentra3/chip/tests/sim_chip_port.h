#pragma once
// The chip protocol's ports on the simulated bridge chip, as the bus would reach it: each
// request is one locked access to the chip. Pauses are noted, not waited.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "drivers/zentra3/chip/bulk_port.h"
#include "drivers/zentra3/chip_port.h"
#include "sim/zentra3/chip.h"

namespace zentrax::testing {

class SimChipPort final : public ChipPort, public BulkPort {
 public:
  kernel::NTSTATUS ReadRegister(std::uint8_t reg, std::uint8_t& value) override {
    return ReadRegisterNow(reg, value);
  }
  kernel::NTSTATUS ReadRegisterNow(std::uint8_t reg, std::uint8_t& value) override {
    std::lock_guard<std::mutex> guard(mutex);
    ++reads[reg];
    value = chip.ReadRegister(reg);
    return kernel::STATUS_SUCCESS;
  }
  kernel::NTSTATUS WriteRegister(std::uint8_t reg, std::uint8_t value) override {
    std::lock_guard<std::mutex> guard(mutex);
    chip.WriteRegister(reg, value);
    return kernel::STATUS_SUCCESS;
  }
  kernel::NTSTATUS CustomRead(std::uint16_t& word) override { return kernel::STATUS_NOT_SUPPORTED; }

  kernel::NTSTATUS BulkTransfer(std::span<std::uint8_t> buffer, bool in,
                                std::uint32_t& transferred) override {
    std::lock_guard<std::mutex> guard(mutex);
    packets.emplace_back(buffer.begin(), buffer.end());
    directions.push_back(in);
    if (failPacket >= 0 && static_cast<int>(packets.size()) == failPacket + 1) {
      return kernel::STATUS_UNSUCCESSFUL;
    }
    transferred = static_cast<std::uint32_t>(buffer.size());
    if (!in) chip.BulkOut(buffer);
    return kernel::STATUS_SUCCESS;
  }

  std::mutex mutex;
  sim::zentra3::Chip chip;
  std::map<std::uint8_t, int> reads;  // per register
  std::vector<std::vector<std::uint8_t>> packets;
  std::vector<bool> directions;
  int failPacket = -1;  // index of a bulk packet that fails
};

}  // namespace zentrax::testing
