// The Zentra5 controls through property requests: status, the class requests sent and the
// registry, the register access with its pauses, requests above passive level, and a save and
// reload of every control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "drivers/zentra5/control/camera_controls.h"
#include "drivers/zentra5/control/property_requests.h"
#include "drivers/zentra5/testsupport/controls_on_pipe.h"
#include "kernel/irql.h"
#include "kernel/registry.h"

namespace zentra5 {
namespace {

using namespace kernel;
using testing::ClassTransfer;
using Bytes = std::vector<std::uint8_t>;

// The controls with the property requests that reach them.
struct ControlsOnPipe : testing::ControlsOnPipe {
  explicit ControlsOnPipe(RegistryBackend& registry) : testing::ControlsOnPipe(&registry) {}
  // Sends one property request the way a client would and returns its status. For a get, the
  // handler overwrites `data`, which is copied to `answer` whatever the status, so a caller should
  // check the status first.
  NTSTATUS Property(const ks::Guid& set, std::uint32_t id, bool write, std::int32_t value, std::uint32_t flags,
                    ks::KsPropertyControl* answer = nullptr) {
    ks::KsPropertyControl property{};
    property.Property.Set = set;
    property.Property.Id = id;
    // The data buffer starts with the same set and id as the request structure; only Value and
    // Flags differ.
    ks::KsPropertyControl data = property;
    data.Value = value;
    data.Flags = flags;
    stream::PropertyRequest request;
    request.Set = set;
    request.Id = id;
    // Both spans point at locals of this method, which is enough because the handler is done with
    // them when it returns.
    request.Property = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&property), sizeof(property));
    request.Data = std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(&data), sizeof(data));
    std::uint32_t returned = 0;
    // HandleDeviceProperty expects the caller to hold the controls' lock and does not take it
    // itself.
    WaitGuard hold(controls.Lock());
    const NTSTATUS status = HandleDeviceProperty(controls, request, write, false, returned);
    if (answer) *answer = data;
    return status;
  }
};

// Reads the registry directly instead of through the fixture's Settings, so a check does not
// depend on the object under test.
std::optional<std::uint32_t> Stored(Key key, std::u16string_view name) { return ReadRegistryDword(KeyPath(key), name); }
// For values kept as text, such as the pan offsets; Stored covers the DWORD values.
std::optional<std::u16string> StoredText(Key key, std::u16string_view name) {
  return ReadRegistryString(KeyPath(key), name);
}

ClassTransfer SetCur(std::uint8_t entity, std::uint8_t selector, Bytes data) { return {kSetCur, entity, selector, data}; }
// The register and its new value are the last two of four bytes; the first two are the same for
// every sensor write expected here.
ClassTransfer SensorWrite(std::uint8_t reg, std::uint8_t value) {
  return SetCur(kExtensionUnit, kSensorRegisterAccess, {1, 0x20, reg, value});
}
// In a chip register access the first byte tells a write (0) from a read (1).
ClassTransfer ChipWrite(std::uint8_t reg, std::uint8_t value) {
  return SetCur(kExtensionUnit, kChipRegisterAccess, {0, reg, value});
}
// A chip read also begins with a SET_CUR that names the register, so it shows up among the sets a
// test expects. A masked update is therefore this request followed by a ChipWrite.
ClassTransfer ChipReadRequest(std::uint8_t reg) { return SetCur(kExtensionUnit, kChipRegisterAccess, {1, reg, 0}); }

// The full sequence one exposure change sends: the mode, the time as four bytes with the lowest
// first, then five sensor writes. The time is 2 to the power of the index, so index 7 gives 128
// and index 14 gives 0x4000, sent as 00 40 00 00.
std::vector<ClassTransfer> ExposureWrites(std::uint8_t mode, Bytes time) {
  std::vector<ClassTransfer> w = {SetCur(kCameraTerminal, kAutoExposureMode, {mode}),
                                  SetCur(kCameraTerminal, kExposureTimeAbsolute, time)};
  for (std::uint8_t reg : {0x15, 0x17, 0x19, 0x1B}) w.push_back(SensorWrite(reg, 4));
  w.push_back(SensorWrite(0x20, 0x80));
  return w;
}

