// The stored settings: the values read at a camera's start from CurrentSetting, Capture and
// DefaultSetting\<code>, the controls applied through the setter, and the save of the controls
// and the fourteen status values.
#include "drivers/zentra3/stored_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "drivers/zentra3/control_table.h"
#include "drivers/zentra3/testsupport/device_fixture.h"

namespace zentrax {
namespace {

using namespace kernel;
using testing::DeviceFixture;
using testing::SettingChange;
using testing::SettingValue;

// One registry value to be placed before a camera starts. The key decides whether it is stored
// under a sensor code, see PresetAll.
struct Preset {
  SettingsKey key;
  std::u16string name;
  SettingValue value;
};

class StoredSettingsTest : public ::testing::Test, public DeviceFixture {
 protected:
  void PresetAll(const std::vector<Preset>& presets) {
    for (const Preset& p : presets) {
      // Only DefaultSetting has a subkey for each sensor code; the other keys are addressed with
      // code 0.
      registry.Preset(p.key, p.key == SettingsKey::DefaultSetting ? testing::kSensorCode : 0, p.name, p.value);
    }
  }
  // Reads through a store of its own, so the answer comes from the registry and not from a
  // camera's state. A value that is not there gives nullopt, which differs from a stored 0.
  std::optional<std::uint32_t> Stored(SettingsKey key, std::u16string_view name, int code = 0) {
    return SettingsStore().ReadDword(key, code, name);
  }
  NTSTATUS Save(Zentra3Camera& camera, SaveTarget target) {
    // SaveControls runs under the controls' lock, taken here. Tests that hold the lock to look at
    // the state let go of it before they call Save.
    WaitGuard hold(camera.Controls().Lock());
    return SaveControls(camera.Settings(), camera.Controls(), target, camera.SettingsApplied());
  }
};

TEST(StoredOffsetTest, TheFirstFourCharactersAsADecimalNumber) {
  struct Case {
    std::u16string text;
    std::int32_t number;
  };
  // Only four characters count, sign included: "12345" gives 1234, but "-1234" is cut to "-123".
  // Within those four, characters that are not digits are skipped, so "1a2" gives 12. A minus
  // counts only ahead of the digits: "--3" is -3 while "4-2" is 42. Without a digit the result is
  // 0.
  const Case cases[] = {{u"0", 0},     {u"-7", -7},     {u"12", 12},   {u"12345", 1234}, {u"-123", -123},
                        {u"-1234", -123}, {u"1a2", 12}, {u"--3", -3},  {u"", 0},         {u" 42", 42},
                        {u"4-2", 42}, {u"x", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ParseStoredOffset(c.text), c.number) << std::string(c.text.begin(), c.text.end());
  }
}

TEST_F(StoredSettingsTest, StoredValuesAtStartAndWhatASaveWritesBack) {
  // One start with the given presets: the field is read from the running state and compared with
  // value, then a save is made and the registry value savedName is compared with saved.
  struct Case {
    const char* name;
    std::vector<Preset> presets;
    std::function<std::int32_t(const ControlState&)> field;
    std::int32_t value;
    std::u16string savedName;  // empty: not checked
    std::uint32_t saved;
  };
  using S = const ControlState&;
  const SettingsKey cur = SettingsKey::CurrentSetting, cap = SettingsKey::Capture, def = SettingsKey::DefaultSetting;
  // Values out of range are treated in different ways: hue 120 is limited to 99, contrast 150 is
  // refused and leaves 0, and effect 20 becomes 0. Some values are translated on reading and back
  // on saving, so quality 4 is step 11 in the state and 4 again in the registry. Frequency 3 is
  // not kept: it means 60 Hz, which is saved as 1. The white balance offsets are the stored number
  // less 63, so 70 gives 7 and a missing value gives -63.
  const Case cases[] = {
      {"zoom 250 is clamped to 100", {{cur, u"Zoom", 250u}}, [](S s) { return s.zoom; }, 100, u"Zoom", 100},
      {"hue 120 is kept as 99", {{cur, u"Hue", 120u}}, [](S s) { return s.hue; }, 99, u"Hue", 99},
      {"brightness 150 is kept as 99", {{cur, u"Brightness", 150u}}, [](S s) { return s.brightness; }, 99,
       u"Brightness", 99},
      {"contrast 150 is refused", {{cur, u"Contrast", 150u}}, [](S s) { return s.contrast; }, 0, u"Contrast", 0},
      {"contrast 40", {{cur, u"Contrast", 40u}}, [](S s) { return s.contrast; }, 40, u"Contrast", 40},
      {"quality 4 is step 11", {{cur, u"ImageQuality", 4u}}, [](S s) { return s.qualityStep; }, 11, u"ImageQuality", 4},
      {"frequency 3 is 60 Hz", {{cur, u"Frequency", 3u}}, [](S s) { return s.flickerHz; }, 60, u"Frequency", 1},
      {"frequency 0 is 50 Hz", {{cur, u"Frequency", 0u}}, [](S s) { return s.flickerHz; }, 50, u"Frequency", 0},
      {"frequency 2 is off", {{cur, u"Frequency", 2u}}, [](S s) { return s.flickerHz; }, 0, u"Frequency", 2},
      {"a missing frequency is 50 Hz", {}, [](S s) { return s.flickerHz; }, 50, u"Frequency", 0},
      {"ZoomOffset_Y -7", {{cur, u"ZoomOffset_Y", std::u16string(u"-7")}}, [](S s) { return s.panY; }, -7, u"", 0},
      {"a missing ZoomOffset_X is 0", {{cur, u"ZoomOffset_Y", std::u16string(u"-7")}}, [](S s) { return s.panX; }, 0,
       u"", 0},
      {"AutoZoom 1 is on", {{cur, u"AutoZoom", 1u}}, [](S s) { return s.autoZoom ? 1 : 0; }, 1, u"AutoZoom", 1},
      {"AutoZoom 2 is off", {{cur, u"AutoZoom", 2u}}, [](S s) { return s.autoZoom ? 1 : 0; }, 0, u"AutoZoom", 0},
      {"AutoExposure 1 applies exposure as automatic", {{cur, u"AutoExposure", 1u}, {cur, u"Exposure", 40u}},
       [](S s) { return s.autoExposure ? 1 : 0; }, 1, u"AutoExposure", 1},
      {"automatic exposure keeps the stored step", {{cur, u"AutoExposure", 1u}, {cur, u"Exposure", 60u}},
       [](S s) { return s.exposureStep; }, 60, u"Exposure", 60},
      {"automatic exposure 100 is refused", {{cur, u"AutoExposure", 1u}, {cur, u"Exposure", 100u}},
       [](S s) { return s.exposureStep; }, 0, u"Exposure", 0},
      {"manual exposure keeps the stored step", {{cur, u"Exposure", 60u}}, [](S s) { return s.exposureStep; }, 60,
       u"Exposure", 60},
      {"flip H", {{cur, u"FlipImageH", 1u}}, [](S s) { return s.flipH ? 1 : 0; }, 1, u"FlipImageH", 1},
      {"flip V", {{cur, u"FlipImageV", 5u}}, [](S s) { return s.flipV ? 1 : 0; }, 1, u"FlipImageV", 1},
      {"backlight", {{cur, u"BacklightComp", 1u}}, [](S s) { return s.backlight ? 1 : 0; }, 1, u"BackLightComp", 1},
      {"effect 9", {{cur, u"EffectFilterIndex", 9u}}, [](S s) { return s.effect; }, 9, u"EffectFilterIndex", 9},
      {"effect 20 is none", {{cur, u"EffectFilterIndex", 20u}}, [](S s) { return s.effect; }, 0, u"EffectFilterIndex", 0},
      {"photo frame 3", {{cur, u"FrameFilterIndex", 3u}}, [](S s) { return s.photoFrame; }, 3, u"FrameFilterIndex", 3},
      {"photo frame 13 is none", {{cur, u"FrameFilterIndex", 13u}}, [](S s) { return s.photoFrame; }, 0,
       u"FrameFilterIndex", 0},
      {"monochrome", {{cur, u"Monochrome", 1u}}, [](S s) { return s.monochrome ? 1 : 0; }, 1, u"Monochrome", 1},
      {"LED 2", {{cur, u"LedLightStatus", 2u}}, [](S s) { return s.led; }, 2, u"LedLightStatus", 2},
      {"face tracking", {{cur, u"FaceTracking", 1u}}, [](S s) { return s.faceTracking; }, 1, u"FaceTracking", 1},
      {"snapshot size", {{cap, u"SnapShotSize", 960u}}, [](S s) { return s.snapshotHeight.load(); }, 960, u"", 0},
      {"AWB_R 70 is red offset 7", {{def, u"AWB_R", 70u}}, [](S s) { return s.wbOffsetRed; }, 7, u"", 0},
      {"a missing AWB_B is blue offset -63", {}, [](S s) { return s.wbOffsetBlue; }, -63, u"", 0},
      {"AWB factor 1", {{def, u"AWBFactor1", 12u}}, [](S s) { return static_cast<std::int32_t>(s.awbFactor[1]); }, 12,
       u"", 0},
      {"AE threshold", {{def, u"AEThreshold", 33u}}, [](S s) { return static_cast<std::int32_t>(s.aeThreshold); }, 33,
       u"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    registry.DeleteKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
    // The key has to exist even for a case without presets, because a start without CurrentSetting
    // applies nothing. Deleting it first removes what the save of the previous case wrote.
    registry.CreateKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
    registry.DeleteKey(SettingsKeyPath(SettingsKey::DefaultSetting, testing::kSensorCode));
    registry.DeleteKey(SettingsKeyPath(SettingsKey::Capture, 0));
    PresetAll(c.presets);
    auto camera = Plug();
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    Zentra3Camera& cam = camera->Camera();
    EXPECT_TRUE(cam.SettingsApplied());
    {
      // The inner block releases the lock before Save takes it again.
      WaitGuard hold(cam.Controls().Lock());
      EXPECT_EQ(c.field(cam.Controls().State()), c.value);
    }
    EXPECT_TRUE(NT_SUCCESS(Save(cam, SaveTarget::CurrentSetting)));
    if (!c.savedName.empty()) {
      EXPECT_EQ(Stored(cur, c.savedName), c.saved);
    }
  }
}

TEST_F(StoredSettingsTest, AudioSpeedProgramsRegisterFA) {
  struct Case {
    std::optional<std::uint32_t> stored;
    std::uint8_t code;
  };
  // Speed 0 gives 0x00; from 1 on the code is 0x01 plus 0x10 for each further step, so 3 gives
  // 0x21. Anything above 4 is held at 0x31, and 0xFFFFFFFF shows that the value is not taken as
  // -1. A missing value acts like 0.
  const Case cases[] = {{0u, 0x00}, {1u, 0x01}, {2u, 0x11}, {3u, 0x21}, {4u, 0x31}, {5u, 0x31},
                        {0xFFFFFFFFu, 0x31}, {std::nullopt, 0x00}};
  // Without this key the start leaves register FA unwritten, as the next test shows.
  registry.CreateKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
  for (const Case& c : cases) {
    // The number 12345 only labels the case with no stored value; it is never written to the
    // registry.
    SCOPED_TRACE(c.stored.value_or(12345));
    registry.DeleteKey(SettingsKeyPath(SettingsKey::Capture, 0));
    if (c.stored) registry.Preset(SettingsKey::Capture, 0, u"AudioSpeed", *c.stored);
    auto camera = Plug();
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    // The whole log of the register is compared, so a second write of the same code would fail
    // too.
    EXPECT_EQ(camera->RegisterLog(0xFA), (std::vector<sim::zentra3::RegisterWrite>{{0xFA, c.code}}));
  }
}

TEST_F(StoredSettingsTest, WithoutCurrentSettingNothingIsAppliedAndASaveWritesOnlyTheStatusValues) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  Zentra3Camera& cam = camera->Camera();
  ASSERT_FALSE(cam.SettingsApplied());
  EXPECT_TRUE(camera->RegisterLog(0xFA).empty());
  // Changes recorded up to the end of the start are dropped, leaving only those made by the save.
  registry.changes.clear();
  EXPECT_EQ(Save(cam, SaveTarget::CurrentSetting), STATUS_SUCCESS);
  std::vector<std::u16string> names;
  for (const SettingChange& c : registry.changes) {
    EXPECT_EQ(c.key, SettingsKey::CurrentSetting);
    names.push_back(c.name);
  }
  // The comparison covers the order as well as the names. None of the ten controls is written by
  // its control row here, since their values never came from the registry; Exposure appears
  // because it is also one of the status values.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Frequency", u"LedLightStatus", u"FrameFilterIndex",
                                                u"EffectFilterIndex", u"Exposure", u"FlipImageH", u"FlipImageV",
                                                u"BackLightComp", u"Monochrome", u"AutoImageQuality",
                                                u"AutoWhiteBalance", u"AutoExposure", u"AutoZoom", u"FaceTracking"}));
}

