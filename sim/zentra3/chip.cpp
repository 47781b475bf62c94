/*
 * Models the bridge chip as a set of registers, of which the control and port registers also act
 * on the sensor bus, and the port reads the buttons. Camera passes vendor requests and bulk data
 * in; register writes and bulk transfers are logged, and Colour derives the colour stage from the
 * gain and gamma state.
 */
#include "sim/zentra3/chip.h"

#include <algorithm>

namespace sim::zentra3 {
namespace {

constexpr std::uint8_t kBridgeControl = 0xC1;
constexpr std::uint8_t kPort = 0xCC;
constexpr std::uint8_t kPortOutputs = 0x3F;  // bits the driver drives; 6 and 7 read the buttons
constexpr std::uint8_t kGammaControl = 0xA6;  // 0 curves in use, 1 loading, 2 bypassed
constexpr std::uint8_t kGainRed = 0xB3;
constexpr std::uint8_t kGainBlue = 0xB5;
constexpr std::uint8_t kNeutralGain = 64;

}  // namespace

Chip::Chip() {
  regs_[kPort] = 0xC0;
  regs_[kGainRed] = kNeutralGain;
  regs_[kGainBlue] = kNeutralGain;
}

// Curves apply only while the gamma control register is 0; a channel without a loaded curve keeps
// ColourStage's default.
ColourStage Chip::Colour() const {
  ColourStage stage;
  stage.redGain = regs_[kGainRed];
  stage.blueGain = regs_[kGainBlue];
  if (regs_[kGammaControl] == 0) {
    for (int channel = 0; channel < 3; ++channel) {
      if (gamma_.Loaded(channel)) stage.curves[static_cast<std::size_t>(channel)] = gamma_.Curve(channel);
    }
  }
  return stage;
}

std::uint8_t Chip::ReadRegister(std::uint8_t reg) {
  if (reg == kBridgeControl) return bus_.ReadStatus();
  // Bits 0 to 5 come back as last written, 6 and 7 from the buttons: 0x05 written with zoom
  // pressed reads 0x85. Such a read also advances the button script.
  if (reg == kPort) return static_cast<std::uint8_t>((regs_[kPort] & kPortOutputs) | buttons_.Read());
  return regs_[reg];
}

void Chip::WriteRegister(std::uint8_t reg, std::uint8_t value) {
  writeLog_.push_back({reg, value});
  // Stored before the bus is told, so bus_.Control gets regs_ with the new value in it.
  regs_[reg] = value;
  if (reg == kBridgeControl) bus_.Control(value, regs_);
  if (reg == kPort) bus_.PortWritten(value);
}

ControlResult Chip::VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                  bool in, std::span<std::uint8_t> data) {
  switch (request) {
    case kRequestReadRegister:
      if (!in || value != 0 || index > 0xFF || data.size() != 1) return {true, 0};
      ++reads_[index];
      data[0] = ReadRegister(static_cast<std::uint8_t>(index));
      return {false, 1};
    case kRequestWriteRegister:
      if (in || value > 0xFF || index > 0xFF || !data.empty()) return {true, 0};
      WriteRegister(static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(value));
      return {false, 0};
    case kRequestCustomRead:
      if (!in || value != 0 || index != 0x0E || data.size() != 2) return {true, 0};
      // Low byte first: 0x1234 goes out as 0x34, 0x12.
      data[0] = static_cast<std::uint8_t>(customWord_ & 0xFF);
      data[1] = static_cast<std::uint8_t>(customWord_ >> 8);
      return {false, 2};
    default:
      return {true, 0};
  }
}

bool Chip::BulkOut(std::span<const std::uint8_t> data) {
  // Logged before gamma_ judges it, so a refused transfer, which Camera answers with a stall, is
  // in the log too.
  bulkLog_.push_back({false, {data.begin(), data.end()}});
  return gamma_.Write(data);
}

std::size_t Chip::BulkIn(std::span<std::uint8_t> data) {
  const std::size_t n = std::min(data.size(), bulkIn_.size());
  std::copy_n(bulkIn_.begin(), n, data.begin());
  bulkLog_.push_back({true, {data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n)}});
  return n;
}

}  // namespace sim::zentra3
