// The colour processing of a camera on the simulated chip: the gamma upload as the chip's gamma
// memory receives it, the gamma file, the edge-enhancement and white-balance registers, and the
// tables the frame road takes.
#include "drivers/zentra3/colour/colour_processing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "drivers/zentra3/colour/edge_enhancement.h"
#include "drivers/zentra3/colour/tone_curve.h"
#include "drivers/zentra3/testsupport/control_fixture.h"
#include "kernel/file.h"

namespace zentrax::colour {
namespace {

using sim::zentra3::RegisterWrite;

// Each test or case builds one of these afresh, so no register, stored value or table carries over
// from one to the next.
struct Fixture : testing::ControlFixture {
  // The body runs after the base and all members are built, so Log() starts out empty and then
  // holds only what the test itself causes.
  Fixture() { camera.BridgeChip().ClearWriteLog(); }
  std::vector<RegisterWrite> Log() { return camera.BridgeChip().WriteLog(); }
  // Stores under kSensor. A test that gives the camera another sensor code has to preset under
  // that code instead, as the sharpness test does.
  void Preset(std::u16string_view name, std::uint32_t value) {
    settings.Preset(SettingsKey::DefaultSetting, kSensor, name, value);
  }
  std::uint32_t Stored(std::u16string_view name) { return store.DwordOrZero(SettingsKey::DefaultSetting, kSensor, name); }
  // Must stay above colour: members are built in order of declaration, and colour is constructed
  // from published and has to be destroyed before it.
  PublishedColourTables published;
  ColourProcessing colour{chip, controls, published};
};

// A gamma file in a folder of its own, "\DosDevices\C:\Work\Resource\<code>.dat".
struct GammaFolder {
  // root and scope are initialised before this body runs, so the folder is made below the root
  // that scope was given.
  GammaFolder() {
    std::filesystem::create_directories(root / "C" / "Work" / "Resource");
  }
  ~GammaFolder() { std::filesystem::remove_all(root); }
  void Write(int code, const std::vector<std::uint8_t>& bytes) {
    std::ofstream file(root / "C" / "Work" / "Resource" / (std::to_string(code) + ".dat"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The test's name keeps the folders of different tests apart. Two GammaFolders in one test share
  // this path, so the first must be destroyed, and its files with it, before the second is made.
  std::filesystem::path root = std::filesystem::temp_directory_path() /
                               ("colour_processing_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  kernel::ScopedDosDevicesRoot scope{root};
};

// Red: the level's own step; green: the reverse; blue: step 128 throughout.
std::vector<std::uint8_t> DistinctIndexFile() {
  std::vector<std::uint8_t> bytes(3 * 1024);
  for (int level = 0; level < 1024; ++level) {
    // Four neighbouring levels share a step: 0 to 3 give 0, and 1020 to 1023 give 255. Green runs
    // the other way, from 255 down to 0.
    bytes[level] = static_cast<std::uint8_t>(level / 4);
    bytes[1024 + level] = static_cast<std::uint8_t>(255 - level / 4);
    bytes[2048 + level] = 128;
  }
  return bytes;
}

// Codes 0 to 29 have a file, so 30 and -1 both give an empty path. A backslash at the end of the
// folder is not doubled, and a network folder without a drive letter gives an empty path too.
TEST(GammaFile, PathIsTheWorkingFoldersResourceFile) {
  EXPECT_EQ(GammaFilePath(u"C:\\", 8), u"\\DosDevices\\C:\\Resource\\8.dat");
  EXPECT_EQ(GammaFilePath(u"D:\\Scope", 23), u"\\DosDevices\\D:\\Scope\\Resource\\23.dat");
  EXPECT_EQ(GammaFilePath(u"D:\\Scope\\", 0), u"\\DosDevices\\D:\\Scope\\Resource\\0.dat");
  EXPECT_EQ(GammaFilePath(u"C:\\", 30), u"");
  EXPECT_EQ(GammaFilePath(u"C:\\", -1), u"");
  EXPECT_EQ(GammaFilePath(u"\\\\server\\share", 8), u"");
}

TEST(GammaFile, LoadsTheThreeTablesFromTheWorkingFolder) {
  Fixture f;
  GammaFolder folder;
  f.settings.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"C:\\Work"));
  folder.Write(Fixture::kSensor, DistinctIndexFile());
  f.colour.ReadGammaFromFile();
  const GammaIndexTables& t = f.colour.IndexTables();
  // The chosen entries tell the tables apart: level 1023 is 255 in red but 0 in green, level 0 is
  // 255 in green but 0 in red, and blue is 128. Tables read in another order would fail here.
  EXPECT_EQ(t.Gamma_R[1023], 255);
  EXPECT_EQ(t.Gamma_G[0], 255);
  EXPECT_EQ(t.Gamma_G[1023], 0);
  EXPECT_EQ(t.Gamma_B[7], 128);
}

TEST(GammaFile, MissingOrShortFileLeavesWhatWasNotRead) {
  // Freshly constructed tables stand for the contents before any file is read.
  const GammaIndexTables before;
  {
    SCOPED_TRACE("missing");
    Fixture f;
    GammaFolder folder;
    f.settings.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"C:\\Work"));
    f.colour.ReadGammaFromFile();
    EXPECT_EQ(f.colour.IndexTables().Gamma_R, before.Gamma_R);
    EXPECT_EQ(f.colour.IndexTables().Gamma_B, before.Gamma_B);
  }
  {
    SCOPED_TRACE("short in the green table");
    Fixture f;
    GammaFolder folder;
    f.settings.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"C:\\Work"));
    std::vector<std::uint8_t> bytes = DistinctIndexFile();
    // Leaves 1524 bytes: the whole red table, the first 500 green entries and nothing of blue.
    bytes.resize(1024 + 500);
    folder.Write(Fixture::kSensor, bytes);
    f.colour.ReadGammaFromFile();
    const GammaIndexTables& t = f.colour.IndexTables();
    EXPECT_EQ(t.Gamma_R[1023], 255);
    // The last green entry in the file: 499 / 4 is 124, so it holds 131.
    EXPECT_EQ(t.Gamma_G[499], 255 - 499 / 4);  // read
    EXPECT_EQ(t.Gamma_G[500], before.Gamma_G[500]);  // the unread rest
    EXPECT_EQ(t.Gamma_B, before.Gamma_B);
  }
}