TEST_F(StoredSettingsTest, OnceAppliedASaveWritesTheTenControlsFirstIntoEitherKey) {
  registry.CreateKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  Zentra3Camera& cam = camera->Camera();
  ASSERT_TRUE(cam.SettingsApplied());
  // Both saves use the same started camera, so only the target can account for a difference in key
  // and sensor code.
  for (SaveTarget target : {SaveTarget::CurrentSetting, SaveTarget::DefaultSetting}) {
    registry.changes.clear();
    EXPECT_EQ(Save(cam, target), STATUS_SUCCESS);
    const SettingsKey key = target == SaveTarget::CurrentSetting ? SettingsKey::CurrentSetting : SettingsKey::DefaultSetting;
    std::vector<std::u16string> names;
    for (const SettingChange& c : registry.changes) {
      EXPECT_EQ(c.key, key);
      EXPECT_EQ(c.sensorCode, key == SettingsKey::DefaultSetting ? testing::kSensorCode : 0);
      names.push_back(c.name);
    }
    // 25 is the ApplyRegistryValues mark, ten controls and fourteen status values. The count is
    // asserted because the next check steps eleven names into the list.
    ASSERT_EQ(names.size(), 25u);
    EXPECT_EQ(std::vector<std::u16string>(names.begin(), names.begin() + 11),
              (std::vector<std::u16string>{u"ApplyRegistryValues", u"Contrast", u"Brightness", u"Gamma", u"Hue",
                                           u"Saturation", u"Sharpness", u"Exposure", u"WhiteBalance",
                                           u"ImageQuality", u"Zoom"}));
  }
}

