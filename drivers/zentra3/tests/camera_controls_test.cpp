/*
 * Drives the camera's control layer with set and get requests and checks what each request leaves
 * behind. A request enters through the camera-control, proc-amp, compression or custom calls; its
 * results show up as a returned status, a value in the control state, recorded registry changes,
 * chip register writes and named effect calls. The fixture joins the controls to a simulated
 * camera and keeps those records. They add up over a fixture's life, so the tests build a new
 * fixture per case or clear a record before the step they measure.
 */
#include <gtest/gtest.h>

#include <functional>

#include "drivers/zentra3/control_table.h"
#include "drivers/zentra3/testsupport/control_fixture.h"

namespace zentrax {
namespace {

using namespace kernel;
using testing::ControlFixture;
using testing::SettingChange;
using RegisterWrites = std::vector<sim::zentra3::RegisterWrite>;
using Effects = std::vector<std::string>;

// Picks the call that receives a row's id. The two id spaces overlap, so the id alone is not
// enough: id 3 is zoom as a camera control but saturation as a proc-amp item.
enum class Target { CameraControl, ProcAmp };

// One set request and its complete expected outcome. The last three lists are compared whole, so
// an empty list asserts that nothing of that kind happened.
struct PropertyCase {
  const char* what;
  Target target;
  std::uint32_t id;
  // For ordinary controls 1 asks for automatic and 2 for manual. Ids 1290 and 1291 use it to
  // choose the operation instead, so there it says nothing about the mode.
  std::uint32_t flags;
  std::int32_t value;
  NTSTATUS status;
  // Reads one value out of the state after the request. It is a std::function because rows also
  // need lambdas that convert a bool, an unsigned value or an array element to the common signed
  // type.
  std::function<std::int32_t(const ControlState&)> stored;
  // For a refused request this is the value the fresh state already held, such as 6500 for white
  // balance. Rows whose request stores nothing in the state watch brightness, which has to stay 0.
  std::int32_t expectedStored;
  // Expected changes in the order they are made. The data may be a string or a number and the kind
  // matters: zoom offsets are kept as text such as u"0", while Exposure and AudioSpeed are
  // unsigned numbers.
  std::vector<SettingChange> registry;
  // Register and value pairs in write order. Image quality has to write 0xBA before 0xB9, so
  // swapping the two writes fails its rows.
  RegisterWrites registers;
  // Names of the follow-up actions in call order, with the argument in the text where there is
  // one, such as "Exposure 40". The frame-rate row depends on the order: the timing is forgotten
  // before the exposure is applied again.
  Effects effects;
};

// Short names for the table rows. In the expected changes the number after the key is 8, matching
// the fixture's sensor code, for DefaultSetting, and 0 for the other two keys.
constexpr SettingsKey kCapture = SettingsKey::Capture;
constexpr SettingsKey kCurrent = SettingsKey::CurrentSetting;
constexpr SettingsKey kDefault = SettingsKey::DefaultSetting;

// Turns a pointer to a 32-bit state member into a reader for PropertyCase::stored. The pointer is
// captured by value, so the reader stays valid after this call returns.
auto Field(std::int32_t ControlState::*member) {
  return [member](const ControlState& s) { return s.*member; };
}

// A set request (set, id, flags, value) -> status, stored value, registry changes, chip
// register writes and the effects it sets off, each on a fresh camera with sensor code 8.
TEST(CameraControlsTest, SetRequests) {
  const Target CC = Target::CameraControl, PA = Target::ProcAmp;
  // Many rows sit in pairs on either side of a limit, such as brightness 99 and 100. Others pin
  // how a value is packed or converted. Image quality is stored as 15 minus the value: 3 gives 12,
  // 15 gives 0 and 40 gives -25. Audio speed 0x00010007 splits into a low half of 7, stored as 4,
  // and a high half of 1, stored as DisableAudioFunc. Snapshot status 0x0103 keeps only its low
  // byte, 3.
  const PropertyCase cases[] = {
      {"brightness 100 is out of range", PA, 0, 2, 100, STATUS_INVALID_PARAMETER, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"brightness 99", PA, 0, 2, 99, STATUS_SUCCESS, Field(&ControlState::brightness), 99, {}, {}, {"ColorMatrix"}},
      {"contrast -1", PA, 1, 2, -1, STATUS_INVALID_PARAMETER, Field(&ControlState::contrast), 0, {}, {}, {}},
      {"proc-amp hue 42", PA, 2, 2, 42, STATUS_SUCCESS, Field(&ControlState::hue), 42, {}, {}, {"ColorMatrix"}},
      {"proc-amp saturation 99", PA, 3, 2, 99, STATUS_SUCCESS, Field(&ControlState::saturation), 99, {}, {}, {"ColorMatrix"}},
      {"sharpness 16", PA, 4, 2, 16, STATUS_INVALID_PARAMETER, Field(&ControlState::sharpness), 0, {}, {}, {}},
      {"sharpness 15", PA, 4, 2, 15, STATUS_SUCCESS, Field(&ControlState::sharpness), 15, {}, {}, {"Sharpness"}},
      {"gamma 31", PA, 5, 2, 31, STATUS_INVALID_PARAMETER, Field(&ControlState::gamma), 0, {}, {}, {}},
      {"gamma 30", PA, 5, 2, 30, STATUS_SUCCESS, Field(&ControlState::gamma), 30, {}, {}, {"GammaUpload"}},
      {"proc-amp item 6", PA, 6, 2, 1, STATUS_NOT_SUPPORTED, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"proc-amp item 8", PA, 8, 2, 1, STATUS_NOT_SUPPORTED, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"white balance 1999", PA, 7, 2, 1999, STATUS_INVALID_PARAMETER, Field(&ControlState::whiteBalance), 6500, {}, {}, {}},
      {"white balance 12001", CC, 1286, 2, 12001, STATUS_INVALID_PARAMETER, Field(&ControlState::whiteBalance), 6500, {}, {}, {}},
      {"white balance 2000 manual: red offset", CC, 1286, 2, 2000, STATUS_SUCCESS, Field(&ControlState::wbOffsetRed), 90, {}, {}, {"WhiteBalanceGains"}},
      {"white balance 2000 manual: blue offset", PA, 7, 2, 2000, STATUS_SUCCESS, Field(&ControlState::wbOffsetBlue), -90, {}, {}, {"WhiteBalanceGains"}},
      {"white balance 6749: red 0", CC, 1286, 2, 6749, STATUS_SUCCESS, Field(&ControlState::wbOffsetRed), 0, {}, {}, {"WhiteBalanceGains"}},
      {"white balance 7000: red -10", CC, 1286, 2, 7000, STATUS_SUCCESS, Field(&ControlState::wbOffsetRed), -10, {}, {}, {"WhiteBalanceGains"}},
      {"white balance 7000: blue +10", CC, 1286, 2, 7000, STATUS_SUCCESS, Field(&ControlState::wbOffsetBlue), 10, {}, {}, {"WhiteBalanceGains"}},
      {"white balance 5000 automatic", CC, 1286, 1, 5000, STATUS_SUCCESS, Field(&ControlState::whiteBalance), 5000, {}, {}, {}},
      {"zoom 150 is clamped", CC, 3, 2, 150, STATUS_SUCCESS, Field(&ControlState::zoom), 100,
       {{kCurrent, 0, u"ZoomOffset_X", u"0"}, {kCurrent, 0, u"ZoomOffset_Y", u"0"}}, {}, {}},
      {"zoom -4 is clamped to 0, unchanged", CC, 3, 2, -4, STATUS_SUCCESS, Field(&ControlState::zoom), 0, {}, {}, {}},
      {"exposure 100", CC, 4, 2, 100, STATUS_INVALID_PARAMETER, Field(&ControlState::exposureStep), 0, {}, {}, {}},
      {"exposure automatic 30", CC, 4, 1, 30, STATUS_SUCCESS, Field(&ControlState::reportedExposure), 30,
       {{kDefault, 8, u"Exposure", 30u}}, {}, {"Exposure 0"}},
      {"exposure manual 40", CC, 4, 2, 40, STATUS_SUCCESS, Field(&ControlState::exposureStep), 40, {}, {}, {"Exposure 40"}},
      {"camera-control hue 100", CC, 1282, 2, 100, STATUS_INVALID_PARAMETER, Field(&ControlState::hue), 0, {}, {}, {}},
      {"camera-control saturation 7", CC, 1283, 2, 7, STATUS_SUCCESS, Field(&ControlState::saturation), 7, {}, {}, {"ColorMatrix"}},
      {"camera-control sharpness 3", CC, 1284, 2, 3, STATUS_SUCCESS, Field(&ControlState::sharpness), 3, {}, {}, {"Sharpness"}},
      // Image quality reaches the chip's quality nibbles: the step by hand, 0x0F automatically.
      {"image quality 3", CC, 1294, 2, 3, STATUS_SUCCESS, Field(&ControlState::qualityStep), 12, {}, {{0xBA, 0x00}, {0xB9, 0x0C}}, {}},
      {"image quality 15 gives step 1", CC, 1294, 2, 15, STATUS_SUCCESS, Field(&ControlState::qualityStep), 0, {}, {{0xBA, 0x00}, {0xB9, 0x01}}, {}},
      {"image quality 40 is not refused", CC, 1294, 1, 40, STATUS_SUCCESS, Field(&ControlState::qualityStep), -25, {}, {{0xBA, 0x00}, {0xB9, 0x0F}}, {}},
      {"write register 0x27 := 0xAB", CC, 1288, 0, 0x00AB0027, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {{0x27, 0xAB}}, {}},
      // The whole 16-bit register number goes to the camera, which has no register 0x127.
      {"write register 0x127", CC, 1288, 0, 0x00AB0127, STATUS_UNSUCCESSFUL, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"write register 0xFF, bits 24..31 ignored", CC, 1288, 0, 0x7F5A00FF, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {{0xFF, 0x5A}}, {}},
      {"gamma curve by address", CC, 1285, 0, 0x1000, STATUS_NOT_SUPPORTED, Field(&ControlState::gamma), 0, {}, {}, {}},
      {"gamma tables read by address", CC, 1290, 0, 0x1000, STATUS_NOT_SUPPORTED, Field(&ControlState::gamma), 0, {}, {}, {}},
      {"gamma tables load by address", CC, 1290, 1, 0x1000, STATUS_NOT_SUPPORTED, Field(&ControlState::gamma), 0, {}, {}, {}},
      {"gamma tables with another Flags", CC, 1290, 3, 0x1000, STATUS_SUCCESS, Field(&ControlState::gamma), 0, {}, {}, {}},
      {"set of a read-only id", CC, 1297, 0, 1, STATUS_NOT_SUPPORTED, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"unknown id", CC, 1287, 0, 1, STATUS_NOT_SUPPORTED, Field(&ControlState::brightness), 0, {}, {}, {}},
      // The command channel: sub-command in Flags, argument in Value.
      // Like every sub-command, those carrying an address succeed; the driver serves none of them.
      {"iso read by address", CC, 1291, 0, 0x1000, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"auto exposure flag by address", CC, 1291, 3, 0x1000, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"auto white balance flag by address", CC, 1291, 4, 0x1000, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"update colour matrix", CC, 1291, 5, 0, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {"ColorMatrix"}},
      {"power line 50 Hz", CC, 1291, 9, 0, STATUS_SUCCESS, Field(&ControlState::flickerHz), 50, {}, {}, {}},
      {"power line off", CC, 1291, 9, 2, STATUS_SUCCESS, Field(&ControlState::flickerHz), 0, {}, {}, {}},
      {"power line 60 Hz", CC, 1291, 9, 7, STATUS_SUCCESS, Field(&ControlState::flickerHz), 60, {}, {}, {}},
      {"low-light gain", CC, 1291, 10, 5, STATUS_SUCCESS, [](const ControlState& s) { return static_cast<std::int32_t>(s.lowLightGain); }, 5,
       {{kDefault, 8, u"LowLightGain", 5u}}, {}, {"Exposure 0"}},
      {"white-balance factor 2", CC, 1291, 14, 77, STATUS_SUCCESS, [](const ControlState& s) { return static_cast<std::int32_t>(s.awbFactor[2]); }, 77, {}, {}, {}},
      {"frame rate", CC, 1291, 18, 0, STATUS_SUCCESS, Field(&ControlState::exposureStep), 0, {}, {}, {"ForgetTiming", "Exposure 0"}},
      {"backlight on raises the step", CC, 1291, 23, 1, STATUS_SUCCESS, Field(&ControlState::exposureStep), 3, {}, {}, {"Exposure 3"}},
      {"backlight off", CC, 1291, 23, 0, STATUS_SUCCESS, Field(&ControlState::exposureStep), 0, {}, {}, {}},
      {"monochrome", CC, 1291, 29, 1, STATUS_SUCCESS, [](const ControlState& s) { return s.monochrome ? 1 : 0; }, 1, {}, {}, {"ColorMatrix"}},
      {"snapshot while no stream runs", CC, 1291, 32, 480, STATUS_SUCCESS, [](const ControlState& s) { return s.snapshotRequested ? 1 : 0; }, 0, {}, {}, {}},
      {"gain compensation", CC, 1291, 39, 4, STATUS_SUCCESS, [](const ControlState& s) { return static_cast<std::int32_t>(s.gainCompensation); }, 5, {}, {}, {"Exposure 0"}},
      {"effect 17", CC, 1291, 40, 17, STATUS_SUCCESS, Field(&ControlState::effect), 17, {}, {}, {"ColorMatrix"}},
      {"effect 18 is none", CC, 1291, 40, 18, STATUS_SUCCESS, Field(&ControlState::effect), 0, {}, {}, {"ColorMatrix"}},
      {"photo frame 12", CC, 1291, 41, 12, STATUS_SUCCESS, Field(&ControlState::photoFrame), 12, {}, {}, {"PhotoFrame 12"}},
      {"photo frame 13 is taken as 0", CC, 1291, 41, 13, STATUS_SUCCESS, Field(&ControlState::photoFrame), 0, {}, {}, {"PhotoFrame 0"}},
      {"select register, low byte", CC, 1291, 43, 0x1CC, STATUS_SUCCESS, [](const ControlState& s) { return static_cast<std::int32_t>(s.selectedRegister); }, 0xCC, {}, {}, {}},
      {"flip horizontal, low byte", CC, 1291, 47, 0x100, STATUS_SUCCESS, [](const ControlState& s) { return s.flipH ? 1 : 0; }, 0, {}, {}, {"SensorFlip"}},
      {"flip vertical", CC, 1291, 48, 1, STATUS_SUCCESS, [](const ControlState& s) { return s.flipV ? 1 : 0; }, 1, {}, {}, {"SensorFlip"}},
      {"save to CurrentSetting", CC, 1291, 49, 0x102, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {"Save CurrentSetting"}},
      {"save to DefaultSetting", CC, 1291, 49, 3, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {"Save DefaultSetting"}},
      {"save with another value", CC, 1291, 49, 4, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"audio speed 7 with audio disabled", CC, 1291, 50, 0x00010007, STATUS_SUCCESS, Field(&ControlState::brightness), 0,
       {{kCapture, 0, u"AudioSpeed", 4u}, {kCapture, 0, u"DisableAudioFunc", 1u}}, {{0xFA, 0x31}}, {}},
      {"audio speed 2", CC, 1291, 50, 2, STATUS_SUCCESS, Field(&ControlState::brightness), 0,
       {{kCapture, 0, u"AudioSpeed", 2u}, {kCapture, 0, u"DisableAudioFunc", 0u}}, {{0xFA, 0x11}}, {}},
      {"snapshot status 255", CC, 1291, 51, 255, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {{kCapture, 0, u"SnapShotStatus", 20u}}, {}, {}},
      {"snapshot status 0x0103", CC, 1291, 51, 0x0103, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {{kCapture, 0, u"SnapShotStatus", 3u}}, {}, {}},
      {"LED -5 is automatic", CC, 1291, 53, -5, STATUS_SUCCESS, Field(&ControlState::led), 0, {}, {}, {"Led 0"}},
      {"LED 9 is off", CC, 1291, 53, 9, STATUS_SUCCESS, Field(&ControlState::led), 2, {}, {}, {"Led 2"}},
      {"LED 1 is on", CC, 1291, 53, 1, STATUS_SUCCESS, Field(&ControlState::led), 1, {}, {}, {"Led 1"}},
      {"face tracking 5 is clamped", CC, 1291, 54, 5, STATUS_SUCCESS, Field(&ControlState::faceTracking), 1, {{kCurrent, 0, u"FaceTracking", 1u}}, {}, {}},
      {"voice convert", CC, 1291, 55, 2, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {{kCapture, 0, u"VoiceConvert", 2u}}, {}, {}},
      {"effects dialog status, low byte", CC, 1291, 56, 0x101, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {{kCapture, 0, u"ImgEffDlgStatus", 1u}}, {}, {}},
      {"fetch still is not served", CC, 1291, 2, 1, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"sub-command 11 is not served", CC, 1291, 11, 1, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
      {"audio role is not served", CC, 1291, 52, 1, STATUS_SUCCESS, Field(&ControlState::brightness), 0, {}, {}, {}},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Built inside the loop so that no row sees state, registry changes or effects from an earlier
    // one; rows can be added or reordered freely.
    ControlFixture f;
    // Drops whatever was logged while the fixture was set up, so that the comparison below sees
    // only the writes of this request.
    f.camera.BridgeChip().ClearWriteLog();
    // The calls take the value before the flags, the reverse of the column order in the table.
    // Both are plain integers, so a swap would still compile.
    const NTSTATUS status = c.target == Target::CameraControl ? f.controls.SetCameraControl(c.id, c.value, c.flags)
                                                              : f.controls.SetProcAmp(c.id, c.value, c.flags);
    EXPECT_EQ(status, c.status) << StatusName(status);
    // Also checked when the request is refused, which proves that the range check comes before the
    // store.
    EXPECT_EQ(c.stored(f.controls.State()), c.expectedStored);
    // Whole lists are compared here and in the next two checks, so an extra, missing or reordered
    // entry fails the row. EXPECT lets the remaining rows run after a failure.
    EXPECT_EQ(f.settings.changes, c.registry);
    EXPECT_EQ(f.camera.BridgeChip().WriteLog(), c.registers);
    EXPECT_EQ(f.effectCalls, c.effects);
  }
}

// Id 1290 with Flags 2 carries no address: it uploads the built-in curves, the identity
// stretched to 0..595 (red), 0..753 (green) and 0..556 (blue), of which the chip keeps the
// even levels; the upload's result is the request's.
TEST(CameraControlsTest, GammaTablesRestoreUploadsTheDefaultCurves) {
  ControlFixture f;
  ASSERT_EQ(f.controls.SetCameraControl(kCamGammaTables, 0x1000, kGammaTablesRestore), STATUS_SUCCESS);
  const sim::zentra3::GammaMemory& memory = f.camera.BridgeChip().Gamma();
  // A point on a curve, with channels 0, 1 and 2 for red, green and blue. The level has to be
  // even, because only even levels are kept.
  struct Entry { int channel; int level; std::uint8_t value; };
  // The values fit level x 255 / top, rounded to nearest. For red, level 2 gives 0.86, so 1, and
  // level 592 gives 253.7, so 254. For blue, level 554 gives 254.08, so 254. Past the top the
  // curve stays at 255, as red level 1022 shows.
  const Entry entries[] = {
      {0, 0, 0}, {0, 2, 1}, {0, 4, 2}, {0, 592, 254}, {0, 594, 255}, {0, 1022, 255},
      {1, 752, 255}, {1, 750, 254}, {2, 556, 255}, {2, 554, 254},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(::testing::Message() << "channel " << e.channel << " level " << e.level);
    // Kept levels are packed without gaps, so the index is half the level: level 1022 is entry
    // 511.
    EXPECT_EQ(memory.Curve(e.channel)[static_cast<std::size_t>(e.level / 2)], e.value);
  }
  // Makes the next bulk transfer fail. This comes after the curve checks because they need the
  // first upload to have gone through.
  f.camera.StallBulk(1);
  EXPECT_FALSE(NT_SUCCESS(f.controls.SetCameraControl(kCamGammaTables, 0, kGammaTablesRestore)));
}

// An index past the effect table, after an effect was on, turns the effect off: the frame
// takes effect 0 and the colour matrix is worked out again (effect 6 shapes it).
TEST(CameraControlsTest, AnEffectIndexOutsideTheTableTurnsTheEffectOff) {
  // 18 is the first index past the table, since 17 is accepted. The negative values catch a check
  // that tests only the upper bound, and the two extremes catch arithmetic done on the index
  // before it is checked.
  for (std::int32_t index : {18, 255, -1, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(index);
    ControlFixture f;
    // An effect has to be on first; on a fresh state effect 0 would be there already and the test
    // would pass without the request doing anything.
    ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, 7, kCamCmdEffect), STATUS_SUCCESS);
    ASSERT_EQ(f.controls.State().PictureCopy().effect, 7);
    // Forgets the calls made by switching effect 7 on, so the single "ColorMatrix" expected below
    // can only come from switching it off.
    f.effectCalls.clear();
    EXPECT_EQ(f.controls.SetCameraControl(kCamCmdChannel, index, kCamCmdEffect), STATUS_SUCCESS);
    EXPECT_EQ(f.controls.State().PictureCopy().effect, 0);
    EXPECT_EQ(f.effectCalls, Effects{"ColorMatrix"});
  }
}

// Every default the driver reports before a camera's first start is one its control takes, so
// that a host setting the default it read is not refused.
TEST(CameraControlsTest, EveryReportedDefaultIsTakenByItsControl) {
  const ControlDefaults defaults;
  // Walks the control table itself, so a row added there is covered here without a change to this
  // test.
  for (const ControlRow& row : kControls) {
    SCOPED_TRACE(row.id);
    // The row holds a pointer to a ControlDefaults member, which is applied to the defaults object
    // here. Changing a default or a range on its own can therefore break the pair.
    const std::int32_t value = defaults.*row.defaultValue;
    EXPECT_GE(value, row.range.minimum);
    EXPECT_LE(value, row.range.maximum);
    ControlFixture f;
    EXPECT_EQ(f.controls.Set(row.id, value, kFlagManual), STATUS_SUCCESS);
    // Success alone is not enough: reading back through the same row shows that the default was
    // stored as given and not clamped or converted to something else.
    EXPECT_EQ(f.controls.StoredValue(row), value);
  }
}

// Setting exposure with the automatic flag also changes the driver's own defaults, not just this
// camera's state, and reading the control then returns that value with the automatic flag.
TEST(CameraControlsTest, AutomaticExposureBecomesTheDefaultAndIsReported) {
  ControlFixture f;
  ASSERT_EQ(f.controls.SetCameraControl(kCamExposure, 30, kFlagAuto), STATUS_SUCCESS);
  EXPECT_EQ(f.driver.defaults.exposure, 30);
  ControlValue got;
  ASSERT_EQ(f.controls.GetCameraControl(kCamExposure, got), STATUS_SUCCESS);
  // The members are the value, the current flag and a mask. The mask is 3 for controls that these
  // tests also set with the automatic flag and 2 for the other controls read back.
  EXPECT_EQ(got, (ControlValue{30, kFlagAuto, 3}));
  // A refused value changes nothing.
  EXPECT_EQ(f.controls.SetCameraControl(kCamExposure, 100, kFlagManual), STATUS_INVALID_PARAMETER);
  ASSERT_EQ(f.controls.GetCameraControl(kCamExposure, got), STATUS_SUCCESS);
  // Neither the value nor the mode may move. A version that switched to manual before checking the
  // range would show here as flag 2.
  EXPECT_EQ(got, (ControlValue{30, kFlagAuto, 3}));
}

// The steps build on each other: zoom 10 sets the margins, the pans run into them, and the last
// zoom has to pull offsets back that no longer fit.
TEST(CameraControlsTest, ZoomFlagChangesWithoutAFactorChangeAndPanStaysInTheMargins) {
  ControlFixture f;
  ASSERT_EQ(f.controls.SetCameraControl(kCamZoom, 10, kFlagManual), STATUS_SUCCESS);
  // Horizontal margin is 3 x zoom + 6 and vertical is 3 x zoom, so zoom 10 gives 36 and 30. A pan
  // may reach half of its margin to either side, here 18 and 15.
  EXPECT_EQ(f.controls.State().zoomMarginH, 36);
  EXPECT_EQ(f.controls.State().zoomMarginV, 30);
  // The zoom change writes both offsets itself; clearing here leaves only the writes of the two
  // pans.
  f.settings.changes.clear();
  ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, 500, kCamCmdPanX), STATUS_SUCCESS);
  ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, -500, kCamCmdPanY), STATUS_SUCCESS);
  EXPECT_EQ(f.controls.State().panX, 18);
  EXPECT_EQ(f.controls.State().panY, -15);
  // It is the clamped offset that is saved, not the requested 500 or -500, and each pan writes
  // only its own axis.
  const std::vector<SettingChange> written{{kCurrent, 0, u"ZoomOffset_X", u"18"}, {kCurrent, 0, u"ZoomOffset_Y", u"-15"}};
  EXPECT_EQ(f.settings.changes, written);

  // The extreme step does not overflow.
  ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, INT32_MIN, kCamCmdPanX), STATUS_SUCCESS);
  EXPECT_EQ(f.controls.State().panX, -18);

  // Same factor with Flags 1: automatic zoom turns on, nothing else happens.
  f.effectCalls.clear();
  ASSERT_EQ(f.controls.SetCameraControl(kCamZoom, 10, kFlagAuto), STATUS_SUCCESS);
  ControlValue got;
  ASSERT_EQ(f.controls.GetCameraControl(kCamZoom, got), STATUS_SUCCESS);
  // An early return on an unchanged factor would still have to record the new flag. Without that,
  // this read would give manual.
  EXPECT_EQ(got, (ControlValue{10, kFlagAuto, 3}));
  EXPECT_TRUE(f.effectCalls.empty());

  // A smaller zoom re-clamps the offsets and writes them.
  f.settings.changes.clear();
  ASSERT_EQ(f.controls.SetCameraControl(kCamZoom, 2, kFlagManual), STATUS_SUCCESS);
  // The offsets were -18 and -15 before. At zoom 2 the margins are 12 and 6, so the limits shrink
  // to 6 and 3, and the sign of each offset is kept.
  EXPECT_EQ(f.controls.State().panX, -6);  // half of 3 x 2 + 6
  EXPECT_EQ(f.controls.State().panY, -3);
  const std::vector<SettingChange> reclamped{{kCurrent, 0, u"ZoomOffset_X", u"-6"}, {kCurrent, 0, u"ZoomOffset_Y", u"-3"}};
  EXPECT_EQ(f.settings.changes, reclamped);
}