// What the gamma memory holds for a channel: the curve at the even levels.
std::array<std::uint8_t, 512> EvenLevels(const ToneCurve& curve, const GammaIndexTable& index) {
  std::array<std::uint8_t, 512> out{};
  // Only every second of the 1024 levels is taken, so entry 511 stands for level 1022. The index
  // table turns the level into a step, and the curve turns the step into the output value.
  for (int i = 0; i < 512; ++i) out[i] = curve[index[2 * i]];
  return out;
}

TEST(GammaUpload, CurvesReachTheGammaMemoryBetweenTheStreamSwitches) {
  Fixture f;
  GammaFolder folder;
  f.settings.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"C:\\Work"));
  folder.Write(Fixture::kSensor, DistinctIndexFile());
  f.colour.ReadGammaFromFile();
  // Bit 7 is set beforehand to show that the upload changes bit 0 alone: the log has 0x80 with the
  // bit off and 0x81 with it on again.
  f.camera.BridgeChip().WriteRegister(0xA4, 0x80);
  f.camera.BridgeChip().ClearWriteLog();
  f.controls.State().gamma = 25;
  f.colour.UploadGamma();

  // The comparison covers order and number as well as values, so one more, one fewer or a swapped
  // register write fails. The curve bytes are not among these writes; they are checked below in
  // the gamma memory.
  const std::vector<RegisterWrite> expected = {
      {0x21, 0}, {0xA4, 0x80}, {0xA7, 0}, {0xA6, 1}, {0xA6, 1}, {0xA6, 1}, {0xA6, 0}, {0x21, 1}, {0xA4, 0x81},
  };
  EXPECT_EQ(f.Log(), expected);
  // Contrast 50, brightness 50 and the stored gamma, read back from the chip.
  const ToneCurve curve = CalculateCBG(50, 50, 25);
  const GammaIndexTables& t = f.colour.IndexTables();
  const sim::zentra3::GammaMemory& memory = f.camera.BridgeChip().Gamma();
  EXPECT_EQ(memory.Curve(0), EvenLevels(curve, t.Gamma_R));
  EXPECT_EQ(memory.Curve(1), EvenLevels(curve, t.Gamma_G));
  EXPECT_EQ(memory.Curve(2), EvenLevels(curve, t.Gamma_B));
  // Golden points: red level 1022 takes step 255 (248), green level 0 step 255, blue step 128.
  EXPECT_EQ(memory.Curve(0)[511], 248);
  // Red level 0 takes step 0, the curve's lowest value. Together with green's 248 at the same
  // entry this shows that each channel goes through its own index table.
  EXPECT_EQ(memory.Curve(0)[0], 15);
  EXPECT_EQ(memory.Curve(1)[0], 248);
  // Blue has step 128 at every level, so any entry would serve; this curve gives 197 there.
  EXPECT_EQ(memory.Curve(2)[100], curve[128]);
}