// The save reads the controls' own values: the camera-control getter answers only some of them.
TEST_F(StoredSettingsTest, ASaveAndANewStartKeepEveryControl) {
  registry.CreateKey(SettingsKeyPath(SettingsKey::CurrentSetting, 0));
  struct Setting {
    std::uint32_t internalId;
    std::int32_t value;
    std::uint32_t flags;
  };
  // The ten values all differ, so two controls exchanged on the way to the registry or back would
  // be noticed.
  const Setting settings[] = {{kCtlContrast, 21, kFlagManual},   {kCtlBrightness, 57, kFlagManual},
                              {kCtlGamma, 17, kFlagManual},      {kCtlHue, 61, kFlagManual},
                              {kCtlSaturation, 44, kFlagManual}, {kCtlSharpness, 9, kFlagManual},
                              {kCtlExposure, 35, kFlagManual},   {kCtlWhiteBalance, 4500, kFlagManual},
                              {kCtlImageQuality, 6, kFlagManual}, {kCtlZoom, 40, kFlagManual}};
  // Collects the values in the order of kControls, whatever order they were set in. The caller
  // holds the controls' lock, as both uses below do.
  auto values = [](Zentra3Camera& cam) {
    std::vector<std::int32_t> all;
    for (const ControlRow& row : kControls) all.push_back(cam.Controls().StoredValue(row));
    return all;
  };
  // The list outlives the first camera, which is destroyed at the end of the block. The second
  // camera is therefore plugged in after it and has to get the values from the registry.
  std::vector<std::int32_t> before;
  {
    auto camera = Plug();
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    Zentra3Camera& cam = camera->Camera();
    WithClockRunning([&] {
      WaitGuard hold(cam.Controls().Lock());
      for (const Setting& s : settings) EXPECT_EQ(cam.Controls().Set(s.internalId, s.value, s.flags), STATUS_SUCCESS);
      before = values(cam);
    });
    ASSERT_EQ(Save(cam, SaveTarget::CurrentSetting), STATUS_SUCCESS);
  }
  // This check against plain numbers is needed before the final comparison: if Set had changed
  // nothing, the values before and after could still be equal.
  EXPECT_EQ(before, (std::vector<std::int32_t>{21, 57, 17, 61, 44, 9, 35, 4500, 6, 40}));
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  // The guard is declared after the camera, so it is released before the camera is destroyed.
  WaitGuard hold(camera->Camera().Controls().Lock());
  EXPECT_EQ(values(camera->Camera()), before);
}

