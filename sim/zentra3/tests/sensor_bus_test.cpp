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

// Drives the port through the levels of the reset line (bit 5) given, with bit 3 as `line3`.
void DriveResetLine(Chip& chip, std::initializer_list<int> levels, bool line3 = false) {
  for (int level : levels) {
    chip.WriteRegister(0xCC, static_cast<std::uint8_t>(0xC2 | (line3 ? 0x08 : 0) | (level ? 0x20 : 0)));
  }
}

enum class Lines { None, FirstProbePulse, ResetPulse, Line3High, PageSelect };

// Sets up the sensor lines a probe would: the first probe's pulse leaves the reset line low,
// the reset pulse leaves it high, and the word sensors behind a page register get page 4.
void SetUpLines(Chip& chip, Lines lines, std::uint8_t address) {
  switch (lines) {
    case Lines::None: DriveResetLine(chip, {1}); break;
    case Lines::FirstProbePulse: DriveResetLine(chip, {1, 0, 1, 0}); break;
    case Lines::ResetPulse: DriveResetLine(chip, {1, 0, 1}); break;
    case Lines::Line3High: DriveResetLine(chip, {1}, true); break;
    case Lines::PageSelect:
      DriveResetLine(chip, {1});
      Write(chip, 0x84, 0xC2, {address, 0x01, 0x00, 0x04});
      break;
  }
}

struct IdentityCase {
  int code;
  int variant;
  Lines lines;
  std::uint8_t busMode;
  std::uint8_t address;
  std::uint8_t reg;
  std::uint8_t first;
  std::uint8_t second;  // word sensors only
};

// Identity registers as the detection reads them: a byte sensor one register per read, a word
// sensor one read giving two bytes; each under the lines its own probe sets up.
TEST(SensorBusTest, EverySensorAnswersItsIdentityAtItsAddressUnderItsLines) {
  const IdentityCase cases[] = {
      {3, 0, Lines::None, 0x80, 0x11, 0x00, 0x02, 0},   {23, 0, Lines::None, 0x80, 0x11, 0x00, 0x42, 0},
      {6, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0x31, 0},
      {7, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0x28, 0},
      {8, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0A, 0x76, 0},
      {8, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0x60, 0},
      {10, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0A, 0x40, 0},
      {11, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0x48, 0},
      {18, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0A, 0x66, 0},
      {20, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0x20, 0},
      {20, 1, Lines::ResetPulse, 0x90, 0x21, 0x0B, 0x21, 0},
      {24, 0, Lines::ResetPulse, 0x90, 0x21, 0x0B, 0x73, 0},
      {15, 0, Lines::None, 0x90, 0x20, 0x00, 0x11, 0},
      {17, 0, Lines::None, 0x90, 0x20, 0x01, 0x01, 0},  {17, 1, Lines::None, 0x90, 0x20, 0x01, 0x02, 0},
      {21, 0, Lines::None, 0x90, 0x20, 0x83, 0x90, 0},  {21, 2, Lines::None, 0x90, 0x20, 0x82, 0x5F, 0},
      {12, 0, Lines::Line3High, 0x80, 0x6E, 0x0A, 0x60, 0}, {13, 0, Lines::None, 0x80, 0x6E, 0x0A, 0x60, 0},
      {4, 0, Lines::None, 0x84, 0x5D, 0x00, 0x82, 0x00}, {4, 1, Lines::None, 0x84, 0x5D, 0x00, 0x84, 0x00},
      {19, 0, Lines::None, 0x84, 0x5D, 0x00, 0x12, 0x29}, {22, 0, Lines::None, 0x84, 0x48, 0x00, 0x12, 0x29},
      {5, 0, Lines::PageSelect, 0x84, 0x5C, 0x36, 0x82, 0x29}, {9, 0, Lines::PageSelect, 0x84, 0x5C, 0x36, 0x82, 0x3A},
      {14, 0, Lines::None, 0x84, 0x53, 0x01, 0x27, 0x00},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " variant " << c.variant);
    Chip chip;
    chip.Bus().SetSensor(SensorModelVariants(c.code).at(static_cast<std::size_t>(c.variant)));
    SetUpLines(chip, c.lines, c.address);
    const Answer a = Read(chip, c.busMode, c.address, c.reg);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.first, c.first);
    if (c.busMode == 0x84) {
      EXPECT_EQ(a.second, c.second);
    }
  }
}