constexpr std::uint32_t kManual = 2, kAuto = 1;

// Every control a save keeps, to compare a camera's before a save with another's after a reload.
struct ControlsState {
  // Every control is flattened to a number, flags as 0 or 1, so that one comparison covers them
  // all. A control added to the save has to be added in Of as well, or the reload test will not
  // notice its loss.
  std::vector<std::int32_t> values;
  static ControlsState Of(ControlState& s) {
    // The picture controls are taken as one copy under pictureLock, as the completion thread takes
    // them.
    const PictureControls p = s.PictureCopy();
    return {{s.brightness, s.contrast, s.hue, s.saturation, s.sharpness, s.gamma, s.exposureIndex,
             s.autoExposureMode, s.powerLine, s.backlight, s.monochrome, s.motionDetection, s.led, p.effect,
             p.flipH, p.flipV, p.zoom, p.autoZoom, p.zoomMarginH, p.zoomMarginV, p.panX, p.panY, p.faceTracking,
             p.photoFrame}};
  }
  bool operator==(const ControlsState&) const = default;
};
const ks::Guid& kProcAmp = ks::PROPSETID_VIDCAP_VIDEOPROCAMP;
const ks::Guid& kCamera = ks::PROPSETID_VIDCAP_CAMERACONTROL;

// One set request and everything it should cause. `written` and `writtenValues` run in parallel;
// an entry of `written` without a number is expected to be text, and only its presence is checked.
struct RequestCase {
  const char* name;
  const ks::Guid* set;
  std::uint32_t id;
  std::int32_t value;
  std::uint32_t flags;
  NTSTATUS status;
  std::vector<ClassTransfer> sets;  // the SET_CUR requests sent, in order
  std::vector<std::pair<Key, std::u16string_view>> written;  // registry values written, with
  std::vector<std::uint32_t> writtenValues;                  // these DWORD values
};