// The margins are filled in by a zoom change and not at start. Working them out for zoom 0 would
// give a horizontal margin of 6 and let this pan reach 3, but 0 is expected. The offset is still
// written although it did not move.
TEST(CameraControlsTest, PanBeforeTheFirstZoomChangeStaysAtZero) {
  ControlFixture f;
  ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, 7, kCamCmdPanX), STATUS_SUCCESS);
  EXPECT_EQ(f.controls.State().panX, 0);
  EXPECT_EQ(f.settings.changes, (std::vector<SettingChange>{{kCurrent, 0, u"ZoomOffset_X", u"0"}}));
}

// A snapshot request of a given height against a stream setup. The height after it is chosen in
// steps: the request if it is allowed, else the current height if that is usable, else a fallback.
struct SnapshotCase {
  const char* what;
  // Goes into the Resolution setting under Capture. Zero stands for no running stream, and then
  // the request is dropped although the call still succeeds.
  std::uint32_t resolution;
  std::int32_t outputWidth;
  // Starting height, which a refused request falls back on. It has to be usable for the width
  // itself: 100 at 320 wide is replaced by 240, and 240 at 1280 wide by 480.
  std::int32_t currentHeight;
  std::int32_t requested;
  bool requestedAfter;
  std::int32_t heightAfter;
};

