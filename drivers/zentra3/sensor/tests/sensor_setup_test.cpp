// The per-sensor reset, the tables of capture start and initialisation, and the mirror, as the
// simulated chip and sensor receive them.
#include <gtest/gtest.h>

#include "drivers/zentra3/sensor/sensor_setup.h"
#include "drivers/zentra3/sensor/sensor_tables.h"
#include "drivers/zentra3/testsupport/sensor_fixture.h"

namespace zentrax::sensor {
namespace {

using sim::zentra3::RegisterWrite;
using sim::zentra3::SensorWrite;
using testing::SensorFixture;
using testing::Words;

// A camera whose sensor has been found, with its logs cleared.
struct Detected : SensorFixture {
  // The fixture base is built before setup, which needs its chip, controls and effects. Detection
  // runs for real, so each test starts with a known code and a pending sensor table, and clearing
  // the logs keeps the probe traffic out of what the test compares.
  explicit Detected(int code, int width = 640) : SensorFixture(code), setup(chip, controls, effects, Pauses()) {
    setup.GetSensorType();
    controls.Facts().outputWidth = width;
    ClearLogs();
  }
  // The chip writes other than the sensor-bus bridge's own.
  std::vector<RegisterWrite> ChipTableWrites() {
    std::vector<RegisterWrite> writes = Chip().WriteLog();
    // Drops the bridge's registers 0xC1 to 0xC8, which every sensor transfer touches. The bus mode
    // at 0xC0 stays, because the expected chip writes of code 3 include it.
    std::erase_if(writes, [](const RegisterWrite& w) { return w.reg >= 0xC1 && w.reg <= 0xC8 && w.reg != 0xC0; });
    return writes;
  }
  SensorSetup setup;
};

// In a trace, "CC=E2" is a register write, "p100" a pause in milliseconds and "W11.02" a sensor
// write to address 0x11, register 0x02. The cases take one code from most groups of the reset's
// switch, plus codes 13 and 1, which add nothing to the common part.
TEST(SensorReset, EachCodesSequenceAfterTheCommonSetUp) {
  struct Case {
    int code;
    const char* trace;
  };
  // ResetSensor runs this part before it looks at the code, so it leads every expected trace,
  // including the two that are otherwise empty.
  const std::string common = "CC=EA A2=03 A3=03 A4=01 A1=03 C0=90 ";
  const Case cases[] = {
      {3, "CC=EA p10 CC=EA p10 CC=CA p20 CC=EA p100 A2=01 C0=80 W11.02 p100 W11.02"},
      {19, "CC=E2 p1 CC=E2 p100 CC=C2 p200 CC=E2 p100 C0=84"},
      {5, "CC=E2 p1 CC=E2 p10 CC=C2 p20 CC=E2 p10 A2=11 p50 C0=84 p10 W5C.01 p10 W5C.0D p50 W5C.0D p10"},
      {8, "CC=E2 p1 CC=C2 p100 CC=E2 p100 CC=C2 p300"},
      {10, "CC=E2 p1 CC=C2 p100 CC=E2 p200 CC=C2 p100"},
      {12, "CC=EA p10 CC=EA p10 CC=CA p20 CC=EA C0=80"},
      {14, "CC=EA p15 CC=E2 p15 CC=E2 p20 CC=C2 p20 CC=E2 p30 CC=EA p15 CC=E2 p15 C0=80 W53.FE C0=84"},
      {21, "CC=EA p5 CC=EA p100 CC=CA p200 CC=EA p100"},
      {24, "CC=E2 p1 CC=E2 p100 CC=C2 p100 CC=E2 p300"},
      {13, ""},
      {1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Detected f(c.code);
    f.setup.ResetSensor();
    EXPECT_EQ(f.Trace(), Words(common + c.trace));
    EXPECT_TRUE(f.setup.SensorTablePending());
  }
}

// The chip's common and window tables, then 0xE8, then the sensor table for the window width.
TEST(SensorDeviceParameters, CaptureStartWritesTheChipTablesOfTheWindow) {
  struct Case {
    int code;
    int width;
    std::vector<RegisterWrite> chip;
  };
  // The two rows for code 8 differ only in 0xAC, 0x03 against 0x13, which shows that the width
  // picked the window table. The closing 0xE8 in each row proves that it comes after both chip
  // tables.
  const Case cases[] = {
      {8, 640, {{0xA4, 0x11}, {0xB3, 0x40}, {0xB4, 0x40}, {0xB5, 0x40}, {0xA2, 0x01}, {0xA3, 0xCB},
                {0xAC, 0x03}, {0xAD, 0x01}, {0xAE, 0x01}, {0xA1, 0x03}, {0xAB, 0x01}, {0xE8, 0xD9}}},
      {8, 320, {{0xA4, 0x11}, {0xB3, 0x40}, {0xB4, 0x40}, {0xB5, 0x40}, {0xA2, 0x01}, {0xA3, 0xCB},
                {0xAC, 0x13}, {0xAD, 0x01}, {0xAE, 0x01}, {0xA1, 0x03}, {0xAB, 0x01}, {0xE8, 0xD9}}},
      // Code 18 has one window table for both windows.
      {18, 320, {{0xB3, 0x40}, {0xB4, 0x40}, {0xB5, 0x40}, {0xA4, 0x41}, {0xA3, 0xCB},
                 {0xAC, 0x02}, {0xAD, 0x00}, {0xAE, 0x00}, {0xA1, 0x03}, {0xAB, 0x09}, {0xE8, 0xD9}}},
      {19, 320, {{0xB3, 0x4F}, {0xB4, 0x40}, {0xB5, 0x4F}, {0xA3, 0x1B}, {0xA4, 0xC1}, {0xA2, 0x81},
                 {0xAC, 0x13}, {0xAD, 0x00}, {0xAE, 0x03}, {0xAB, 0x01}, {0xA1, 0xC1}, {0xE8, 0xD9}}},
      {3, 640, {{0x1C, 0x00}, {0xC0, 0x90}, {0xA4, 0x81}, {0xB3, 0x40}, {0xB4, 0x40}, {0xB5, 0x40}, {0x21, 0x00},
                {0xAC, 0x01}, {0xAD, 0x06}, {0xAE, 0x03}, {0xA3, 0x13}, {0xA1, 0x03}, {0xAB, 0x01}, {0xE8, 0xD9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " width " << c.width);
    Detected f(c.code, c.width);
    f.setup.SetDeviceParameters(1);
    std::vector<RegisterWrite> chip = f.ChipTableWrites();
    // The sensor table's bridge transfers follow; the tables come first.
    chip.resize(std::min(chip.size(), c.chip.size()));
    // The list was cut to the expected length but never padded, so a start that writes too few
    // registers still fails here.
    EXPECT_EQ(chip, c.chip);
    // One start has the edge enhancement programmed exactly once and calls no other effect.
    EXPECT_EQ(f.effectCalls, std::vector<std::string>{"EdgeEnhancement"});
  }
}

// The sensor table goes at the first start after detection or a power-up, for code 1 at every
// start, for code 14 only at initialisation.
TEST(SensorDeviceParameters, TheSensorTableGoesOncePerInitialisationOrPowerUp) {
  // An empty first entry means that only the number of writes is checked for that code.
  struct Case {
    int code;
    std::size_t entries;
    SensorWrite first;
    std::size_t secondStart;  // entries at the next start
  };
  const Case cases[] = {
      {8, 44, {0x21, 0x12, {0x80}}, 0},
      {5, 61, {0x5C, 0x01, {0x00, 0x04}}, 0},
      {19, 19, {0x5D, 0xF0, {0x00, 0x00}}, 0},
      {22, 19, {0x48, 0xF0, {0x00, 0x00}}, 0},
      {20, 175, {}, 0},
      {15, 128, {}, 0},
      {1, 90, {}, 90},
  };
  // Each code goes through three starts: after detection, directly again, and after a reset. The
  // middle one sends nothing except for code 1, whose 90 entries go out every time.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Detected f(c.code);
    f.setup.SetDeviceParameters(1);
    const std::vector<SensorWrite> writes = f.Chip().Bus().Writes();
    EXPECT_EQ(writes.size(), c.entries);
    if (!c.first.data.empty() && !writes.empty()) {
      EXPECT_EQ(writes.front(), c.first);
    }
    EXPECT_FALSE(f.setup.SensorTablePending());
    f.ClearLogs();
    f.setup.SetDeviceParameters(1);
    EXPECT_EQ(f.Chip().Bus().Writes().size(), c.secondStart);
    f.setup.ResetSensor();
    // A reset can write to the sensor itself, as it does three times for code 5, so the log is
    // cleared again to count the table alone.
    f.ClearLogs();
    f.setup.SetDeviceParameters(1);
    EXPECT_EQ(f.Chip().Bus().Writes().size(), c.entries);
  }
}

TEST(SensorDeviceParameters, TheTellingRowsLeadTheirTables) {
  Detected ov(8);
  ov.setup.SetDeviceParameters(1);
  const std::vector<SensorWrite> ovWrites = ov.Chip().Bus().Writes();
  // Stops the test if fewer than three writes arrived, since the range taken below would otherwise
  // run past the end.
  ASSERT_GE(ovWrites.size(), 3u);
  EXPECT_EQ(std::vector<SensorWrite>(ovWrites.begin(), ovWrites.begin() + 3),
            (std::vector<SensorWrite>{{0x21, 0x12, {0x80}}, {0x21, 0x9E, {0x45}}, {0x21, 0x3B, {0x02}}}));
  // Code 19 covers the word layout with two data bytes per write, where code 8 above covers the
  // byte layout with one.
  Detected micron(19);
  micron.setup.SetDeviceParameters(1);
  const std::vector<SensorWrite> micronWrites = micron.Chip().Bus().Writes();
  ASSERT_GE(micronWrites.size(), 3u);
  EXPECT_EQ(std::vector<SensorWrite>(micronWrites.begin(), micronWrites.begin() + 3),
            (std::vector<SensorWrite>{{0x5D, 0xF0, {0x00, 0x00}}, {0x5D, 0x0D, {0x00, 0x09}}, {0x5D, 0x0D, {0x00, 0x08}}}));
}

TEST(SensorDeviceParameters, EveryTableHasItsEntryCount) {
  // Code 14 is left out because its records vary in length, so its size is no multiple of an entry
  // size.
  const std::pair<int, std::size_t> counts[] = {{1, 90},  {3, 25},  {4, 45},  {5, 61},   {6, 74},  {7, 6},
                                                {8, 44},  {9, 23},  {10, 14}, {11, 43},  {12, 5},  {13, 33},
                                                {15, 128}, {17, 106}, {18, 10}, {19, 19}, {22, 19}, {20, 175},
                                                {21, 100}, {23, 14}, {24, 158}};
  for (const auto& [code, entries] : counts) {
    const SensorTableSet* set = SensorTablesFor(code);
    ASSERT_NE(set, nullptr) << code;
    // Comparing bytes rather than whole entries also catches a stray byte at the end: 19 entries
    // of code 19 have to be exactly 76 bytes.
    EXPECT_EQ(set->sensorTable.size(), entries * EntrySize(set->kind)) << code;
  }
  // The gaps in the numbering and the first number past the end have to give a null pointer, on
  // which SetDeviceParameters relies to do nothing.
  for (int code : {0, 2, 16, 25}) EXPECT_EQ(SensorTablesFor(code), nullptr) << code;
}

// Code 14 sends its record table at initialisation: each record's page select as a byte write
// in bus mode 0x80, then its writes, registers shifted back to full numbers.
TEST(SensorDeviceParameters, Code14SendsItsRecordsAtInitialisation) {
  Detected f(14, 0);
  f.setup.SetDeviceParameters(0);
  const std::vector<SensorWrite> writes = f.Chip().Bus().Writes();
  const std::span<const std::uint8_t> table = SensorTablesFor(14)->sensorTable;
  // Walks the table separately from the driver to build the expected writes, one page select per
  // record followed by that record's own writes.
  std::vector<SensorWrite> expected;
  std::size_t at = 1;
  for (int record = 0; record < table[0]; ++record) {
    expected.push_back({0x53, 0xFE, {table[at + 2]}});
    const bool words = table[at + 3] == 1;
    const int count = table[at + 4];
    at += 5;
    for (int i = 0; i < count; ++i) {
      const std::uint8_t reg = static_cast<std::uint8_t>(table[at] * 2);
      if (words) {
        expected.push_back({0x53, reg, {table[at + 1], table[at + 2]}});
        at += 3;
      } else {
        expected.push_back({0x53, reg, {table[at + 1]}});
        at += 2;
      }
    }
  }
  // Landing exactly on the end proves that the counts and word flags in the table agree with its
  // length; a wrong one would leave the walk short or carry it too far.
  EXPECT_EQ(at, table.size());
  EXPECT_EQ(writes, expected);
  const std::vector<std::string> trace = f.Trace({0xA1, 0xA2});
  // Makes sure the two slices below, the first two and the last three items, stay inside the
  // trace.
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(trace.begin(), trace.begin() + 2), Words("A2=11 A1=03"));
  EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()), Words("p30 A2=01 A1=03"));
  // The bus has to end in byte mode, whatever kind of record came last.
  EXPECT_EQ(f.Chip().Latched(0xC0), 0x80);
}

TEST(SensorDeviceParameters, TheThirdTimeOutEndsATable) {
  struct Case {
    int code;
    int mode;
  };
  // One code for each way of sending: byte entries, word entries, code 1's bridge bytes and code
  // 14's records, which go out in mode 0.
  for (const Case& c : {Case{8, 1}, Case{19, 1}, Case{1, 1}, Case{14, 0}}) {
    SCOPED_TRACE(c.code);
    Detected f(c.code);
    // A bridge busy past every poll and restart of each write.
    f.Chip().Bus().SetBusyReads(1000);
    f.setup.SetDeviceParameters(c.mode);
    // One trace item per entry tried; its restarts load no new transfer.
    std::vector<std::string> trace = f.Trace({});
    // Keeps only the sensor writes, so that pauses and chip registers do not count towards the
    // three.
    std::erase_if(trace, [](const std::string& item) { return item[0] != 'W'; });
    // For code 14 the page selects count as well, since they share the time-out counter with the
    // writes of their records.
    EXPECT_EQ(trace.size(), 3u) << ::testing::PrintToString(trace);
  }
}

TEST(SensorDeviceParameters, EdgeLevelsFollowTheOutputWidthInEverySensorsKey) {
  // Lists the codes that have tables; without a table the levels are not stored at all.
  for (int code : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22, 23, 24}) {
    SCOPED_TRACE(code);
    // The widths 1280 and 160 show that the choice depends on which side of 640 a width lies, not
    // on two particular sizes.
    for (const auto& [width, level15, level16] : {std::tuple{640, 5u, 60u}, std::tuple{320, 24u, 115u},
                                                  std::tuple{1280, 5u, 60u}, std::tuple{160, 24u, 115u}}) {
      Detected f(code, width);
      f.setup.SetDeviceParameters(1);
      // Read back through the fixture's store under the sensor's own code, so a level stored in
      // another sensor's key would not be found.
      EXPECT_EQ(f.store.ReadDword(SettingsKey::DefaultSetting, code, u"EDGE_LEVEL_15"), level15) << width;
      EXPECT_EQ(f.store.ReadDword(SettingsKey::DefaultSetting, code, u"EDGE_LEVEL_16"), level16) << width;
    }
  }
}

