#include "sim/zentra3/sensor_models.h"

namespace sim::zentra3 {
namespace {

constexpr std::uint8_t kModeByte = 0x80;
constexpr std::uint8_t kModeByteFast = 0x90;  // the families at bus addresses 0x20 and 0x21
constexpr std::uint8_t kModeWord = 0x84;
constexpr std::uint8_t kModeCcd = 0x83;

using Registers = std::map<std::uint8_t, std::vector<std::uint8_t>>;

// The families at 0x20 and 0x21 need the fast byte mode; the others answer in both byte modes
// (their capture-start tables switch the bus to the fast one).
SensorModel Byte(int code, std::uint8_t address, Registers ids, IdentityLines lines) {
  std::vector<std::uint8_t> modes{kModeByteFast};
  if (address != 0x20 && address != 0x21) modes.insert(modes.begin(), kModeByte);
  return SensorModel{code, SensorBusKind::Byte, address, modes, lines, std::move(ids)};
}

// Two identity registers of a byte sensor, read one after the other.
SensorModel BytePair(int code, std::uint8_t address, std::uint8_t reg1, std::uint8_t value1,
                     std::uint8_t reg2, std::uint8_t value2, IdentityLines lines) {
  return Byte(code, address, {{reg1, {value1}}, {reg2, {value2}}}, lines);
}

SensorModel Word(int code, std::uint8_t address, std::uint8_t reg, std::uint8_t first,
                 std::uint8_t second, IdentityLines lines = IdentityLines::Any) {
  return SensorModel{code, SensorBusKind::Word, address, {kModeWord}, lines, {{reg, {first, second}}}};
}

// The sensors the first probe finds: their identity shows once its pulse has left the reset line
// low.
SensorModel AfterFirstPulse(int code, std::uint8_t second, std::uint8_t first = 0x76) {
  return BytePair(code, 0x21, 0x0A, first, 0x0B, second, IdentityLines::ResetPulseEndsLow);
}

}  // namespace

std::vector<SensorModel> SensorModelVariants(int code) {
  switch (code) {
    case 1: return {SensorModel{1, SensorBusKind::FourByte, 0, {kModeCcd}, IdentityLines::Any, {}}};
    case 3: return {Byte(3, 0x11, {{0x00, {0x02}}}, IdentityLines::Any)};
    case 4: return {Word(4, 0x5D, 0x00, 0x82, 0x00), Word(4, 0x5D, 0x00, 0x84, 0x00)};
    case 5: return {Word(5, 0x5C, 0x36, 0x82, 0x29, IdentityLines::PageSelected)};
    case 6: return {AfterFirstPulse(6, 0x31)};
    case 7: return {AfterFirstPulse(7, 0x28)};
    case 8: return {AfterFirstPulse(8, 0x60)};
    case 9: return {Word(9, 0x5C, 0x36, 0x82, 0x3A, IdentityLines::PageSelected)};
    case 10: return {AfterFirstPulse(10, 0x00, 0x40)};
    case 11: return {AfterFirstPulse(11, 0x48)};
    case 12: return {Byte(12, 0x6E, {{0x0A, {0x60}}}, IdentityLines::Line3High)};
    case 13: return {Byte(13, 0x6E, {{0x0A, {0x60}}}, IdentityLines::Line3Low)};
    case 14: {
      // Its page select goes as a byte write, its registers as words.
      SensorModel model = Word(14, 0x53, 0x01, 0x27, 0x00);
      model.busModes.push_back(kModeByte);
      return {model};
    }
    case 15: return {Byte(15, 0x20, {{0x00, {0x11}}}, IdentityLines::Any)};
    case 17:
      return {BytePair(17, 0x20, 0x00, 0x01, 0x01, 0x01, IdentityLines::Any),
              BytePair(17, 0x20, 0x00, 0x01, 0x01, 0x02, IdentityLines::Any)};
    case 18: return {AfterFirstPulse(18, 0x28, 0x66)};
    case 19: return {Word(19, 0x5D, 0x00, 0x12, 0x29)};
    case 20:
      return {BytePair(20, 0x21, 0x0A, 0x77, 0x0B, 0x20, IdentityLines::ResetPulseEndsLow),
              BytePair(20, 0x21, 0x0A, 0x77, 0x0B, 0x21, IdentityLines::ResetPulseEndsHigh)};
    case 21: {
      std::vector<SensorModel> variants;
      for (std::uint8_t low : {0x03, 0x00, 0x0F}) {
        variants.push_back(BytePair(21, 0x20, 0x82, static_cast<std::uint8_t>(0x50 | low), 0x83, 0x90,
                                    IdentityLines::Any));
      }
      return variants;
    }
    case 22: return {Word(22, 0x48, 0x00, 0x12, 0x29)};
    case 23: return {Byte(23, 0x11, {{0x00, {0x42}}}, IdentityLines::Any)};
    case 24: return {BytePair(24, 0x21, 0x0A, 0x76, 0x0B, 0x73, IdentityLines::ResetPulseEndsHigh)};
    default: return {};
  }
}

std::optional<SensorModel> SensorModelForCode(int code) {
  std::vector<SensorModel> variants = SensorModelVariants(code);
  if (variants.empty()) return std::nullopt;
  return variants.front();
}

}  // namespace sim::zentra3
