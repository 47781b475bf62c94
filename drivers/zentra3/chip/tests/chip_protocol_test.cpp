// The chip protocol on the simulated camera, through the camera framework's transfers as the
// driver reaches the chip.
#include "drivers/zentra3/chip/chip_protocol.h"

#include <gtest/gtest.h>

#include "drivers/zentra3/testsupport/control_fixture.h"
#include "sim/zentra3/sensor_models.h"

namespace zentrax {
namespace {

using kernel::Milliseconds;
using sim::zentra3::RegisterWrite;

// Each test gets its own simulated camera with the protocol on top, so register logs, bulk packets
// and pauses start fresh. Pauses are recorded instead of waited, which lets a test count them by
// length. The pause callback captures this object's address, so a Fixture must stay where it was
// built.
struct Fixture {
  explicit Fixture(int sensorCode = 8)
      : road({0x2E1A, 0x0301, false}, sensorCode, [this](kernel::Duration d) { pauses.push_back(d); }) {
    auto model = sim::zentra3::SensorModelForCode(sensorCode);
    chip.Bus().SetSensor(model);
    // A code without a sensor model leaves the address at 0 and the bus mode at 0x80, so tests
    // that only touch chip registers still run.
    address = model ? model->busAddress : 0;
    chip.WriteRegister(0xC0, model ? model->busModes.front() : 0x80);  // the sensor's bus mode
    // The bus-mode write above would otherwise head every log that the tests compare in full.
    chip.ClearWriteLog();
  }
  int Pauses(kernel::Duration length) const {
    return static_cast<int>(std::count(pauses.begin(), pauses.end(), length));
  }
  std::size_t BulkPackets() { return chip.BulkLog().size(); }
  // Declared before the road, whose callback appends to it; members are built in this order and
  // destroyed in reverse, so the list outlives the callback. The two references below bind into
  // the road and must follow it.
  std::vector<kernel::Duration> pauses;
  testing::ChipRoad road;
  ChipProtocol& protocol = road.chip;
  sim::zentra3::Chip& chip = road.Model().BridgeChip();
  std::uint8_t address = 0;
};

// Each poll costs one 5 ms pause and one read of 0xC1. With 8 busy reads the ninth poll finds the
// bridge idle and the read succeeds. With 9, the tenth poll would find it idle too, but reaching
// the tenth already counts as a time-out. With 30, polling still ends at ten.
TEST(ChipProtocol, BridgeReadPollsUpToTenTimesAndTheTenthPollIsATimeOut) {
  struct Case {
    int busyReads;
    int polls;
    bool timedOut;
  };
  const Case cases[] = {{0, 1, false}, {8, 9, false}, {9, 10, true}, {30, 10, true}};
  for (const Case& c : cases) {
    Fixture f;
    // Stored before the bridge is made busy, so this write succeeds and leaves 0x5A to read back.
    ASSERT_EQ(f.protocol.WriteI2C(f.address, 0x30, 0x5A), kernel::STATUS_SUCCESS);
    f.chip.Bus().SetBusyReads(c.busyReads);
    // Drops the polls and pauses of the preparing write, leaving only those of the read to be
    // counted.
    f.chip.ClearReads();
    f.pauses.clear();
    std::uint8_t value = 0;
    const kernel::NTSTATUS status = f.protocol.ReadI2C(f.address, 0x30, value);
    EXPECT_EQ(f.chip.Reads(0xC1), c.polls) << c.busyReads;
    EXPECT_EQ(f.Pauses(Milliseconds(5)), c.polls) << c.busyReads;
    EXPECT_EQ(status, c.timedOut ? kernel::STATUS_TIMEOUT : kernel::STATUS_SUCCESS) << c.busyReads;
    EXPECT_EQ(value, c.timedOut ? 0xFF : 0x5A) << c.busyReads;
  }
}

// Control is cleared first and the start value 1 goes last, once address, register and data are in
// place, because that write sets the transfer going.
TEST(ChipProtocol, PolledWriteClearsAddressesAndStartsInOrder) {
  Fixture f;
  ASSERT_EQ(f.protocol.WriteI2C(f.address, 0x12, 0x34), kernel::STATUS_SUCCESS);
  const std::vector<RegisterWrite> expected = {
      {0xC1, 0}, {0xC2, f.address}, {0xC3, 0x12}, {0xC4, 0x34}, {0xC1, 1}};
  EXPECT_EQ(f.chip.WriteLog(), expected);
  ASSERT_EQ(f.chip.Bus().Writes().size(), 1u);
  EXPECT_EQ(f.chip.Bus().Writes()[0].data, std::vector<std::uint8_t>{0x34});
  f.chip.Bus().SetNoAnswer(true);
  EXPECT_EQ(f.protocol.WriteI2C(f.address, 0x12, 0x35), kernel::STATUS_TIMEOUT);
}

// The status is read once after each start: a first start plus three restarts gives four reads of
// 0xC1. A 10 ms pause goes with each restart, so counting those pauses counts the restarts.
TEST(ChipProtocol, WriteWithRestartsGivesUpAfterTheThirdRestart) {
  struct Case {
    int busyReads;
    bool noAnswer;
    int restarts;
    kernel::NTSTATUS status;
  };
  // Each restart starts the bridge again, so a bridge busy for one read stays busy.
  const Case cases[] = {{0, false, 0, kernel::STATUS_SUCCESS},
                        {1, false, 3, kernel::STATUS_TIMEOUT},
                        {0, true, 3, kernel::STATUS_TIMEOUT}};
  for (const Case& c : cases) {
    Fixture f;
    f.chip.Bus().SetBusyReads(c.busyReads);
    f.chip.Bus().SetNoAnswer(c.noAnswer);
    EXPECT_EQ(f.protocol.WriteI2C2(f.address, 0x20, 0x01), c.status);
    EXPECT_EQ(f.Pauses(Milliseconds(10)), c.restarts);
    EXPECT_EQ(f.chip.Reads(0xC1), 1 + c.restarts);
  }
}

// For sensor code 1 the first of the four bytes is the register and three data bytes follow, with
// 0xC2 never written. For code 9 the first byte is the bus address, the second the register, and
// only two data bytes remain.
TEST(ChipProtocol, WordWriteTargetsDependOnTheSensor) {
  Fixture ccd(1);
  ASSERT_EQ(ccd.protocol.WriteI2C_Word({0x04, 0x11, 0x22, 0x33}), kernel::STATUS_SUCCESS);
  const std::vector<RegisterWrite> ccdLog = {{0xC1, 0}, {0xC3, 0x04}, {0xC4, 0x11},
                                             {0xC5, 0x22}, {0xC6, 0x33}, {0xC1, 1}};
  EXPECT_EQ(ccd.chip.WriteLog(), ccdLog);
  Fixture word(9);
  ASSERT_EQ(word.protocol.WriteI2C_Word({word.address, 0x09, 0xAB, 0xCD}), kernel::STATUS_SUCCESS);
  const std::vector<RegisterWrite> wordLog = {{0xC1, 0}, {0xC2, word.address}, {0xC3, 0x09},
                                              {0xC4, 0xAB}, {0xC5, 0xCD}, {0xC1, 1}};
  EXPECT_EQ(word.chip.WriteLog(), wordLog);
}

TEST(ChipProtocol, WordReadOfTheCcdReadsNothing) {
  Fixture ccd(1);
  std::uint8_t first = 7, second = 8;
  EXPECT_EQ(ccd.protocol.ReadI2C_Word(0x5C, 0x00, first, second), kernel::STATUS_SUCCESS);
  // Not even the clearing write to 0xC1 goes out, and the caller's 7 stays in place.
  EXPECT_TRUE(ccd.chip.WriteLog().empty());
  EXPECT_EQ(first, 7);
  Fixture absent(9);
  absent.chip.Bus().SetNoAnswer(true);
  EXPECT_EQ(absent.protocol.ReadI2C_Word(absent.address, 0x00, first, second), kernel::STATUS_TIMEOUT);
  EXPECT_EQ(first, 0xFF);
  EXPECT_EQ(second, 0xFF);
}

// The short write sends neither the clear nor the address, so it reaches whichever device 0xC2
// still names. Another transfer in between would redirect it.
TEST(ChipProtocol, ShortWriteKeepsTheAddressOfThePreviousTransfer) {
  Fixture f;
  ASSERT_EQ(f.protocol.WriteI2C(f.address, 0x10, 0x01), kernel::STATUS_SUCCESS);
  f.chip.ClearWriteLog();
  EXPECT_EQ(f.protocol.WriteExposureI2C(0x11, 0x02), kernel::STATUS_SUCCESS);
  const std::vector<RegisterWrite> expected = {{0xC3, 0x11}, {0xC4, 0x02}, {0xC1, 1}};
  EXPECT_EQ(f.chip.WriteLog(), expected);
  EXPECT_EQ(f.Pauses(Milliseconds(10)), 1);
  // The bus keeps its own record, which clearing the register log leaves alone, so index 0 is the
  // addressed write and index 1 the short one.
  ASSERT_EQ(f.chip.Bus().Writes().size(), 2u);
  EXPECT_EQ(f.chip.Bus().Writes()[1].busAddress, f.address);
}

TEST(ChipProtocol, BulkCommandRefusesAFirstByteAboveTwoInEitherDirection) {
  for (bool in : {false, true}) {
    Fixture f;
    std::array<std::uint8_t, 32> buffer{};
    buffer[0] = 3;
    EXPECT_EQ(f.protocol.BulkCommand(buffer, in), kernel::STATUS_INVALID_PARAMETER);
    EXPECT_EQ(f.BulkPackets(), 0u);
    buffer[0] = 2;
    EXPECT_EQ(f.protocol.BulkCommand(buffer, in), kernel::STATUS_SUCCESS);
    EXPECT_EQ(f.BulkPackets(), 1u);
    // A single pause for two calls shows that the refused one returns without waiting.
    EXPECT_EQ(f.Pauses(Milliseconds(100)), 1);
  }
}

// A packet is the channel byte plus up to 31 entries. The 512 even entries fill 16 packets (496
// entries) and leave 16 for the last, which therefore starts at level 2 * 496 = 992 and is 17
// bytes long.
TEST(ChipProtocol, GammaUploadSendsTheEvenEntriesInSeventeenPackets) {
  Fixture f;
  GammaCurve curve{};
  // Neighbouring entries differ by 2 or 3, even where the byte wraps, so sending an odd entry by
  // mistake would show.
  for (int i = 0; i < kGammaLevels; ++i) curve[i] = static_cast<std::uint8_t>(i * 7 / 3);
  ASSERT_EQ(f.protocol.WriteGamma(curve, 1), kernel::STATUS_SUCCESS);
  ASSERT_EQ(f.BulkPackets(), 17u);
  std::vector<std::uint8_t> first = {0x01};
  for (int level = 0; level <= 60; level += 2) first.push_back(curve[level]);
  EXPECT_EQ(f.chip.BulkLog().front().data, first);
  std::vector<std::uint8_t> last = {0x01};
  for (int level = 992; level <= 1022; level += 2) last.push_back(curve[level]);
  EXPECT_EQ(f.chip.BulkLog().back().data, last);
  EXPECT_EQ(f.Pauses(Milliseconds(100)), 17);
  EXPECT_EQ(f.protocol.WriteGamma(curve, 3), kernel::STATUS_INVALID_PARAMETER);
}

TEST(ChipProtocol, GammaUploadStopsAtTheFirstFailingPacket) {
  Fixture f;
  // The index counts from 0, and the stalled packet does not enter the bulk log.
  f.road.Model().StallBulkTransfer(2);
  EXPECT_FALSE(kernel::NT_SUCCESS(f.protocol.WriteGamma(GammaCurve{}, 0)));
  EXPECT_EQ(f.BulkPackets(), 2u);  // the third stalled and nothing followed it
}

TEST(ChipProtocol, DefaultGammaStretchesTheIdentityPerChannel) {
  GammaCurve red{};
  GammaEx_256_To_1024(0, 595, nullptr, red);
  // The proportional index is rounded to the nearest: level 2 gives 2 * 255 / 595 = 0.86, hence 1,
  // where truncation would give 0. Likewise 593 gives 254.14, hence 254, and 594 gives 254.57,
  // hence 255.
  const std::uint8_t start[] = {0, 0, 1, 1, 2};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(red[i], start[i]) << i;
  EXPECT_EQ(red[592], 254);
  EXPECT_EQ(red[593], 254);
  for (int i = 594; i < kGammaLevels; ++i) ASSERT_EQ(red[i], 255) << i;
  Fixture f;
  EXPECT_EQ(f.protocol.SetDefaultGamma(), kernel::STATUS_SUCCESS);
  // Three channels of 17 packets each, so green starts at index 17 and blue at 34.
  ASSERT_EQ(f.BulkPackets(), 51u);
  EXPECT_EQ(f.chip.BulkLog()[17].data[0], 1);  // green after red
  EXPECT_EQ(f.chip.BulkLog()[34].data[0], 2);
}

TEST(ChipProtocol, CurveStretchUsesTheCurveOutsideTheRangeAndSurvivesAnEmptyRange) {
  std::array<std::uint8_t, 256> curve{};
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<std::uint8_t>(255 - i);
  GammaCurve out{};
  // The range is 255 levels wide, so the index is simply the level minus 100. The falling curve
  // tells its first entry, 255, apart from a plain 0 below the range.
  GammaEx_256_To_1024(100, 355, curve.data(), out);
  EXPECT_EQ(out[0], 255);        // below: the first entry
  EXPECT_EQ(out[100], 255);      // index 0
  EXPECT_EQ(out[355], 0);        // index 255
  EXPECT_EQ(out[1023], 0);       // above: the last entry
  // With low equal to high the width, the divisor of the proportion, is zero. The result is a
  // step: the first entry below 200 and the last from 200 on.
  GammaEx_256_To_1024(200, 200, nullptr, out);
  EXPECT_EQ(out[199], 0);
  EXPECT_EQ(out[200], 255);
}

// From 0xEA the step nibble 0xA is kept, the old count 7 is replaced by 3 (0x60) and trigger bit
// 0x10 is added, giving 0x7A. 0xBA is then written back with its own value, and the last write
// clears count and trigger, leaving 0x0A.
TEST(ChipProtocol, DropFramesPulsesTheTriggerWithTheCount) {
  Fixture f;
  f.chip.WriteRegister(0xB9, 0xEA);
  f.chip.WriteRegister(0xBA, 0x25);
  f.chip.ClearWriteLog();
  f.protocol.DropFrames(3);
  const std::vector<RegisterWrite> expected = {{0xB9, 0x7A}, {0xBA, 0x25}, {0xB9, 0x0A}};
  EXPECT_EQ(f.chip.WriteLog(), expected);
}

// Only the low nibbles change; the 9 and the 5 above them survive. Automatic mode ignores the step
// and writes 0x0F. Manual mode ignores the target, and a step of 0 is raised to 1, giving 0x51.
TEST(ChipProtocol, HardwareQualityNibbles) {
  struct Case {
    bool automatic;
    int target;
    int step;
    std::uint8_t ba;
    std::uint8_t b9;
  };
  const Case cases[] = {{true, 7, 3, 0x97, 0x5F}, {false, 7, 0, 0x90, 0x51},
                        {false, 7, 1, 0x90, 0x51}, {false, 7, 5, 0x90, 0x55}};
  for (const Case& c : cases) {
    Fixture f;
    f.chip.WriteRegister(0xBA, 0x9C);
    f.chip.WriteRegister(0xB9, 0x5C);
    f.protocol.SetHWAutoQuality(c.automatic, c.target, c.step);
    EXPECT_EQ(f.chip.Latched(0xBA), c.ba);
    EXPECT_EQ(f.chip.Latched(0xB9), c.b9);
  }
}

// Powering on clears bit 6 of the port and bit 4 of 0xAB; powering off sets both. Bit 3 depends on
// the sensor: codes 3 and 23 raise it for power on, code 8 lowers it, and codes 1 and 12 leave it
// alone.
TEST(ChipProtocol, SensorPowerLinesBySensorCode) {
  struct Case {
    int code;
    bool on;
    bool port6;
    bool power4;
    int line3;  // -1: untouched
  };
  const Case cases[] = {
      {3, true, false, false, 1},  {3, false, true, true, 0},   {23, true, false, false, 1},
      {8, true, false, false, 0},  {8, false, true, true, 1},   {24, false, true, true, 1},
      {1, true, false, false, -1}, {12, false, true, true, -1},
  };
  for (const Case& c : cases) {
    Fixture f(c.code);
    f.chip.WriteRegister(0xCC, 0x24);  // bit 2 and 5 must survive
    // Bit 4 starts opposite to the expected result, so the call has to change it, while the two
    // low bits must come through unchanged.
    f.chip.WriteRegister(0xAB, c.on ? 0x13 : 0x03);
    f.chip.ClearWriteLog();
    f.protocol.SetPowerStatus(c.on);
    const std::uint8_t port = f.chip.Latched(0xCC);
    // Bit 6 is the power switch when written (reading it gives the zoom button), so look at
    // the first write of the port.
    const auto& log = f.chip.WriteLog();
    const auto firstPortWrite = std::find_if(log.begin(), log.end(),
                                             [](const RegisterWrite& w) { return w.reg == 0xCC; });
    // Stops the test before the iterator is dereferenced if the port was never written.
    ASSERT_NE(firstPortWrite, log.end());
    EXPECT_EQ((firstPortWrite->value & 0x40) != 0, c.port6) << c.code;
    EXPECT_EQ((f.chip.Latched(0xAB) & 0x10) != 0, c.power4) << c.code;
    EXPECT_EQ(f.chip.Latched(0xAB) & 0x03, 0x03) << c.code;
    EXPECT_EQ(port & 0x24, 0x24) << c.code;
    if (c.line3 >= 0) {
      EXPECT_EQ((port & 0x08) != 0, c.line3 == 1) << c.code;
    } else {
      EXPECT_EQ(port & 0x08, 0) << c.code;
    }
  }
}

}  // namespace
}  // namespace zentrax