// The values of the settings files the installer imports: the CurrentSetting key and, under
// the camera's sensor code, its DefaultSetting key.
std::vector<Preset> InstalledSettings() {
  std::vector<Preset> presets;
  const std::pair<const char*, SettingsKey> files[] = {{"CurrentSetting.reg", SettingsKey::CurrentSetting},
                                                       {"DefaultSetting.reg", SettingsKey::DefaultSetting}};
  for (const auto& [file, key] : files) {
    std::ifstream in(std::string(ZENTRA3_SETTINGS_FILES) + "/" + file);
    // A fatal assertion cannot be used in a function that returns a value. An unopened file is
    // reported here and then simply adds no presets.
    EXPECT_TRUE(in.is_open()) << file;
    std::string line;
    while (std::getline(in, line)) {
      // The files may have Windows line ends; getline leaves the carriage return, which would
      // otherwise hide the closing quote of a string value.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t end = line.find("\"=");
      // Blank lines, the file header and key names in brackets do not start with a quote and are
      // skipped. The test for an empty line comes first so that line[0] is not read from nothing.
      if (line.empty() || line[0] != '"' || end == std::string::npos) continue;
      // In "Zoom"=dword:00000064 the closing quote is at position 5, so the name is characters 1
      // to 4 and the data starts at 7. The characters are widened one by one, which suits plain
      // ASCII names.
      const std::u16string name(line.begin() + 1, line.begin() + static_cast<std::ptrdiff_t>(end));
      const std::string data = line.substr(end + 2);
      // The digits after the prefix are hexadecimal, so 00000064 becomes 100. Data that is neither
      // a dword nor a quoted string is left out.
      if (data.starts_with("dword:")) {
        presets.push_back({key, name, static_cast<std::uint32_t>(std::stoul(data.substr(6), nullptr, 16))});
      } else if (data.size() >= 2 && data.front() == '"' && data.back() == '"') {
        presets.push_back({key, name, std::u16string(data.begin() + 1, data.end() - 1)});
      }
    }
  }
  return presets;
}