TEST(CameraControlsTest, SnapshotRequestChoosesTheHeight) {
  // At 320 wide 600 is accepted, while 700 is not and leaves the current 240. At 640 wide 3001 is
  // refused and 960 stays. With 119 and a current height of 100 neither is usable, so 240 is
  // taken.
  const SnapshotCase cases[] = {
      {"no stream", 0, 320, 240, 480, false, 240},
      {"700 at 320 wide keeps 240", 240, 320, 240, 700, true, 240},
      {"600 at 320 wide", 240, 320, 240, 600, true, 600},
      {"119 at 320 wide with a bad current height", 240, 320, 100, 119, true, 240},
      {"720 at 640 wide", 480, 640, 480, 720, true, 720},
      {"3001 at 640 wide keeps 960", 480, 640, 960, 3001, true, 960},
      {"300 at 1280 wide with current 240", 480, 1280, 240, 300, true, 480},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.what);
    ControlFixture f;
    // A preset value does not count as a change, which is why Resolution is absent from the
    // expected list below.
    f.settings.Preset(kCapture, 0, u"Resolution", c.resolution);
    f.controls.Facts().outputWidth = c.outputWidth;
    f.controls.State().snapshotHeight = c.currentHeight;
    ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, c.requested, kCamCmdTakeSnapShot), STATUS_SUCCESS);
    EXPECT_EQ(f.controls.State().snapshotRequested, c.requestedAfter);
    EXPECT_EQ(f.controls.State().snapshotHeight, c.heightAfter);
    // The size is written before the status, and it is the chosen height rather than the requested
    // one. A dropped request writes neither.
    const std::vector<SettingChange> expected =
        c.requestedAfter ? std::vector<SettingChange>{{kCapture, 0, u"SnapShotSize", static_cast<std::uint32_t>(c.heightAfter)},
                                                      {kCapture, 0, u"SnapShotStatus", 1u}}
                         : std::vector<SettingChange>{};
    EXPECT_EQ(f.settings.changes, expected);
  }
}