TEST(SensorDeviceParameters, CodesWithoutTablesDoNothing) {
  SensorFixture f(0);
  SensorSetup setup(f.chip, f.controls, f.effects, f.Pauses());
  // The code is set directly, because detection never ends with one of these: it falls back to
  // code 1.
  for (int code : {0, 2, 16}) {
    f.chip.SetSensorCode(code);
    f.ClearLogs();
    setup.SetDeviceParameters(1);
    EXPECT_TRUE(f.Chip().WriteLog().empty()) << code;
    // No effect call shows that the early return comes before the edge enhancement, not just
    // before the chip tables.
    EXPECT_TRUE(f.effectCalls.empty()) << code;
  }
}

TEST(SensorFlip, CodesThreeAndFourMirrorInTheSensorOthersNot) {
  struct Case {
    int code;
    bool h, v;
    // Code 3 needs 0xAE changed along with its mirror, and only by the vertical flip; code 4
    // mirrors through the sensor alone.
    std::vector<RegisterWrite> chip;  // besides the bridge
    std::vector<SensorWrite> sensor;
  };
  // Both sensors get all four flip combinations, so a swapped or shared bit would show. Code 23
  // shares the probe and reset of code 3 but not its mirror, so it has to stay silent, as does
  // code 8.
  const Case cases[] = {
      {3, false, false, {{0xAE, 0x03}}, {{0x11, 0x01, {0x0C}}}},
      {3, true, false, {{0xAE, 0x03}}, {{0x11, 0x01, {0x0E}}}},
      {3, false, true, {{0xAE, 0x02}}, {{0x11, 0x01, {0x0D}}}},
      {3, true, true, {{0xAE, 0x02}}, {{0x11, 0x01, {0x0F}}}},
      {4, false, false, {}, {{0x5D, 0x20, {0x11, 0x00}}}},
      {4, true, false, {}, {{0x5D, 0x20, {0x51, 0x00}}}},
      {4, false, true, {}, {{0x5D, 0x20, {0x91, 0x00}}}},
      {4, true, true, {}, {{0x5D, 0x20, {0xD1, 0x00}}}},
      {23, true, true, {}, {}},
      {8, true, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "code " << c.code << " h " << c.h << " v " << c.v);
    Detected f(c.code);
    // The flips are set after detection and reach the sensor only through the SetSensorFlip call,
    // so the logs hold nothing but its writes.
    f.controls.State().flipH = c.h;
    f.controls.State().flipV = c.v;
    f.setup.SetSensorFlip();
    EXPECT_EQ(f.ChipTableWrites(), c.chip);
    EXPECT_EQ(f.Chip().Bus().Writes(), c.sensor);
  }
}

}  // namespace
}  // namespace zentrax::sensor