// A newly installed camera takes every control the settings files store, and a host may set
// every default the driver then reports.
TEST_F(StoredSettingsTest, TheInstalledSettingsAreAllTakenAtStart) {
  const std::vector<Preset> installed = InstalledSettings();
  // Guards against a parser that finds next to nothing, which would leave little for the rest of
  // the test to prove.
  ASSERT_GT(installed.size(), 20u);
  PresetAll(installed);
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  Zentra3Camera& cam = camera->Camera();
  ASSERT_TRUE(cam.SettingsApplied());
  const ControlDefaults& defaults = driver.State().controls.defaults;
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(std::string(row.storedName.begin(), row.storedName.end()));
    // Each control row has two names, one for its value in CurrentSetting and one for its default
    // under the sensor code, so the two are looked up separately.
    const std::optional<std::uint32_t> stored = Stored(SettingsKey::CurrentSetting, row.storedName);
    const std::optional<std::uint32_t> byDefault =
        Stored(SettingsKey::DefaultSetting, row.defaultName, testing::kSensorCode);
    // Both values are dereferenced below, so a row missing from either settings file has to end
    // the test here.
    ASSERT_TRUE(stored && byDefault);
    WithClockRunning([&] {
      WaitGuard hold(cam.Controls().Lock());
      // The value taken at the start is checked before Set replaces it with the default.
      EXPECT_EQ(cam.Controls().StoredValue(row), static_cast<std::int32_t>(*stored));
      EXPECT_EQ(defaults.*row.defaultValue, static_cast<std::int32_t>(*byDefault));
      // The row holds a pointer to a member, so one loop reaches the matching default for every
      // control. Set must accept that default, which ties the values in the settings file to the
      // ranges the driver enforces.
      EXPECT_EQ(cam.Controls().Set(row.id, defaults.*row.defaultValue, kFlagManual), STATUS_SUCCESS);
    });
  }
}

}  // namespace
}  // namespace zentrax