TEST(CameraControlsTest, GetRequests) {
  ControlFixture f;
  // Wider than 16 bits on purpose: the read has to cut 0x12345 down to 0x2345.
  f.controls.Facts().frameCount = [] { return 0x12345u; };
  f.controls.Facts().microphone = true;
  // Has to come before the image quality request, which changes only the low nibble and so turns
  // 0x5A into 0x5F. Written afterwards, it would wipe out the quality step and the register read
  // would give 0x5A.
  f.camera.BridgeChip().WriteRegister(0xB9, 0x5A);
  f.camera.BridgeChip().SetCustomWord(0xBEEF);
  ASSERT_EQ(f.controls.SetProcAmp(kProcAmpBrightness, 44, kFlagManual), STATUS_SUCCESS);
  ASSERT_EQ(f.controls.SetProcAmp(kProcAmpWhiteBalance, 5000, kFlagAuto), STATUS_SUCCESS);
  // Stored as 15 - 4 = 11 and turned back into 4 when read.
  ASSERT_EQ(f.controls.SetCameraControl(kCamImageQuality, 4, kFlagAuto), STATUS_SUCCESS);
  // A register read takes no register number, so the register has to be selected beforehand. The
  // selection stays in force and also serves the failing read at the end.
  ASSERT_EQ(f.controls.SetCameraControl(kCamCmdChannel, 0xB9, kCamCmdSelectRegister), STATUS_SUCCESS);

  struct GetCase {
    const char* what;
    Target target;
    std::uint32_t id;
    NTSTATUS status;
    ControlValue value;
  };
  // A control that can be set through an id cannot always be read through it: ids 1282 and 1286
  // are refused here, while the same hue and white balance are read as proc-amp items 2 and 7.
  const GetCase cases[] = {
      {"proc-amp brightness", Target::ProcAmp, 0, STATUS_SUCCESS, {44, 2, 2}},
      {"proc-amp hue", Target::ProcAmp, 2, STATUS_SUCCESS, {0, 2, 2}},
      {"proc-amp white balance", Target::ProcAmp, 7, STATUS_SUCCESS, {5000, 1, 3}},
      {"proc-amp item 9", Target::ProcAmp, 9, STATUS_NOT_SUPPORTED, {}},
      {"camera-control hue is not read here", Target::CameraControl, 1282, STATUS_NOT_SUPPORTED, {}},
      {"white balance is not read here", Target::CameraControl, 1286, STATUS_NOT_SUPPORTED, {}},
      {"command channel", Target::CameraControl, 1291, STATUS_NOT_SUPPORTED, {}},
      {"image quality", Target::CameraControl, 1294, STATUS_SUCCESS, {4, 1, 3}},
      // 0xB9 as set above, with the automatic quality's step 0x0F in its low nibble.
      {"register read", Target::CameraControl, 1289, STATUS_SUCCESS, {0x5F, 2, 2}},
      {"sensor code", Target::CameraControl, 1297, STATUS_SUCCESS, {8, 2, 2}},
      {"frame count, low 16 bits", Target::CameraControl, 1298, STATUS_SUCCESS, {0x2345, 2, 2}},
      {"microphone", Target::CameraControl, 1300, STATUS_SUCCESS, {1, 2, 2}},
      {"zoom", Target::CameraControl, 3, STATUS_SUCCESS, {0, 2, 3}},
  };
  for (const GetCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh result for each row, so a read that reports success without filling it in cannot
    // pass on the previous row's value.
    ControlValue got;
    const NTSTATUS status = c.target == Target::CameraControl ? f.controls.GetCameraControl(c.id, got)
                                                              : f.controls.GetProcAmp(c.id, got);
    EXPECT_EQ(status, c.status);
    // Decided by the expected status, so for a refused read the content of the result is left
    // open.
    if (NT_SUCCESS(c.status)) {
      EXPECT_EQ(got, c.value);
    }
  }

  ControlValue custom;
  ASSERT_EQ(f.controls.GetCustom(0, custom), STATUS_SUCCESS);
  // The custom word comes back in the flags member, and the value member stays 0.
  EXPECT_EQ(custom, (ControlValue{0, 0xBEEF, 0}));
  EXPECT_EQ(f.controls.GetCustom(1, custom), STATUS_NOT_SUPPORTED);

  // A failing register read is reported, not passed off as a value.
  f.camera.StallControlRequests(1);
  ControlValue reg;
  EXPECT_FALSE(NT_SUCCESS(f.controls.GetCameraControl(kCamReadRegister, reg)));
}