TEST(Zentra5Controls, PropertySetsBecomeClassRequestsAndStoredValues) {
  // Hue is sent as the value minus 50 in two bytes, lowest first: 60 gives 10, 40 gives -10 (F6
  // FF) and 0 gives -50 (CE FF). LED 7 is clamped to 2 and joined with the motion bit, giving
  // 0x0A. Snapshot status 300 is cut to its low byte, 44, and then capped at 20. Exposure, hue,
  // contrast and sharpness refuse a value out of range, while zoom pulls 150 down to 99.
  const RequestCase cases[] = {
      {"exposure 7 manual", &kCamera, kCamExposure, 7, kManual, STATUS_SUCCESS, ExposureWrites(1, {128, 0, 0, 0}),
       {{Key::CurrentSetting, value::Exposure}}, {7}},
      {"exposure 14 automatic", &kCamera, kCamExposure, 14, kAuto, STATUS_SUCCESS,
       ExposureWrites(8, {0x00, 0x40, 0, 0}), {{Key::CurrentSetting, value::Exposure}}, {14}},
      {"exposure 15", &kCamera, kCamExposure, 15, kManual, STATUS_INVALID_PARAMETER, {}, {}, {}},
      {"exposure -1", &kCamera, kCamExposure, -1, kManual, STATUS_INVALID_PARAMETER, {}, {}, {}},
      {"hue 60", &kProcAmp, kProcAmpHue, 60, kManual, STATUS_SUCCESS, {SetCur(kProcessingUnit, kHue, {10, 0})}, {}, {}},
      {"hue 40", &kProcAmp, kProcAmpHue, 40, kManual, STATUS_SUCCESS, {SetCur(kProcessingUnit, kHue, {0xF6, 0xFF})}, {}, {}},
      {"hue 100", &kProcAmp, kProcAmpHue, 100, kManual, STATUS_INVALID_PARAMETER, {}, {}, {}},
      {"hue by camera control", &kCamera, kCamHue, 0, kManual, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kHue, {0xCE, 0xFF})}, {}, {}},
      {"brightness 99", &kProcAmp, kProcAmpBrightness, 99, kManual, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kBrightness, {99, 0})}, {}, {}},
      {"contrast -1", &kProcAmp, kProcAmpContrast, -1, kManual, STATUS_INVALID_PARAMETER, {}, {}, {}},
      {"contrast 0", &kProcAmp, kProcAmpContrast, 0, kManual, STATUS_SUCCESS, {SetCur(kProcessingUnit, kContrast, {0, 0})}, {}, {}},
      {"saturation by camera control", &kCamera, kCamSaturation, 33, kManual, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kSaturation, {33, 0})}, {}, {}},
      {"gamma 12", &kProcAmp, kProcAmpGamma, 12, kManual, STATUS_SUCCESS, {SetCur(kProcessingUnit, kGamma, {12, 0})}, {}, {}},
      {"sharpness 7", &kProcAmp, kProcAmpSharpness, 7, kManual, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kSharpness, {7, 0}), ChipWrite(0xB7, 0x11)}, {}, {}},
      {"sharpness 16", &kCamera, kCamSharpness, 16, kManual, STATUS_INVALID_PARAMETER, {}, {}, {}},
      {"power line 2 is off", &kCamera, kCamCmdChannel, 2, kCamCmdPowerLine, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kPowerLineFrequency, {0})}, {}, {}},
      {"power line 0 is 50 Hz", &kCamera, kCamCmdChannel, 0, kCamCmdPowerLine, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kPowerLineFrequency, {1})}, {}, {}},
      {"power line 1 is 60 Hz", &kCamera, kCamCmdChannel, 1, kCamCmdPowerLine, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kPowerLineFrequency, {2})}, {}, {}},
      {"backlight 3", &kCamera, kCamCmdChannel, 3, kCamCmdBacklight, STATUS_SUCCESS,
       {SetCur(kProcessingUnit, kBacklightCompensation, {3, 0})}, {}, {}},
      // Chip register 0 holds the motion bit (0x08) beforehand: the LED keeps it.
      {"LED 7 is state 2", &kCamera, kCamCmdChannel, 7, kCamCmdLed, STATUS_SUCCESS,
       {ChipReadRequest(0), ChipWrite(0, 0x0A)}, {}, {}},
      {"motion detection on", &kCamera, kCamCmdChannel, 1, kCamCmdMotionDetect, STATUS_SUCCESS,
       {ChipReadRequest(0), ChipWrite(0, 0x08)}, {{Key::CurrentSetting, value::MotionDetect}}, {1}},
      {"monochrome on", &kCamera, kCamCmdChannel, 1, kCamCmdMonochrome, STATUS_SUCCESS,
       {ChipReadRequest(0xB9), ChipWrite(0xB9, 0x04)}, {}, {}},
      {"face tracking 5", &kCamera, kCamCmdChannel, 5, kCamCmdFaceTracking, STATUS_SUCCESS, {},
       {{Key::CurrentSetting, value::FaceTracking}}, {1}},
      {"snapshot status capped", &kCamera, kCamCmdChannel, 300, kCamCmdSetSnapShotStatus, STATUS_SUCCESS, {},
       {{Key::Capture, value::SnapShotStatus}}, {20}},
      {"voice convert", &kCamera, kCamCmdChannel, 9, kCamCmdVoiceConvert, STATUS_SUCCESS, {},
       {{Key::Capture, value::VoiceConvert}}, {9}},
      {"an unserved sub-command", &kCamera, kCamCmdChannel, 1, 10, STATUS_SUCCESS, {}, {}, {}},
      {"zoom 150 is 99", &kCamera, kCamZoom, 150, kManual, STATUS_SUCCESS, {},
       {{Key::CurrentSetting, value::ZoomOffset_X}}, {}},
      {"white balance", &kProcAmp, kProcAmpWhiteBalance, 6500, kManual, STATUS_NOT_SUPPORTED, {}, {}, {}},
      {"camera white balance", &kCamera, kCamWhiteBalance, 6500, kManual, STATUS_NOT_SUPPORTED, {}, {}, {}},
      {"image quality", &kCamera, kCamImageQuality, 5, kManual, STATUS_NOT_SUPPORTED, {}, {}, {}},
      {"register write", &kCamera, kCamWriteRegister, 5, kManual, STATUS_NOT_SUPPORTED, {}, {}, {}},
      {"custom set", &PROPSETID_ZENTRA5_CUSTOM, 0, 0, 0, STATUS_NOT_SUPPORTED, {}, {}, {}},
  };
  for (const RequestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new registry and camera for each case, so that no key or register value carries over and
    // the check for an untouched registry means something.
    auto registry = MakeInMemoryRegistry();
    ControlsOnPipe on(*registry);
    // The motion bit is set before the request: an LED change that did not read the register first
    // would clear it and fail the comparison.
    on.pipe.chip[0] = 0x08;
    EXPECT_EQ(on.Property(*c.set, c.id, true, c.value, c.flags), c.status);
    // Compares content and order. For a refused value the list is empty, which shows that the
    // range check comes before any traffic.
    EXPECT_EQ(on.pipe.Sets(), c.sets);
    for (std::size_t i = 0; i < c.written.size(); ++i) {
      const auto& [key, name] = c.written[i];
      // The zoom case has no number to compare, because its offset is stored as decimal text.
      if (i < c.writtenValues.size()) {
        EXPECT_EQ(Stored(key, name), c.writtenValues[i]) << std::string(name.begin(), name.end());
      } else {
        EXPECT_TRUE(StoredText(key, name).has_value());
      }
    }
    // A write creates its key, so a missing key proves that nothing was written below it.
    if (c.written.empty()) {
      for (Key key : {Key::Capture, Key::CurrentSetting, Key::DefaultSetting}) {
        EXPECT_FALSE(on.settings.KeyExists(key));
      }
    }
  }
}

