#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "sim/zentra3/chip.h"

namespace sim::zentra3 {
namespace {

struct Answer {
  std::uint8_t status;  // 0xC1 after the transfer (first poll)
  std::uint8_t first;   // 0xC7
  std::uint8_t second;  // 0xC8
};

Answer Read(Chip& chip, std::uint8_t busMode, std::uint8_t address, std::uint8_t reg) {
  chip.WriteRegister(0xC0, busMode);
  chip.WriteRegister(0xC2, address);
  chip.WriteRegister(0xC3, reg);
  chip.WriteRegister(0xC1, 2);
  const std::uint8_t status = chip.ReadRegister(0xC1);
  return {status, chip.ReadRegister(0xC7), chip.ReadRegister(0xC8)};
}

// Loads the bridge's bytes from register `first` on (0xC2 the bus address, 0xC3 the register,
// then the data) and starts a write.
void Write(Chip& chip, std::uint8_t busMode, std::uint8_t first, std::initializer_list<std::uint8_t> bytes) {
  chip.WriteRegister(0xC0, busMode);
  std::uint8_t reg = first;
  for (std::uint8_t byte : bytes) chip.WriteRegister(reg++, byte);
  chip.WriteRegister(0xC1, 1);
}

struct IdentityCase {
  int code;
  std::uint8_t busMode;
  std::uint8_t address;
  std::uint8_t reg;
  std::uint8_t port;  // 0xCC as driven (bit 3 selects between sensors at one address)
  std::uint8_t first;
  std::uint8_t second;  // word sensors only
};

// Identity registers as the detection reads them: a byte sensor one register per read, a word
// sensor one read giving two bytes.
TEST(SensorBusTest, EverySensorAnswersItsIdentityAtItsAddress) {
  const IdentityCase cases[] = {
      {3, 0x80, 0x11, 0x00, 0, 0x02, 0},   {23, 0x80, 0x11, 0x00, 0, 0x42, 0},
      {6, 0x90, 0x21, 0x0B, 0, 0x31, 0},   {7, 0x90, 0x21, 0x0B, 0, 0x28, 0},
      {8, 0x90, 0x21, 0x0A, 0, 0x76, 0},   {8, 0x90, 0x21, 0x0B, 0, 0x60, 0},
      {10, 0x90, 0x21, 0x0A, 0, 0x40, 0},  {11, 0x90, 0x21, 0x0B, 0, 0x48, 0},
      {18, 0x90, 0x21, 0x0A, 0, 0x66, 0},  {20, 0x90, 0x21, 0x0A, 0, 0x77, 0},
      {24, 0x90, 0x21, 0x0B, 0, 0x73, 0},  {15, 0x90, 0x20, 0x00, 0, 0x11, 0},
      {17, 0x90, 0x20, 0x01, 0, 0x01, 0},  {21, 0x90, 0x20, 0x83, 0, 0x90, 0},
      {12, 0x80, 0x6E, 0x0A, 0x08, 0x60, 0}, {13, 0x80, 0x6E, 0x0A, 0x00, 0x60, 0},
      {4, 0x84, 0x5D, 0x00, 0, 0x82, 0x00}, {19, 0x84, 0x5D, 0x00, 0, 0x12, 0x29},
      {22, 0x84, 0x48, 0x00, 0, 0x12, 0x29}, {5, 0x84, 0x5C, 0x36, 0, 0x82, 0x29},
      {9, 0x84, 0x5C, 0x36, 0, 0x82, 0x3A},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(c.code);
    Chip chip;
    chip.Bus().SetSensor(SensorModelForCode(c.code));
    chip.WriteRegister(0xCC, c.port);
    const Answer a = Read(chip, c.busMode, c.address, c.reg);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.first, c.first);
    if (c.busMode == 0x84) {
      EXPECT_EQ(a.second, c.second);
    }
  }
}

struct NoAnswerCase {
  const char* what;
  int code;
  std::uint8_t busMode;
  std::uint8_t address;
  std::uint8_t port;
};

TEST(SensorBusTest, NobodyAnswersAWrongAddressModeOrLine) {
  const NoAnswerCase cases[] = {
      {"other address", 8, 0x90, 0x20, 0},
      {"byte read of a word sensor", 19, 0x90, 0x5D, 0},
      {"word read of a byte sensor", 8, 0x84, 0x21, 0},
      {"line 3 low for the high-line sensor", 12, 0x80, 0x6E, 0x00},
      {"line 3 high for the low-line sensor", 13, 0x80, 0x6E, 0x08},
      {"the CCD is never read", 1, 0x83, 0x00, 0},
      {"no sensor", 0, 0x90, 0x21, 0},
  };
  for (const NoAnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Chip chip;
    chip.Bus().SetSensor(SensorModelForCode(c.code));
    chip.WriteRegister(0xCC, c.port);
    const Answer a = Read(chip, c.busMode, c.address, 0x0A);
    EXPECT_EQ(a.status, SensorBus::kStatusNoAnswer);
    EXPECT_EQ(a.first, 0xFF);
    EXPECT_EQ(a.second, 0xFF);
    // The failed status stays (a poll sees it busy) until the control register is cleared.
    EXPECT_EQ(chip.ReadRegister(0xC1), SensorBus::kStatusNoAnswer);
    chip.WriteRegister(0xC1, 0);
    EXPECT_EQ(chip.ReadRegister(0xC1), 0);
  }
}

TEST(SensorBusTest, BusyReadsBeforeIdleAndAHungSensor) {
  Chip chip;
  chip.Bus().SetSensor(SensorModelForCode(8));
  chip.Bus().SetBusyReads(9);
  chip.WriteRegister(0xC0, 0x90);
  chip.WriteRegister(0xC2, 0x21);
  chip.WriteRegister(0xC3, 0x0A);
  chip.WriteRegister(0xC1, 2);
  for (int poll = 1; poll <= 9; ++poll) EXPECT_EQ(chip.ReadRegister(0xC1), SensorBus::kStatusBusy) << poll;
  EXPECT_EQ(chip.ReadRegister(0xC1), 0);  // idle on the tenth poll
  EXPECT_EQ(chip.ReadRegister(0xC7), 0x76);

  chip.Bus().SetBusyReads(0);
  chip.Bus().SetNoAnswer(true);
  chip.WriteRegister(0xC1, 2);
  EXPECT_EQ(chip.ReadRegister(0xC1), SensorBus::kStatusNoAnswer);
}

TEST(SensorBusTest, WritesReachTheSensorInEachBusMode) {
  Chip chip;
  chip.Bus().SetSensor(SensorModelForCode(19));
  // A word write, from a cleared control register as the driver starts one.
  chip.WriteRegister(0xC1, 0);
  Write(chip, 0x84, 0xC2, {0x5D, 0x0D, 0x00, 0x09});
  EXPECT_EQ(chip.ReadRegister(0xC1), 0);
  // The identity register cannot be overwritten.
  chip.WriteRegister(0xC3, 0x00);
  chip.WriteRegister(0xC1, 4);
  const std::vector<SensorWrite> expected{{0x5D, 0x0D, {0x00, 0x09}}, {0x5D, 0x00, {0x00, 0x09}}};
  EXPECT_EQ(chip.Bus().Writes(), expected);
  EXPECT_EQ(chip.Bus().SensorRegister(0x0D), (std::vector<std::uint8_t>{0x00, 0x09}));
  EXPECT_EQ(chip.Bus().SensorRegister(0x00), (std::vector<std::uint8_t>{0x12, 0x29}));

  // Byte sensor: a written register reads back.
  Chip byteChip;
  byteChip.Bus().SetSensor(SensorModelForCode(8));
  Write(byteChip, 0x90, 0xC2, {0x21, 0x12, 0x80});
  EXPECT_EQ(Read(byteChip, 0x90, 0x21, 0x12).first, 0x80);

  // The CCD takes 0xC3..0xC6 without a bus address.
  Chip ccd;
  ccd.Bus().SetSensor(SensorModelForCode(1));
  Write(ccd, 0x83, 0xC3, {0x01, 0x02, 0x03, 0x04});
  EXPECT_EQ(ccd.ReadRegister(0xC1), 0);
  EXPECT_EQ(ccd.Bus().Writes(), (std::vector<SensorWrite>{{0, 0x01, {0x02, 0x03, 0x04}}}));
}

TEST(SensorBusTest, CodesWithoutASensorHaveNoModel) {
  for (int code : {0, 2, 16, 25, 30}) EXPECT_FALSE(SensorModelForCode(code).has_value()) << code;
}

}  // namespace
}  // namespace sim::zentra3
