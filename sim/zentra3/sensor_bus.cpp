/*
 * Carries out the chip's serial-bus commands against the modelled sensor. Control completes a
 * transfer within the call, and Start then sets the status that ReadStatus counts down, so
 * received bytes are in the registers even while busy is reported. Answered writes are logged in
 * writes_, while written_ keeps the latest data per register for later reads. PortWritten tracks
 * the reset line, which decides whether some sensors show their identity.
 */
#include "sim/zentra3/sensor_bus.h"

#include <algorithm>

namespace sim::zentra3 {
namespace {

constexpr std::uint8_t kBusMode = 0xC0;
constexpr std::uint8_t kPort = 0xCC;
constexpr std::uint8_t kPortLine3 = 0x08;
constexpr std::uint8_t kPortReset = 0x20;
constexpr std::uint8_t kModeWord = 0x84;
constexpr std::uint8_t kModeCcd = 0x83;
constexpr std::uint8_t kPageRegister = 0x01;
constexpr std::size_t kResetLevelsKept = 3;

}  // namespace

void SensorBus::SetSensor(std::optional<SensorModel> model) {
  sensor_ = std::move(model);
  // A new sensor must not inherit register values or a selected page. The write log and the reset
  // line history stay.
  written_.clear();
}

void SensorBus::PortWritten(std::uint8_t value) {
  const bool level = (value & kPortReset) != 0;
  // Only changes are stored, so neighbouring entries differ: port values 0x00, 0x20, 0x28, 0x00
  // leave low, high, low.
  if (!resetLevels_.empty() && resetLevels_.back() == level) return;
  resetLevels_.push_back(level);
  if (resetLevels_.size() > kResetLevelsKept) resetLevels_.erase(resetLevels_.begin());
}

bool SensorBus::Answers(std::uint8_t busAddress, std::uint8_t busMode) const {
  if (noAnswer_ || !sensor_) return false;
  if (std::find(sensor_->busModes.begin(), sensor_->busModes.end(), busMode) == sensor_->busModes.end()) {
    return false;
  }
  // The CCD has no bus address, so a matching mode is enough for it.
  return busMode == kModeCcd || sensor_->busAddress == busAddress;
}

// Needs a sensor to be set; ReadSensorRegister checks that first.
bool SensorBus::IdentityShown(std::uint8_t port) const {
  const bool line3High = (port & kPortLine3) != 0;
  const bool pulsed = resetLevels_.size() == kResetLevelsKept && resetLevels_[0] != resetLevels_[1] &&
                      resetLevels_[1] != resetLevels_[2];
  switch (sensor_->lines) {
    case IdentityLines::Any: return true;
    case IdentityLines::Line3High: return line3High;
    case IdentityLines::Line3Low: return !line3High;
    case IdentityLines::ResetPulseEndsLow: return pulsed && !resetLevels_.back();
    case IdentityLines::ResetPulseEndsHigh: return pulsed && resetLevels_.back();
    case IdentityLines::PageSelected: {
      const auto page = written_.find(kPageRegister);
      // Both bytes must match, so a one-byte write to the page register does not select the page.
      return page != written_.end() && page->second == std::vector<std::uint8_t>{0x00, 0x04};
    }
  }
  return false;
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
  const std::uint8_t mode = regs[kBusMode];
  const std::uint8_t address = regs[0xC2];
  switch (value) {
    case 0:
      status_ = 0;
      busyLeft_ = 0;
      return;
    case 1:
    case 4: {
      const bool answered = Answers(address, mode);
      if (mode == kModeCcd) {
        // The CCD takes its four bytes from 0xC3..0xC6 and has no bus address.
        if (answered) writes_.push_back({0, regs[0xC3], {regs[0xC4], regs[0xC5], regs[0xC6]}});
        Start(answered);
        return;
      }
      if (answered) {
        std::vector<std::uint8_t> data{regs[0xC4]};
        if (mode == kModeWord) data.push_back(regs[0xC5]);
        writes_.push_back({address, regs[0xC3], data});
        // Identity registers stay out of written_, so a write to one is logged but does not change
        // what it reads as.
        if (!sensor_->identity.contains(regs[0xC3])) written_[regs[0xC3]] = data;
      }
      Start(answered);
      return;
    }
    case 2: {
      // The CCD mode can only write; a read started in it ends as unanswered.
      const bool answered = mode != kModeCcd && Answers(address, mode);
      if (answered) {
        const std::vector<std::uint8_t> bytes = ReadSensorRegister(regs[0xC3], regs[kPort]);
        regs[0xC7] = bytes.size() > 0 ? bytes[0] : 0;
        regs[0xC8] = bytes.size() > 1 ? bytes[1] : 0;
      } else {
        // An unanswered read leaves 0xFF in both registers, unlike a register that was never
        // written, which reads 0.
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
  // The old status is returned before the change: with two busy reads configured, polls give 0x01,
  // 0x01, 0x00. The no-answer status is not counted down.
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

std::vector<std::uint8_t> SensorBus::ReadSensorRegister(std::uint8_t reg, std::uint8_t port) const {
  if (sensor_ && sensor_->identity.contains(reg) && !IdentityShown(port)) {
    // Zeros keep the identity's length, so a word sensor still delivers two bytes.
    return std::vector<std::uint8_t>(sensor_->identity.at(reg).size(), 0);
  }
  return SensorRegister(reg);
}

}  // namespace sim::zentra3