TEST(Zentra5Controls, GetsReportTheStoredControls) {
  auto registry = MakeInMemoryRegistry();
  ControlsOnPipe on(*registry);
  ks::KsPropertyControl answer{};
  ASSERT_EQ(on.Property(kCamera, kCamExposure, true, 7, kManual), STATUS_SUCCESS);
  ASSERT_EQ(on.Property(kCamera, kCamExposure, false, 0, 0, &answer), STATUS_SUCCESS);
  EXPECT_EQ(answer.Value, 7);
  EXPECT_EQ(answer.Flags, kManual);
  // 3 is the automatic and manual flags together (1 + 2): exposure offers both, whereas hue
  // further down offers manual only.
  EXPECT_EQ(answer.Capabilities, 3u);

  ASSERT_EQ(on.Property(kCamera, kCamZoom, true, 150, kAuto), STATUS_SUCCESS);
  ASSERT_EQ(on.Property(kCamera, kCamZoom, false, 0, 0, &answer), STATUS_SUCCESS);
  EXPECT_EQ(answer.Value, 99);
  EXPECT_EQ(answer.Flags, kAuto);
  // The state holds three times the factor, 3 x 99 = 297, while the get above answers the factor
  // itself.
  EXPECT_EQ(on.controls.State().zoom, 297);
  EXPECT_EQ(on.controls.State().zoomMarginH, 303);
  EXPECT_EQ(on.controls.State().zoomMarginV, 297);

  ASSERT_EQ(on.Property(kProcAmp, kProcAmpHue, true, 60, kManual), STATUS_SUCCESS);
  ASSERT_EQ(on.Property(kProcAmp, kProcAmpHue, false, 0, 0, &answer), STATUS_SUCCESS);
  EXPECT_EQ(answer.Value, 60);
  EXPECT_EQ(answer.Flags, kManual);
  EXPECT_EQ(answer.Capabilities, kManual);

  ASSERT_EQ(on.Property(kCamera, kCamQueryAudio, false, 0, 0, &answer), STATUS_SUCCESS);
  EXPECT_EQ(answer.Value, 0);
  // Hue can be set through the camera-control set but not read there, so it is refused along with
  // items that are not served at all.
  for (std::uint32_t unserved : {kCamHue, kCamQuerySensor, kCamFrameCount, kCamReadRegister}) {
    EXPECT_EQ(on.Property(kCamera, unserved, false, 0, 0), STATUS_NOT_SUPPORTED) << unserved;
  }
  EXPECT_TRUE(on.pipe.log.size() > 0);
}