// A value of 40 is accepted and stored as 15 - 40 = -25. Reading must not turn that back into 40:
// a stored step outside the range reads as 0, while the manual flag is still reported.
TEST(CameraControlsTest, ImageQualityOutsideItsStepsReadsZero) {
  ControlFixture f;
  ASSERT_EQ(f.controls.SetCameraControl(kCamImageQuality, 40, kFlagManual), STATUS_SUCCESS);
  ControlValue got;
  ASSERT_EQ(f.controls.GetCameraControl(kCamImageQuality, got), STATUS_SUCCESS);
  EXPECT_EQ(got, (ControlValue{0, 2, 3}));
}

// The quality is only remembered for reading back. The key frame rate and the P-frame count can be
// read but have fixed answers.
TEST(CameraControlsTest, CompressionQualityIsKeptButNotSentToTheCamera) {
  ControlFixture f;
  f.camera.BridgeChip().ClearWriteLog();
  ASSERT_EQ(f.controls.SetCompression(kCompressionQuality, 7500), STATUS_SUCCESS);
  EXPECT_EQ(f.controls.SetCompression(kCompressionKeyFrameRate, 1), STATUS_NOT_SUPPORTED);
  std::int32_t v = 0;
  ASSERT_EQ(f.controls.GetCompression(kCompressionQuality, v), STATUS_SUCCESS);
  EXPECT_EQ(v, 7500);
  ASSERT_EQ(f.controls.GetCompression(kCompressionKeyFrameRate, v), STATUS_SUCCESS);
  // Still 15 after the refused attempt to set it to 1.
  EXPECT_EQ(v, 15);
  ASSERT_EQ(f.controls.GetCompression(kCompressionPFramesPerKeyFrame, v), STATUS_SUCCESS);
  EXPECT_EQ(v, 3);
  // Checked at the end so that it covers the sets and the reads together.
  EXPECT_TRUE(f.camera.BridgeChip().WriteLog().empty());
}

TEST(CameraControlsTest, PowerToggleAlternatesForAllCameras) {
  ControlFixture first;
  ControlFixture second;
  // Both cameras share one driver-wide toggle.
  CameraControls other(first.driver, second.store, second.chip, first.effects, first.power);
  ASSERT_EQ(first.controls.SetCameraControl(kCamCmdChannel, 0, kCamCmdTogglePower), STATUS_SUCCESS);
  ASSERT_EQ(other.SetCameraControl(kCamCmdChannel, 0, kCamCmdTogglePower), STATUS_SUCCESS);
  ASSERT_EQ(first.controls.SetCameraControl(kCamCmdChannel, 0, kCamCmdTogglePower), STATUS_SUCCESS);
  // With a toggle per camera the second call would power down as well and the list would read D3,
  // D3, D0.
  EXPECT_EQ(first.effectCalls, (Effects{"Power D3", "Power D0", "Power D3"}));
}

}  // namespace
}  // namespace zentrax