TEST(GammaUpload, SensorsThatBrightenTheCurveUploadWithMoreGamma) {
  struct Case {
    int code;
    int boost;
  };
  // Three codes add 2 to the gamma, code 17 adds 1, and code 3 stands for a sensor that adds
  // nothing.
  for (const Case& c : {Case{10, 2}, Case{13, 2}, Case{21, 2}, Case{17, 1}, Case{3, 0}}) {
    SCOPED_TRACE(c.code);
    Fixture f;
    f.controls.Facts().sensorCode = c.code;
    // Leaves room below the curve's upper gamma limit of 30: 20 + 2 is 22, so the limit cannot
    // hide the added gamma.
    f.controls.State().gamma = 20;
    f.colour.UploadGamma();
    // No gamma file is read in this test, so the upload works with the tables as constructed, and
    // a fresh set gives the expected values.
    const GammaIndexTables ramp;
    EXPECT_EQ(f.camera.BridgeChip().Gamma().Curve(1), EvenLevels(CalculateCBG(50, 50, 20 + c.boost), ramp.Gamma_G));
  }
}

TEST(GammaUpload, GammaZeroAndSensorTwentyOnlyBypassTheCurves) {
  struct Case {
    int code;
    int gamma;
  };
  // Each case has one reason to bypass: code 8 only its gamma of 0, code 20 only its sensor code,
  // since its gamma of 25 would otherwise give a curve.
  for (const Case& c : {Case{8, 0}, Case{20, 25}}) {
    SCOPED_TRACE(c.code);
    Fixture f;
    f.controls.Facts().sensorCode = c.code;
    f.controls.State().gamma = c.gamma;
    f.colour.UploadGamma();
    // The second call must write the register again; the upload may not skip it because the value
    // is already there.
    f.colour.UploadGamma();  // at every capture start
    EXPECT_EQ(f.Log(), (std::vector<RegisterWrite>{{0xA6, 2}, {0xA6, 2}}));
    // No bulk transfer means that no curve was sent at all.
    EXPECT_TRUE(f.camera.BridgeChip().BulkLog().empty());
  }
}

TEST(EdgeRegisters, AllRegistersInOrderKeepingTheOtherBits) {
  Fixture f;
  f.Preset(u"EDGE_EN_00", 1);
  f.Preset(u"EDGE_LEVEL_03", 9);
  f.Preset(u"EDGE_LEVEL_13", 1);
  f.Preset(u"EDGE_LEVEL_14", 2);
  f.Preset(u"EDGE_EN_08", 1);
  f.Preset(u"EDGE_LEVEL_15", 5);
  f.Preset(u"EDGE_LEVEL_16", 60);
  f.Preset(u"EDGE_LEVEL_17", 3);
  f.Preset(u"EDGE_EN_07", 0);
  // Both registers get bits that must survive. 0xBA gains only bit 5 from switch 08, 0x47 to 0x67.
  // 0xB9 keeps its low half A, while its high half becomes level 17 shifted up by one plus switch
  // 07, 3 << 1 | 0 = 6, giving 0x6A.
  f.camera.BridgeChip().WriteRegister(0xBA, 0x47);
  f.camera.BridgeChip().WriteRegister(0xB9, 0x1A);
  f.camera.BridgeChip().ClearWriteLog();
  f.colour.SetEdgeEnhance();
  const std::vector<RegisterWrite> expected = {
      {0xB7, 0x91}, {0xB8, 0}, {0xBE, 0}, {0xBF, 0}, {0xB6, 0}, {0xB0, 0}, {0xB1, 0}, {0xB2, 0},
      {0xBA, 0x67}, {0xBC, 5}, {0xBD, 60}, {0xB9, 0x6A},
  };
  EXPECT_EQ(f.Log(), expected);
  // Levels 14 and 13 go into no register here; they are packed into the quality target, 9 in this
  // set-up.
  EXPECT_EQ(f.controls.State().qualityTarget, 2 << 2 | 1);
}