TEST(Zentra5Controls, ASensorWriteAnsweredZeroFailsTheExposureButKeepsIt) {
  auto registry = MakeInMemoryRegistry();
  ControlsOnPipe on(*registry);
  on.pipe.failSensorWrites = 1;
  // One failed sensor write is enough to fail the request, although the writes after it succeed.
  EXPECT_EQ(on.Property(kCamera, kCamExposure, true, 5, kManual), STATUS_UNSUCCESSFUL);
  // Every write still went, and the control keeps the value it was given.
  EXPECT_EQ(on.pipe.Sets(), ExposureWrites(1, {32, 0, 0, 0}));
  // The new index is not rolled back, so a get would report 5 after the failure.
  EXPECT_EQ(on.controls.State().exposureIndex, 5);
  // Register 0x20 comes last in the sequence, so its value shows that the sequence ran to its end.
  EXPECT_EQ(on.pipe.sensor[0x20], 0x80);
}

TEST(Zentra5Controls, RegisterAccessPausesAndChecksTheAnswer) {
  auto registry = MakeInMemoryRegistry();
  ControlsOnPipe on(*registry);
  on.pipe.chip[0x40] = 0x5A;
  std::uint8_t value = 0;
  ASSERT_EQ(on.camera.ReadChipRegister(0x40, value), STATUS_SUCCESS);
  EXPECT_EQ(value, 0x5A);
  // A chip read waits once, for 10 ms. The list is cleared after each access so that the pauses of
  // one are not counted for the next.
  EXPECT_EQ(on.pauses, (std::vector<Duration>{Milliseconds(10)}));
  on.pauses.clear();
  ASSERT_EQ(on.camera.WriteChipRegister(0x41, 7), STATUS_SUCCESS);
  EXPECT_EQ(on.pauses, (std::vector<Duration>{Milliseconds(2)}));
  on.pauses.clear();
  ASSERT_EQ(on.camera.WriteSensorRegister(0x15, 4), STATUS_SUCCESS);
  // A sensor write waits three times and is the slowest of the three accesses, 50 ms in all; an
  // exposure change makes five of them.
  EXPECT_EQ(on.pauses, (std::vector<Duration>{Milliseconds(20), Milliseconds(20), Milliseconds(10)}));
  // The last transfer is a GET_CUR: the write fetches the camera's answer, and its result depends
  // on that.
  EXPECT_EQ(on.pipe.log.back(), (ClassTransfer{kGetCur, kExtensionUnit, kSensorRegisterAccess, {1, 0, 0, 0}}));
}

