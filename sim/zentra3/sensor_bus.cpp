#include "sim/zentra3/sensor_bus.h"

namespace sim::zentra3 {
namespace {

constexpr std::uint8_t kBusMode = 0xC0;
constexpr std::uint8_t kPort = 0xCC;
constexpr std::uint8_t kPortLine3 = 0x08;

SensorBusKind ModeOf(std::uint8_t busMode) {
  if (busMode == 0x84) return SensorBusKind::Word;
  if (busMode == 0x83) return SensorBusKind::FourByte;
  return SensorBusKind::Byte;
}

}  // namespace

void SensorBus::SetSensor(std::optional<SensorModel> model) {
  sensor_ = std::move(model);
  written_.clear();
}

bool SensorBus::Answers(std::uint8_t busAddress, SensorBusKind mode, std::uint8_t port) const {
  if (noAnswer_ || !sensor_ || sensor_->kind != mode) return false;
  if (mode != SensorBusKind::FourByte && sensor_->busAddress != busAddress) return false;
  const bool line3High = (port & kPortLine3) != 0;
  if (sensor_->line3 == PortLine3::High && !line3High) return false;
  if (sensor_->line3 == PortLine3::Low && line3High) return false;
  return true;
}

void SensorBus::Start(bool answered) {
  if (!answered) {
    status_ = kStatusNoAnswer;
    busyLeft_ = 0;
    return;
  }
  busyLeft_ = busyReads_;
  status_ = busyLeft_ > 0 ? kStatusBusy : 0;
}

void SensorBus::Control(std::uint8_t value, std::uint8_t (&regs)[256]) {
  const SensorBusKind mode = ModeOf(regs[kBusMode]);
  const std::uint8_t address = regs[0xC2];
  switch (value) {
    case 0:
      status_ = 0;
      busyLeft_ = 0;
      return;
    case 1:
    case 4: {
      if (mode == SensorBusKind::FourByte) {
        // The CCD takes its four bytes from 0xC3..0xC6 and has no bus address.
        const bool answered = Answers(0, mode, regs[kPort]);
        if (answered) writes_.push_back({0, regs[0xC3], {regs[0xC4], regs[0xC5], regs[0xC6]}});
        Start(answered);
        return;
      }
      const bool answered = Answers(address, mode, regs[kPort]);
      if (answered) {
        std::vector<std::uint8_t> data{regs[0xC4]};
        if (mode == SensorBusKind::Word) data.push_back(regs[0xC5]);
        writes_.push_back({address, regs[0xC3], data});
        if (!sensor_->identity.contains(regs[0xC3])) written_[regs[0xC3]] = data;
      }
      Start(answered);
      return;
    }
    case 2: {
      const bool answered = mode != SensorBusKind::FourByte && Answers(address, mode, regs[kPort]);
      if (answered) {
        const std::vector<std::uint8_t> bytes = SensorRegister(regs[0xC3]);
        regs[0xC7] = bytes.size() > 0 ? bytes[0] : 0;
        regs[0xC8] = bytes.size() > 1 ? bytes[1] : 0;
      } else {
        regs[0xC7] = 0xFF;
        regs[0xC8] = 0xFF;
      }
      Start(answered);
      return;
    }
    default:
      return;  // other control values start nothing
  }
}

std::uint8_t SensorBus::ReadStatus() {
  const std::uint8_t reported = status_;
  if (status_ == kStatusBusy && --busyLeft_ <= 0) status_ = 0;
  return reported;
}

std::vector<std::uint8_t> SensorBus::SensorRegister(std::uint8_t reg) const {
  if (sensor_) {
    if (auto id = sensor_->identity.find(reg); id != sensor_->identity.end()) return id->second;
  }
  if (auto it = written_.find(reg); it != written_.end()) return it->second;
  return {};
}

}  // namespace sim::zentra3