TEST(EdgeRegisters, SharpnessWritesTheLevelThenTheMainRegisters) {
  struct Case {
    int code, sharpness;
    std::uint32_t level, enabled;
    std::uint8_t b8;
  };
  for (const Case& c : {Case{20, 5, 0, 0, 0x00}, Case{10, 7, 10, 1, 0x0A}, Case{8, 15, 15, 1, 0x0F}}) {
    SCOPED_TRACE(c.code);
    Fixture f;
    f.controls.Facts().sensorCode = c.code;
    // Preset under the case's own code, where SetSharpness looks for it. Switch 01 is bit 1 of
    // 0xB7, the constant 2 in the expected value, and shows that the other switches are kept.
    f.settings.Preset(SettingsKey::DefaultSetting, c.code, u"EDGE_EN_01", 1u);
    f.controls.State().sharpness = c.sharpness;
    f.colour.SetSharpness();
    EXPECT_EQ(f.store.DwordOrZero(SettingsKey::DefaultSetting, c.code, u"EDGE_LEVEL_00"), c.level);
    EXPECT_EQ(f.store.DwordOrZero(SettingsKey::DefaultSetting, c.code, u"EDGE_EN_00"), c.enabled);
    // Switch 00 follows the level: level 0 turns it off, leaving 0xB7 at 2, and any other level
    // here turns it on, giving 3.
    const std::vector<RegisterWrite> expected = {{0xB7, static_cast<std::uint8_t>(2 | c.enabled)}, {0xB8, c.b8}};
    EXPECT_EQ(f.Log(), expected);
  }
}

TEST(WhiteBalance, OffsetsAreClampedKeptAndWrittenAboveSixtyFour) {
  struct Case {
    int red, blue;
    int keptRed, keptBlue;
  };
  // Offsets are held within -63 to 190, so the register value, offset + 64, stays within 1 to 254
  // and fits a byte: 200 is kept as 190 and written as 254, -300 is kept as -63 and written as 1.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{-10, 10, -10, 10}, Case{200, -70, 190, -63}, Case{-300, 191, -63, 190}}) {
    SCOPED_TRACE(::testing::Message() << c.red << " " << c.blue);
    Fixture f;
    f.controls.State().wbOffsetRed = c.red;
    // Not zero beforehand, so that the reset of green to 0 can be seen. Green gets no register
    // write.
    f.controls.State().wbOffsetGreen = 30;
    f.controls.State().wbOffsetBlue = c.blue;
    f.colour.SetAWB_Gain();
    EXPECT_EQ(f.controls.State().wbOffsetRed, c.keptRed);
    EXPECT_EQ(f.controls.State().wbOffsetBlue, c.keptBlue);
    EXPECT_EQ(f.controls.State().wbOffsetGreen, 0);
    const std::vector<RegisterWrite> expected = {{0xB3, static_cast<std::uint8_t>(c.keptRed + 64)},
                                                 {0xB5, static_cast<std::uint8_t>(c.keptBlue + 64)}};
    EXPECT_EQ(f.Log(), expected);
  }
}

TEST(ColourProcessing, TheRoadTakesTheMatrixOfTheControls) {
  Fixture f;
  zentra3::road::ColourTables taken;
  f.published.CopyTo(taken);
  EXPECT_EQ(taken.ry, zentra3::road::NeutralColourTables().ry);  // before the first matrix

  ControlState& s = f.controls.State();
  // The same values as the driver's built-in control defaults.
  s.saturation = 50, s.brightness = 13, s.contrast = 38, s.hue = 50;
  f.colour.SetColorProcessMtx();
  f.published.CopyTo(taken);
  EXPECT_EQ(f.colour.Matrix().m, (std::array<std::int16_t, 9>{55, 1, 110, 55, -25, -54, 55, 142, 0}));
  EXPECT_EQ(taken.brightnessOffset, -19);
  // The tables hold products with six fraction bits dropped: 100 * 55 is 5500, and shifted right
  // by 6 that is 85.
  EXPECT_EQ(taken.ry[100], (100 * 55) >> 6);

  s.monochrome = true;
  f.colour.SetColorProcessMtx();
  f.published.CopyTo(taken);
  // In monochrome the three outputs take the same share of u, and red and blue the same share of
  // v, so colour no longer sets them apart.
  EXPECT_EQ(taken.ru, taken.gu);
  EXPECT_EQ(taken.gu, taken.bu);
  EXPECT_EQ(taken.rv, taken.bv);
}

}  // namespace
}  // namespace zentrax::colour