TEST(Zentra5Controls, ControlsOutsideTheTableAndOtherLengthsAreRefused) {
  auto registry = MakeInMemoryRegistry();
  ControlsOnPipe on(*registry);
  std::uint8_t two[2] = {}, one[1] = {}, probe[26] = {};
  // The buffers in this test have plausible lengths, so the first three refusals come from the
  // control or the request code, not from the size.
  EXPECT_EQ(on.camera.GetCur(kProcessingUnit, 4, two), STATUS_NOT_IMPLEMENTED);  // not used
  EXPECT_EQ(on.camera.GetCur(kCameraTerminal, 3, one), STATUS_NOT_IMPLEMENTED);
  // Hue itself is served, but not with this request code.
  EXPECT_EQ(on.camera.ClassControl(0x82, kControlInterface, kProcessingUnit, kHue, two), STATUS_NOT_IMPLEMENTED);
  // A served control with the wrong length gets a different status, which keeps the two kinds of
  // refusal apart.
  EXPECT_EQ(on.camera.SetCur(kProcessingUnit, kHue, one), STATUS_INVALID_PARAMETER);
  EXPECT_TRUE(on.pipe.log.empty());
  // A served request on the streaming interface does go out, so the empty log above is not due to
  // a dead pipe.
  EXPECT_EQ(on.camera.ClassControl(kGetCur, kStreamingInterface, 0, kProbeControl, probe), STATUS_SUCCESS);
  ASSERT_EQ(on.pipe.log.size(), 1u);
}

TEST(Zentra5Controls, NoRequestGoesAbovePassiveLevelAndNoneReportsSuccess) {
  auto registry = MakeInMemoryRegistry();
  ControlsOnPipe on(*registry);
  std::uint8_t two[2] = {1, 0};
  std::uint8_t value = 0;
  {
    // The level is raised only until the end of this block; the same request is repeated after it.
    IrqlScope dispatch(DISPATCH_LEVEL);
    EXPECT_EQ(on.camera.SetCur(kProcessingUnit, kBrightness, two), STATUS_NOT_IMPLEMENTED);
    EXPECT_EQ(on.camera.GetCur(kProcessingUnit, kBrightness, two), STATUS_NOT_IMPLEMENTED);
    // The register accesses consist of several class requests, so only failure is required of
    // them, not a particular status.
    EXPECT_FALSE(NT_SUCCESS(on.camera.WriteChipRegister(0, 1)));
    EXPECT_FALSE(NT_SUCCESS(on.camera.ReadChipRegister(0, value)));
  }
  EXPECT_TRUE(on.pipe.log.empty());
  // The identical call now succeeds and leaves exactly one transfer, so the level alone caused the
  // refusals.
  EXPECT_EQ(on.camera.SetCur(kProcessingUnit, kBrightness, two), STATUS_SUCCESS);
  EXPECT_EQ(on.pipe.log.size(), 1u);
}

