#include "sim/zentra3/sensor_models.h"

namespace sim::zentra3 {
namespace {

SensorModel Byte(int code, std::uint8_t address, std::map<std::uint8_t, std::vector<std::uint8_t>> ids,
                 PortLine3 line3 = PortLine3::Any) {
  return SensorModel{code, SensorBusKind::Byte, address, line3, std::move(ids)};
}

SensorModel Word(int code, std::uint8_t address, std::uint8_t reg, std::uint8_t first,
                 std::uint8_t second) {
  return SensorModel{code, SensorBusKind::Word, address, PortLine3::Any, {{reg, {first, second}}}};
}

// Two identity registers of a byte sensor, read one after the other.
SensorModel BytePair(int code, std::uint8_t address, std::uint8_t reg1, std::uint8_t value1,
                     std::uint8_t reg2, std::uint8_t value2) {
  return Byte(code, address, {{reg1, {value1}}, {reg2, {value2}}});
}

}  // namespace

std::optional<SensorModel> SensorModelForCode(int code) {
  switch (code) {
    case 1: return SensorModel{1, SensorBusKind::FourByte, 0, PortLine3::Any, {}};
    case 3: return Byte(3, 0x11, {{0x00, {0x02}}});
    case 4: return Word(4, 0x5D, 0x00, 0x82, 0x00);
    case 5: return Word(5, 0x5C, 0x36, 0x82, 0x29);
    case 6: return BytePair(6, 0x21, 0x0A, 0x76, 0x0B, 0x31);
    case 7: return BytePair(7, 0x21, 0x0A, 0x76, 0x0B, 0x28);
    case 8: return BytePair(8, 0x21, 0x0A, 0x76, 0x0B, 0x60);
    case 9: return Word(9, 0x5C, 0x36, 0x82, 0x3A);
    case 10: return BytePair(10, 0x21, 0x0A, 0x40, 0x0B, 0x00);
    case 11: return BytePair(11, 0x21, 0x0A, 0x76, 0x0B, 0x48);
    case 12: return Byte(12, 0x6E, {{0x0A, {0x60}}}, PortLine3::High);
    case 13: return Byte(13, 0x6E, {{0x0A, {0x60}}}, PortLine3::Low);
    case 14: return Word(14, 0x53, 0x01, 0x27, 0x00);
    case 15: return Byte(15, 0x20, {{0x00, {0x11}}});
    case 17: return BytePair(17, 0x20, 0x00, 0x01, 0x01, 0x01);
    case 18: return BytePair(18, 0x21, 0x0A, 0x66, 0x0B, 0x28);
    case 19: return Word(19, 0x5D, 0x00, 0x12, 0x29);
    case 20: return BytePair(20, 0x21, 0x0A, 0x77, 0x0B, 0x20);
    case 21: return BytePair(21, 0x20, 0x82, 0x53, 0x83, 0x90);
    case 22: return Word(22, 0x48, 0x00, 0x12, 0x29);
    case 23: return Byte(23, 0x11, {{0x00, {0x42}}});
    case 24: return BytePair(24, 0x21, 0x0A, 0x76, 0x0B, 0x73);
    default: return std::nullopt;
  }
}

}  // namespace sim::zentra3