// Without the lines of its own probe a sensor answers, but its identity registers read 0.
TEST(SensorBusTest, TheIdentityHidesUnderOtherLines) {
  const IdentityCase cases[] = {
      {8, 0, Lines::None, 0x90, 0x21, 0x0A, 0, 0},
      {8, 0, Lines::ResetPulse, 0x90, 0x21, 0x0A, 0, 0},
      {20, 1, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0, 0},
      {24, 0, Lines::FirstProbePulse, 0x90, 0x21, 0x0B, 0, 0},
      {12, 0, Lines::None, 0x80, 0x6E, 0x0A, 0, 0},
      {13, 0, Lines::Line3High, 0x80, 0x6E, 0x0A, 0, 0},
      {5, 0, Lines::None, 0x84, 0x5C, 0x36, 0, 0},
  };
  for (const IdentityCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " variant " << c.variant);
    Chip chip;
    chip.Bus().SetSensor(SensorModelVariants(c.code).at(static_cast<std::size_t>(c.variant)));
    SetUpLines(chip, c.lines, c.address);
    const Answer a = Read(chip, c.busMode, c.address, c.reg);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.first, 0);
    EXPECT_EQ(a.second, 0);
  }
}

struct NoAnswerCase {
  const char* what;
  int code;
  std::uint8_t busMode;
  std::uint8_t address;
};

TEST(SensorBusTest, NobodyAnswersAWrongAddressOrMode) {
  const NoAnswerCase cases[] = {
      {"other address", 8, 0x90, 0x20},
      {"byte read of a word sensor", 19, 0x90, 0x5D},
      {"word read of a byte sensor", 8, 0x84, 0x21},
      {"slow byte mode at 0x21", 8, 0x80, 0x21},
      {"slow byte mode at 0x20", 15, 0x80, 0x20},
      {"word mode at 0x11", 3, 0x84, 0x11},
      {"code 14 in the fast byte mode", 14, 0x90, 0x53},
      {"the CCD is never read", 1, 0x83, 0x00},
      {"no sensor", 0, 0x90, 0x21},
  };
  for (const NoAnswerCase& c : cases) {
    SCOPED_TRACE(c.what);
    Chip chip;
    chip.Bus().SetSensor(SensorModelForCode(c.code));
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
  DriveResetLine(chip, {1, 0, 1, 0});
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
  // The Hyundai and BYD sensors answer in either byte mode.
  for (std::uint8_t mode : {0x80, 0x90}) {
    Chip hyundai;
    hyundai.Bus().SetSensor(SensorModelForCode(3));
    Write(hyundai, mode, 0xC2, {0x11, 0x30, 0x42});
    EXPECT_EQ(Read(hyundai, mode, 0x11, 0x30).first, 0x42) << int{mode};
  }

  // Code 14 takes its page select as a byte and its registers as words.
  Chip adcm;
  adcm.Bus().SetSensor(SensorModelForCode(14));
  Write(adcm, 0x80, 0xC2, {0x53, 0xFE, 0x00});
  Write(adcm, 0x84, 0xC2, {0x53, 0x26, 0x01, 0x02});
  EXPECT_EQ(adcm.Bus().Writes(), (std::vector<SensorWrite>{{0x53, 0xFE, {0x00}}, {0x53, 0x26, {0x01, 0x02}}}));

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
  for (int code : {0, 2, 16, 25, 30}) {
    EXPECT_FALSE(SensorModelForCode(code).has_value()) << code;
    EXPECT_TRUE(SensorModelVariants(code).empty()) << code;
  }
}

}  // namespace
}  // namespace sim::zentra3