TEST(Zentra5Controls, ASaveAndReloadKeepsEveryControl) {
  auto registry = MakeInMemoryRegistry();
  ControlsState expected;
  {
    ControlsOnPipe on(*registry);
    // Without this key ApplyStoredControls returns before it marks the controls as applied, and
    // Save would then leave out the ApplyRegistryValues mark and its loop over the eight stored
    // controls.
    on.settings.WriteDword(Key::CurrentSetting, value::ApplyRegistryValues, 0);  // the key exists
    WaitGuard hold(on.controls.Lock());
    on.controls.LoadSettings();
    ASSERT_EQ(on.controls.ApplyStoredControls(true), STATUS_SUCCESS);
    ASSERT_TRUE(on.controls.StoredControlsApplied());
    const std::pair<std::uint32_t, std::int32_t> sets[] = {
        {kCtlBrightness, 21}, {kCtlContrast, 22}, {kCtlHue, 63}, {kCtlSaturation, 24},
        {kCtlSharpness, 9}, {kCtlGamma, 26}, {kCtlZoom, 40}};
    for (const auto& [id, v] : sets) ASSERT_EQ(on.controls.Set(id, v, kManual), STATUS_SUCCESS) << id;
    // Set apart from the manual controls so that the automatic mode has to survive the reload too.
    ASSERT_EQ(on.controls.Set(kCtlExposure, 6, kAuto), STATUS_SUCCESS);
    const std::pair<std::uint32_t, std::int32_t> commands[] = {
        {kCamCmdPowerLine, 0}, {kCamCmdBacklight, 2}, {kCamCmdMonochrome, 1}, {kCamCmdEffect, 3},
        {kCamCmdPhotoFrame, 4}, {kCamCmdFlipH, 1}, {kCamCmdFlipV, 1}, {kCamCmdLed, 1},
        {kCamCmdFaceTracking, 1}, {kCamCmdMotionDetect, 1}, {kCamCmdPanX, -7}, {kCamCmdPanY, 5}};
    for (const auto& [command, v] : commands) ASSERT_EQ(on.controls.Command(command, v), STATUS_SUCCESS);
    ASSERT_EQ(on.controls.Command(kCamCmdSaveSettings, kSaveToCurrentSetting), STATUS_SUCCESS);
    // Values are copied out here because the first camera is gone once the block ends.
    expected = ControlsState::Of(on.controls.State());
    // Storing the state's 120 would be cut to 99 at the next apply, since stored controls are
    // limited to that.
    EXPECT_EQ(Stored(Key::CurrentSetting, value::Zoom), 40u);  // the factor, not 3 x the factor
  }
  // The second camera shares only the registry with the first, so whatever matches below must have
  // come through stored values.
  ControlsOnPipe again(*registry);
  WaitGuard hold(again.controls.Lock());
  // The load has to come first: the apply step uses the loaded automatic modes to choose the flag
  // for exposure and zoom.
  again.controls.LoadSettings();
  ASSERT_EQ(again.controls.ApplyStoredControls(true), STATUS_SUCCESS);
  EXPECT_EQ(ControlsState::Of(again.controls.State()), expected);
  // The stored hue reaches the camera with the other controls.
  const std::vector<ClassTransfer> sent = again.pipe.Sets();
  // The stored 63 arrives as 63 - 50 = 13.
  EXPECT_NE(std::find(sent.begin(), sent.end(), SetCur(kProcessingUnit, kHue, {13, 0})), sent.end());
  EXPECT_NE(std::find(sent.begin(), sent.end(), SetCur(kProcessingUnit, kPowerLineFrequency, {1})), sent.end());
  // The mask leaves out the motion bit, which is also on in this register after the reload.
  EXPECT_EQ(again.pipe.chip[0] & 0x03, 1);  // the LED state
}

// An effect index past the table turns an effect that was on off; stored effect and photo-frame
// indices past their tables are none as well.
TEST(Zentra5Controls, IndicesPastTheEffectAndFrameTablesAreNone) {
  for (std::int32_t index : {18, 255, -1, INT32_MAX}) {
    SCOPED_TRACE(index);
    auto registry = MakeInMemoryRegistry();
    ControlsOnPipe on(*registry);
    // An effect is switched on first; otherwise a 0 afterwards could simply be the initial value.
    ASSERT_EQ(on.Property(kCamera, kCamCmdChannel, true, 7, kCamCmdEffect), STATUS_SUCCESS);
    ASSERT_EQ(on.controls.State().PictureCopy().effect, 7);
    EXPECT_EQ(on.Property(kCamera, kCamCmdChannel, true, index, kCamCmdEffect), STATUS_SUCCESS);
    EXPECT_EQ(on.controls.State().PictureCopy().effect, 0);
  }
  auto registry = MakeInMemoryRegistry();
  ControlsOnPipe on(*registry);
  // Written straight to the registry, since the command would already have turned these indices
  // into none. This way the check made during the load is the one tested.
  on.settings.WriteDword(Key::CurrentSetting, value::EffectFilterIndex, 20);
  on.settings.WriteDword(Key::CurrentSetting, value::FrameFilterIndex, 13);
  // LoadSettings is called directly here, so the test takes the lock that Property takes for the
  // requests above.
  WaitGuard hold(on.controls.Lock());
  on.controls.LoadSettings();
  EXPECT_EQ(on.controls.State().PictureCopy().effect, 0);
  EXPECT_EQ(on.controls.State().PictureCopy().photoFrame, 0);
}

}  // namespace
}  // namespace zentra5
