// The exposure engine with tables the tests give it, on the simulated chip and sensor: what each
// sensor receives for a gain change within a band, a band change and flicker suppression off,
// and the engine's edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "drivers/zentra3/colour/edge_enhancement.h"
#include "drivers/zentra3/exposure/exposure_engine.h"
#include "drivers/zentra3/testsupport/sensor_fixture.h"

namespace zentrax::exposure {
namespace {

using testing::SensorFixture;
using testing::Words;

// Rows of the test's tables: steps 1 and 2 share band 1 and differ in their gain bytes, step 3
// is band 2 with every byte changed; the other steps are band 2 rows as well.
std::vector<std::uint8_t> TestRows(std::size_t size) {
  // Every byte is written below, since all three layouts fill their whole row.
  std::vector<std::uint8_t> rows(size * kRows);
  for (int step = 1; step <= kRows; ++step) {
    std::uint8_t* r = &rows[(static_cast<std::size_t>(step) - 1) * size];
    // Steps from 3 on share one row, so step 5 and step 100 read the same bytes as step 3.
    const int s = std::min(step, 3);
    if (size == kStandardRow) {
      // From byte 3 on, the high digit is the byte's index and the low digit tells which step it
      // came from. A sensor write of 43 is therefore byte 4 of step 3's row, and 62 is byte 6 of
      // step 2's. Bytes that do not change within a band carry 1 for both steps 1 and 2.
      const std::uint8_t row[] = {static_cast<std::uint8_t>(s < 3 ? 0x01 : 0x03), static_cast<std::uint8_t>(s < 3 ? 5 : 6),
                                  static_cast<std::uint8_t>(s < 3 ? 1 : 2), static_cast<std::uint8_t>(s < 3 ? 0x31 : 0x33),
                                  static_cast<std::uint8_t>(s < 3 ? 0x41 : 0x43), static_cast<std::uint8_t>(s < 3 ? 0x51 : 0x53),
                                  static_cast<std::uint8_t>(0x60 + s), static_cast<std::uint8_t>(0x70 + s),
                                  static_cast<std::uint8_t>(s < 3 ? 0x81 : 0x83), static_cast<std::uint8_t>(s < 3 ? 0x91 : 0x93)};
      std::copy(std::begin(row), std::end(row), r);
    } else if (size == kOv7670Row) {
      const std::uint8_t row[] = {static_cast<std::uint8_t>(s < 3 ? 1 : 2), static_cast<std::uint8_t>(s < 3 ? 0x11 : 0x13),
                                  static_cast<std::uint8_t>(s < 3 ? 0x01 : 0x03), static_cast<std::uint8_t>(0x20 + s),
                                  static_cast<std::uint8_t>(s < 3 ? 0 : 1), static_cast<std::uint8_t>(s < 3 ? 0 : 5), 0};
      std::copy(std::begin(row), std::end(row), r);
    } else {
      const std::uint8_t row[] = {static_cast<std::uint8_t>(s < 3 ? 1 : 2), static_cast<std::uint8_t>(s < 3 ? 0x11 : 0x13),
                                  static_cast<std::uint8_t>(s < 3 ? 0x21 : 0x23), static_cast<std::uint8_t>(0x30 + s),
                                  static_cast<std::uint8_t>(0x40 + s)};
      std::copy(std::begin(row), std::end(row), r);
    }
  }
  return rows;
}

// Both frequencies get the same rows, so these tests cannot tell a 60 Hz lookup from a 50 Hz one.
struct TestTables {
  TestTables() {
    for (std::size_t size : {kStandardRow, kOv7670Row, kCx1332Row}) rows[size] = TestRows(size);
  }
  // The pair is made afresh at each call, so a test may replace an entry of rows and the next
  // lookup sees the new bytes. The pointer stays good across lookups of other codes, because map
  // nodes do not move; the views in it last only as long as the vector they were taken from.
  const ExposureTablePair* For(int code) {
    if (code == 2 || code == 8 || code == 16 || code == 20) return nullptr;
    const std::size_t size = RowSizeFor(code);
    pairs[code] = {"test60", "test50", {size, rows[size]}, {size, rows[size]}};
    return &pairs[code];
  }
  std::map<std::size_t, std::vector<std::uint8_t>> rows;
  std::map<int, ExposureTablePair> pairs;
};

// The table lookup captures this, so an Engine must stay where it was constructed. The tables are
// declared before the engine and so are built before it and outlive it.
struct Engine : SensorFixture {
  explicit Engine(int code) : SensorFixture(code), engine(chip, controls, effects, [this](int c) { return tables.For(c); }) {
    chip.SetSensorCode(code);
    const auto model = sim::zentra3::SensorModelForCode(code);
    // The simulated chip is put in the first bus mode of the sensor's model; codes without a model
    // skip this.
    if (model) Chip().WriteRegister(0xC0, model->busModes.front());
    controls.State().flickerHz = 60;
    // Drops the writes made by the set-up, so that a test's logs start with its own calls.
    ClearLogs();
  }
  // What reached the sensor: "10=43" for a byte, "09=4333" for a word, "63=013343" for the CCD.
  std::vector<std::string> SensorWrites() {
    std::vector<std::string> out;
    for (const sim::zentra3::SensorWrite& w : Chip().Bus().Writes()) {
      // Room for the register and six data bytes: 3 + 12 characters and the closing zero.
      char text[16];
      int n = std::snprintf(text, sizeof text, "%02X=", w.reg);
      for (std::uint8_t b : w.data) n += std::snprintf(text + n, sizeof text - static_cast<std::size_t>(n), "%02X", b);
      out.push_back(text);
    }
    return out;
  }
  // The clock, latch and 0xAD writes and frame drops ("drop 2") among the chip's writes.
  std::vector<std::string> ChipWrites() {
    std::vector<std::string> out;
    for (const sim::zentra3::RegisterWrite& w : Chip().WriteLog()) {
      char text[16];
      if (w.reg == 0xA1 || w.reg == 0xA2 || w.reg == 0xAD) {
        std::snprintf(text, sizeof text, "%02X=%02X", w.reg, w.value);
        // Writes are kept in the order they were made, so the expected strings check the sequence
        // as well as the values.
        out.push_back(text);
      } else if (w.reg == 0xB9 && (w.value & 0x10) != 0) {
        // Bit 4 marks a drop and bits 5 to 7 hold the count: 0x50 reads as drop2. Writes to this
        // register without bit 4 are left out.
        out.push_back("drop" + std::to_string((w.value >> 5) & 7));
      }
    }
    return out;
  }
  TestTables tables;
  ExposureEngine engine;
};

// One sensor's expectations as space-separated writes in order; an empty string means that nothing
// of that kind was written.
struct SensorRow {
  int code;
  const char* gainChange;  // step 1 to 2: sensor; then chip
  const char* gainChip;
  const char* bandChange;  // step 2 to 3
  const char* bandChip;
  const char* flickerOff;  // step 5 with flicker suppression off
  const char* offChip;
};

// Takes each sensor through steps 1, 2 and 3 and then flicker suppression off, on one engine. The
// order matters: what is written depends on the step programmed before, so step 2 sends only a
// gain change because step 1 shares its band.
TEST(ExposureEngine, EachSensorsWritesForAGainChangeABandChangeAndFlickerOff) {
  // For code 3, 30=62 is the gain byte of step 2 alone, while the band change adds shutter bytes
  // 5, 4 and 3 of step 3's row. Word writes join two bytes: 09=4333 is byte 4 followed by byte 3.
  // Code 20 has no table, and its writes are the same for steps 2 and 3.
  const SensorRow rows[] = {
      {1, "36=210000 01=728191", "", "36=210000 63=013343 15=010000 01=738393", "A2=03 A1=03 drop2",
       "36=210000 63=01301F 01=B00000", ""},
      {3, "30=62", "", "25=53 26=43 27=33 30=63", "drop1", "25=00 26=50 27=00 30=00", "A2=01 A1=03"},
      {4, "07=0003 35=0062", "A2=01 A1=03", "07=0003 09=4333 07=0002 0A=0004 35=0063", "drop1 A2=03 A1=03",
       "35=0030 09=0005 41=00D1 07=0002", ""},
      {5, "07=0003 35=0062 07=0002", "", "07=0003 09=4333 35=0063 07=0002", "", "35=0030 09=0005 41=00D1 07=0002", ""},
      {9, "07=0003 35=0062 07=0002", "", "07=0003 09=4333 35=0063 07=0002", "drop1", "35=0030 09=0005 41=00D1 07=0002", ""},
      {6, "00=62", "", "10=43 76=33 00=63", "A2=03 A1=03", "10=01 76=01", ""},
      {7, "00=62", "", "10=43 04=33 00=63", "A2=03 A1=03 drop3", "10=02 04=04", ""},
      {10, "00=62", "", "0E=00 10=43 0F=33 00=63", "drop1", "0F=05 10=00", ""},
      {11, "00=62", "", "10=43 76=33 00=63", "A2=03 A1=03 drop2", "10=02 76=02", ""},
      {12, "18=62", "", "15=43 16=33 18=63", "A2=03 A1=03", "15=00 16=0A", ""},
      {13, "18=62", "", "15=43 16=33 18=63", "", "15=00 16=0A", ""},
      {14, "1E=0062 20=0062 22=0062 24=0062 26=0022 26=0031", "",
       "26=001E 28=0043 1E=0063 20=0063 22=0063 24=0063 26=0024 26=0033", "drop1",
       "26=0014 28=0000 1E=0063 20=0063 22=0063 24=0063", ""},
      {15, "14=32 15=42 16=32 17=42 20=80", "", "10=13 11=23 14=33 15=43 16=33 17=43 20=81", "", "10=28 11=00 20=81", ""},
      {17, "14=62 16=62 18=62 1A=62 15=72 17=72 19=72 1B=72 20=81", "",
       "10=33 11=43 14=63 16=63 18=63 1A=63 15=73 17=73 19=73 1B=73 20=81", "drop1",
       "10=0F 11=00 14=00 16=00 18=00 1A=00 20=81", ""},
      {18, "14=07 00=62 14=00", "", "10=43 04=33 14=07 00=63 14=00", "A2=03 A1=03", "04=05 10=00 00=01", "drop1 AD=00"},
      {19, "07=0003 2F=0062", "", "07=0003 09=4333 2F=0063", "", "2F=0030 09=0005", ""},
      {22, "07=0003 2F=0062", "", "07=0003 09=4333 2F=0063", "", "2F=0030 09=0005", ""},
      {20, "22=7F 23=03 13=20", "", "22=7F 23=03 13=20", "", "13=10", ""},
      {21, "20=72 22=72 24=72 26=72 21=62 23=62 25=62 27=62 00=01", "",
       "1C=33 1D=43 0E=33 0F=43 20=73 22=73 24=73 26=73 21=63 23=63 25=63 27=63 00=03", "drop1",
       "1C=14 1D=00 0E=08 0F=02 20=00 22=00 24=00 26=00 21=01 23=01 25=01 27=01 00=84", ""},
      {23, "15=62", "", "73=53 74=43 75=33 15=63", "drop1", "73=00 74=50 75=00 15=00", "A2=01 A1=03"},
      {24, "00=22", "", "04=03 10=13 07=00 00=23 2E=01 2D=05", "", "04=00 10=0A 07=00 00=08", ""},
  };
  for (const SensorRow& row : rows) {
    SCOPED_TRACE(row.code);
    Engine f(row.code);
    // The first programming only sets the starting point; its writes are cleared, not checked.
    f.engine.SetExposure(1);
    f.ClearLogs();
    f.engine.SetExposure(2);
    EXPECT_EQ(f.SensorWrites(), Words(row.gainChange)) << "gain change";
    EXPECT_EQ(f.ChipWrites(), Words(row.gainChip)) << "gain change";
    f.ClearLogs();
    f.engine.SetExposure(3);
    EXPECT_EQ(f.SensorWrites(), Words(row.bandChange)) << "band change";
    EXPECT_EQ(f.ChipWrites(), Words(row.bandChip)) << "band change";
    f.ClearLogs();
    f.controls.State().flickerHz = 0;
    f.engine.SetExposure(5);
    EXPECT_EQ(f.SensorWrites(), Words(row.flickerOff)) << "flicker off";
    EXPECT_EQ(f.ChipWrites(), Words(row.offChip)) << "flicker off";
    // The test's row for step 5 says band 2, so a band of 1 does not come from the table.
    EXPECT_EQ(f.controls.State().exposureBand, 1);
  }
}

TEST(ExposureEngine, SensorsWithoutExposureProgramNothing) {
  // Code 20 has no table either, but it does write to its sensor and is checked with the others
  // above.
  for (int code : {2, 8, 16}) {
    Engine f(code);
    f.engine.SetExposure(40);
    EXPECT_TRUE(f.SensorWrites().empty()) << code;
    // The step counts as programmed even though nothing was sent.
    EXPECT_EQ(f.engine.LastProgrammedStep(), 40) << code;
  }
}

// Covers the two ways round the check for an unchanged step: forgetting the timing before
// SetExposure, and SetFrameRate, which needs no forgetting.
TEST(ExposureEngine, TheSameStepProgramsOnceUntilTheTimingIsForgotten) {
  Engine f(3);
  f.engine.SetExposure(3);
  EXPECT_FALSE(f.SensorWrites().empty());
  f.ClearLogs();
  f.engine.SetExposure(3);
  EXPECT_TRUE(f.SensorWrites().empty());
  f.engine.ForgetSensorTiming();
  f.engine.SetExposure(3);
  // Forgotten timing is a full programming: the shutter as well as the gain.
  EXPECT_EQ(f.SensorWrites(), Words("25=53 26=43 27=33 30=63"));
  f.ClearLogs();
  // Step 3 is still the last one programmed here, and the full set of writes goes out all the
  // same.
  f.engine.SetFrameRate();
  EXPECT_EQ(f.SensorWrites(), Words("25=53 26=43 27=33 30=63"));
}

TEST(ExposureEngine, StepsAreBoundByExposureMaxAndStartAtOne) {
  struct Case {
    std::uint32_t exposureMax;  // 0: missing
    int step;
    int inUse;
  };
  // With no stored maximum, or one beyond the tables, the limit is the 100 rows: 150 and 120 both
  // become 100. Zero and negative steps become 1, and a step equal to the maximum is kept.
  const Case cases[] = {{50, 80, 50}, {50, 0, 1}, {50, -7, 1}, {50, 50, 50}, {0, 150, 100}, {500, 120, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.exposureMax << " " << c.step);
    Engine f(3);
    // The maximum is stored before the first SetExposure of a fresh engine, so no earlier step
    // plays a part.
    if (c.exposureMax != 0) f.settings.Preset(SettingsKey::DefaultSetting, 3, u"ExposureMax", c.exposureMax);
    f.engine.SetExposure(c.step);
    EXPECT_EQ(f.controls.State().exposureStep, c.inUse);
    EXPECT_EQ(f.engine.LastProgrammedStep(), c.inUse);
  }
  // Code 18 stops at 80 with no maximum preset by the test, where code 3 goes up to 100.
  Engine soi(18);
  soi.engine.SetExposure(95);
  EXPECT_EQ(soi.controls.State().exposureStep, 80);
}

// The shutter bytes join to 0x063000, which is 99 x 0x1000; step 5 in the table above gives
// 0x005000 by the same measure. Only a high step such as this one puts a value in the top byte,
// register 25.
TEST(ExposureEngine, FlickerOffCode3AtStep99) {
  Engine f(3);
  f.controls.State().flickerHz = 0;
  f.engine.SetExposure(99);
  EXPECT_EQ(f.SensorWrites(), Words("25=06 26=30 27=00 30=00"));
}

// The low-light raise of 2 x GainCompensation stops at 255 instead of wrapping to a dark gain.
TEST(ExposureEngine, TheRaisedGainStopsAt255) {
  struct Case {
    std::uint32_t lowLight, compensation;
    const char* gain;
  };
  // Step 1 has gain 0x61. A compensation of 3 gives 0x61 + 6 = 0x67, and 80 gives 97 + 160 = 257,
  // held at 255. The last case would wrap in 32 bits to a small gain if the sum were not widened
  // or bounded first. With the low-light raise off, a compensation of 100 changes nothing.
  const Case cases[] = {{0, 100, "30=61"}, {1, 3, "30=67"}, {1, 80, "30=FF"}, {1, 0x7FFFFFFF, "30=FF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.compensation);
    Engine f(3);
    f.controls.State().lowLightGain = c.lowLight;
    f.controls.State().gainCompensation = c.compensation;
    f.engine.SetExposure(1);
    const std::vector<std::string> writes = f.SensorWrites();
    // Stops the test here when nothing was written, as back() on an empty vector is undefined.
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), c.gain);
  }
  // Code 7 takes its gain in register 00 and meets the same limit: 97 + 400 is held at 255.
  Engine soi(7);
  soi.controls.State().lowLightGain = 1;
  soi.controls.State().gainCompensation = 200;
  soi.engine.SetExposure(1);
  EXPECT_EQ(soi.SensorWrites().back(), "00=FF");
}

// Dark steps rewrite the stored edge values and then have the edge and colour effects applied
// again, in that order. The second half walks one engine over the border to show that step 70
// neither sets nor restores.
TEST(ExposureEngine, Code24DarkSceneEdges) {
  struct Case {
    int step;
    std::map<std::u16string, std::uint32_t> values;  // besides EDGE_EN_06 = 1
  };
  // Samples from 71 to 100; the later cases list only some of the values, and the others go
  // unchecked.
  const Case cases[] = {
      {71, {{u"EDGE_LEVEL_10", 2}, {u"EDGE_LEVEL_05", 2}, {u"EDGE_LEVEL_06", 3}, {u"EDGE_LEVEL_07", 4},
            {u"EDGE_LEVEL_08", 4}, {u"EDGE_LEVEL_09", 8}}},
      {82, {{u"EDGE_LEVEL_10", 8}, {u"EDGE_LEVEL_05", 8}, {u"EDGE_LEVEL_06", 3}, {u"EDGE_LEVEL_07", 4},
            {u"EDGE_LEVEL_08", 4}, {u"EDGE_LEVEL_09", 2}}},
      {90, {{u"EDGE_LEVEL_10", 12}, {u"EDGE_LEVEL_05", 12}, {u"EDGE_LEVEL_07", 6}, {u"EDGE_LEVEL_09", 0}}},
      {100, {{u"EDGE_LEVEL_10", 15}, {u"EDGE_LEVEL_05", 15}, {u"EDGE_LEVEL_08", 7}, {u"EDGE_LEVEL_09", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // A new engine and store for each case, so no value is left from the step before.
    Engine f(24);
    f.engine.SetExposure(c.step);
    EXPECT_EQ(f.store.DwordOrZero(SettingsKey::DefaultSetting, 24, u"EDGE_EN_06"), 1u);
    for (const auto& [name, value] : c.values) {
      EXPECT_EQ(f.store.DwordOrZero(SettingsKey::DefaultSetting, 24, name), value);
    }
    EXPECT_EQ(f.effectCalls, (std::vector<std::string>{"EdgeEnhancement", "ColorMatrix"}));
  }
  // Step 70 changes nothing; 69 restores only over the dark values.
  Engine f(24);
  f.engine.SetExposure(70);
  EXPECT_TRUE(f.effectCalls.empty());
  // Nothing dark has been stored yet, so going below 70 has nothing to restore.
  f.engine.SetExposure(69);
  EXPECT_TRUE(f.effectCalls.empty());
  // Puts the dark values in place for the way back; the calls this makes are cleared so that only
  // the later steps count.
  f.engine.SetExposure(75);
  f.effectCalls.clear();
  f.engine.SetExposure(70);
  EXPECT_TRUE(f.effectCalls.empty());
  f.engine.SetExposure(69);
  EXPECT_EQ(f.effectCalls, (std::vector<std::string>{"EdgeEnhancement", "ColorMatrix"}));
  // The values after the restore: EDGE_EN_06, which the dark set-up turned to 1, is back at 0.
  for (const auto& [name, value] : std::map<std::u16string, std::uint32_t>{
           {u"EDGE_LEVEL_05", 2}, {u"EDGE_LEVEL_06", 2}, {u"EDGE_LEVEL_07", 1}, {u"EDGE_LEVEL_08", 1},
           {u"EDGE_EN_00", 1}, {u"EDGE_EN_06", 0}}) {
    EXPECT_EQ(f.store.ReadDword(SettingsKey::DefaultSetting, 24, name), value);
  }
}

// Follows the LED up and down on one engine, as the result at steps 70 to 75 depends on whether it
// was already on.
TEST(ExposureEngine, TheLedRule) {
  Engine f(3);
  // Reads the LED's bit from the chip's latched register, not from any state of the engine.
  auto ledOn = [&] { return (f.Chip().Latched(0xCC) & 0x04) != 0; };
  // Band 20 or more turns the LED on; it goes off only below step 70.
  std::vector<std::uint8_t> rows = TestRows(kStandardRow);
  // Byte 2 of a standard row is the band. Steps 80 to 100 become band 20 and the lower ones keep
  // band 1 or 2.
  for (int step = 80; step <= kRows; ++step) rows[(static_cast<std::size_t>(step) - 1) * kStandardRow + 2] = 20;
  f.tables.rows[kStandardRow] = rows;
  f.engine.SetExposure(50);
  EXPECT_FALSE(ledOn());
  f.engine.SetExposure(85);
  EXPECT_TRUE(ledOn());
  // The row of step 75 is band 2, so the band alone would not light the LED; it stays on because
  // the step has not fallen below 70.
  f.engine.SetExposure(75);
  EXPECT_TRUE(ledOn());
  f.engine.SetExposure(70);
  EXPECT_TRUE(ledOn());
  f.engine.SetExposure(69);
  EXPECT_FALSE(ledOn());
  // States 1 and 2 force it; code 20 keeps it off in state 0.
  f.engine.SetLedLight(1);
  EXPECT_TRUE(ledOn());
  f.engine.SetLedLight(2);
  EXPECT_FALSE(ledOn());
  Engine ov(20);
  // Lights the LED first, so that the clear bit checked below is the work of state 0 and not just
  // the starting condition.
  ov.engine.SetLedLight(1);
  ov.engine.SetLedLight(0);
  EXPECT_EQ(ov.Chip().Latched(0xCC) & 0x04, 0);
}

TEST(ExposureEngine, Code14RetriesEachWriteWhileItTimesOut) {
  Engine f(14);
  // Step 1 runs while the bus still answers, which leaves step 2 a plain gain change of six word
  // writes.
  f.engine.SetExposure(1);
  f.ClearLogs();
  // Keeps the bus busy for so many reads that the writes after this time out.
  f.Chip().Bus().SetBusyReads(1000);
  f.engine.SetExposure(2);
  // Six writes, each started once and restarted: ten starts each.
  std::vector<std::string> trace = f.Trace({});
  // Only the write starts are counted. A total of 60 also shows that a write which fails to the
  // end does not stop the ones after it.
  std::erase_if(trace, [](const std::string& item) { return item[0] != 'W'; });
  EXPECT_EQ(trace.size(), 6u * 10u);
}

// Checks the tables the driver really uses, not the test's own: their sizes, and that bands start
// at 1, never fall and end at the dark band, without which the LED rule's band condition could not
// be met.
TEST(ExposureEngine, TheDriversTablesHaveTheirLayoutsAndBands) {
  for (int code : {1, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 19, 21, 22, 23, 24}) {
    SCOPED_TRACE(code);
    const ExposureTablePair* pair = ExposureTablesFor(code);
    ASSERT_NE(pair, nullptr);
    for (const ExposureTable* table : {&pair->hz60, &pair->hz50}) {
      EXPECT_EQ(table->rowSize, RowSizeFor(code));
      EXPECT_EQ(table->rows.size(), RowSizeFor(code) * kRows);
      // The band is byte 2 in the standard layout and byte 0 in those of codes 24 and 15.
      const std::size_t bandByte = RowSizeFor(code) == kStandardRow ? 2 : 0;
      int band = 0;
      for (int step = 1; step <= kRows; ++step) {
        const int next = table->Row(step)[bandByte];
        EXPECT_GE(next, band);
        band = next;
      }
      EXPECT_EQ(table->Row(1)[bandByte], 1);
      EXPECT_EQ(band, kDarkBand);
    }
    EXPECT_NE(pair->name60.find("_Exposure60"), std::string::npos);
  }
  for (int code : {2, 8, 16, 20}) EXPECT_EQ(ExposureTablesFor(code), nullptr) << code;
}

}  // namespace
}  // namespace zentrax::exposure
