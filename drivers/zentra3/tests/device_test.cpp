/*
 * Drives the camera driver from start to removal against simulated cameras and checks what it
 * leaves behind: status codes, registry changes, logged effects, register writes and the alternate
 * setting in use. A typical test plugs and starts a camera, clears the logs so that only the step
 * under test remains, acts, and compares whole lists, so an extra or reordered write fails too.
 * Calls go either straight to the camera object or through the adapter as stream request blocks.
 * Registry, log, clock and driver-wide state belong to the fixture and are shared by the cameras
 * of one test, which is why loops clear them between cases. Work that pauses on the clock runs
 * inside WithClockRunning, since otherwise nothing would move the clock on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra3/property_requests.h"
#include "drivers/zentra3/stream_formats.h"
#include "drivers/zentra3/testsupport/device_fixture.h"

namespace zentrax {
namespace {

using namespace kernel;
using namespace kernel::stream;
using usbcamera::testing::FormatOf;
using testing::DeviceFixture;
using testing::PluggedCamera;
using testing::SettingChange;
using RegisterWrites = std::vector<sim::zentra3::RegisterWrite>;
using Log = std::vector<std::string>;

constexpr SettingsKey kCaptureKey = SettingsKey::Capture;
constexpr SettingsKey kCurrentKey = SettingsKey::CurrentSetting;

// GoogleTest builds a new object for each test, so nothing that the fixture holds as members
// carries over from one test to the next. Inside a test, cameras plugged one after another still
// see the same registry and log.
class DeviceTest : public ::testing::Test, public DeviceFixture {
 protected:
  // Bandwidth is reserved and given back with the sensor's power, whose register reads pause.
  NTSTATUS Allocate(PluggedCamera& camera, std::span<const std::uint8_t> format, std::uint32_t& raw) {
    // Starts as pending so that a call that never ran cannot pass for a success.
    NTSTATUS status = STATUS_PENDING;
    WithClockRunning([&] { status = camera.Camera().AllocateBandwidth(format, raw); });
    return status;
  }
  NTSTATUS Free(PluggedCamera& camera) {
    NTSTATUS status = STATUS_PENDING;
    WithClockRunning([&] { status = camera.Camera().FreeBandwidth(); });
    return status;
  }
};


TEST_F(DeviceTest, StartSelectsTheConfigurationAndPublishesTheCamera) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& c) { return c.Configuration(); }), 1);
  const usbcamera::UsbCameraDevice& framework = camera->Camera().Framework();
  ASSERT_EQ(framework.Pipes().size(), 3u);
  EXPECT_EQ(framework.Pipes()[0].configuration, 0x0101);
  EXPECT_EQ(framework.Pipes()[1].configuration, 0x0400);
  EXPECT_EQ(framework.Roles().videoPipe, 0);
  EXPECT_EQ(framework.Roles().syncPipe, -1);  // the pipe marked 4 is bulk, not isochronous
  EXPECT_EQ(camera->Camera().SensorCode(), testing::kSensorCode);
  EXPECT_EQ(camera->Camera().VariantFlags(), kVariantNormal);

  // The comparison covers order as well as content. The code is 0 in each entry because Capture is
  // not kept per sensor.
  const std::vector<SettingChange> written{
      {kCaptureKey, 0, u"SensorID", 8u}, {kCaptureKey, 0, u"Resolution", 0u},
      {kCaptureKey, 0, u"DeviceReady", 1u}, {kCaptureKey, 0, u"TWAINRunning", 0u}};
  EXPECT_EQ(registry.changes, written);
  // The stored settings are applied, which programs the LED even while CurrentSetting does
  // not exist yet.
  EXPECT_EQ(log, (Log{"DetectSensor", "LoadGammaFile", "EdgeEnhancement", "Led 0"}));
  // The sensor is powered down at the end of the start.
  EXPECT_EQ(camera->Latched(0xAB) & 0x10, 0x10);
  // Single bits are tested because the registers hold others as well. Powering up, as
  // PowerTransitions shows, ends with 0xAB at 0x00 and 0xCC at 0xC0, which has both of these bits
  // clear; powered down, both are set.
  EXPECT_EQ(camera->Latched(0xCC) & 0x08, 0x08);

  const StreamInformation& info = camera->adapter.Information();
  EXPECT_EQ(info.NumberOfStreams, 1u);
  ASSERT_EQ(info.Streams.size(), 1u);
  EXPECT_EQ(info.Streams[0].Formats, VgaFormatList());
  EXPECT_TRUE(info.Streams[0].Category == ks::PINNAME_VIDEO_CAPTURE);
  ASSERT_EQ(info.DeviceProperties.size(), 5u);
  const ks::Guid order[] = {ks::PROPSETID_VIDCAP_CAMERACONTROL, ks::PROPSETID_VIDCAP_VIDEOPROCAMP,
                            PROPSETID_INTEL_CUSTOM_PROP, ks::PROPSETID_VIDCAP_VIDEOCONTROL,
                            ks::PROPSETID_VIDCAP_VIDEOCOMPRESSION};
  // The order is part of the check, and the lines below rely on it when they pick the camera
  // control set by index 0 and the video processing set by index 1.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(info.DeviceProperties[i].Set == order[i]) << i;
  std::vector<std::uint32_t> ids;
  for (const PropertyItem& item : info.DeviceProperties[0].Items) ids.push_back(item.Id);
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 4, 1282, 1283, 1284, 1285, 1294, 1286, 1288, 1290, 1289, 1291, 1297, 1298, 1300}));
  // The defaults are read from the sensor's DefaultSetting key (missing values give 0) and are live.
  const PropertyItem& zoom = info.DeviceProperties[0].Items[0];
  // Has to stop the test on failure, because the next lines dereference the range and the default.
  ASSERT_TRUE(zoom.Range && zoom.Default);
  EXPECT_EQ(zoom.Range->Maximum, 99);
  EXPECT_EQ(*info.DeviceProperties[1].Items[0].Default, 0);
}

// One member of the family and what its start should publish. The formats count is the length of
// the video stream's list: 10 entries normally, 6 for the camera limited to 320 x 240.
struct VariantCase {
  const char* what;
  std::uint16_t productId;
  bool microphone;
  std::uint32_t variant;
  std::size_t formats;
  bool audioDevice;
};

TEST_F(DeviceTest, VariantsOfTheFamily) {
  const VariantCase cases[] = {
      {"normal", 0x0302, false, kVariantNormal, 10, false},
      {"320 x 240 only", 0x0303, false, kVariantQvgaOnly, 6, false},
      {"microphone", 0x0305, true, kVariantNormal | kVariantMicrophone, 10, true},
      {"unknown product", 0x0399, false, kVariantNormal, 10, false},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The registry outlives each case's camera. Without this, the first change examined below
    // would still be the one from the first case.
    registry.changes.clear();
    auto camera = Plug(c.productId, c.microphone);
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    EXPECT_EQ(camera->Camera().VariantFlags(), c.variant);
    EXPECT_EQ(camera->adapter.Information().Streams[0].Formats.size(), c.formats);
    // AudioDevice has to be the very first write of the start, ahead of SensorID. The test for an
    // empty list protects front().
    const bool wroteAudio = !registry.changes.empty() && registry.changes.front() == SettingChange{kCaptureKey, 0, u"AudioDevice", 1u};
    EXPECT_EQ(wroteAudio, c.audioDevice);
    const auto requests = camera->usb.With([](sim::zentra3::Camera& cam) { return cam.ClassRequests(); });
    // Cameras without a microphone must send no class request at all. This stops the test on a
    // mismatch, so requests[0] below is known to exist.
    ASSERT_EQ(requests.size(), c.microphone ? 1u : 0u);
    if (c.microphone) {
      // 0x21 is a host-to-device class request addressed to an interface. The index 0x0201 then
      // names interface 1 in its low byte and entity 2 in its high byte.
      EXPECT_EQ(requests[0].setup.bmRequestType, 0x21);
      EXPECT_EQ(requests[0].setup.bRequest, 1);
      EXPECT_EQ(requests[0].setup.wValue, 0x0100);
      EXPECT_EQ(requests[0].setup.wIndex, 0x0201);
      EXPECT_EQ(requests[0].data, std::vector<std::uint8_t>{0});
    }
  }
}

TEST_F(DeviceTest, AFailedStartReportsNothing) {
  auto camera = Plug();
  // One stalled request is enough to fail the whole start. The empty registry and log below show
  // that the start has its first answer from the camera before it writes a setting or sets off an
  // effect.
  camera->usb.With([](sim::zentra3::Camera& c) { c.StallControlRequests(1); return 0; });
  EXPECT_FALSE(NT_SUCCESS(camera->Start()));
  EXPECT_EQ(camera->Device(), nullptr);
  EXPECT_TRUE(registry.changes.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(DeviceTest, ACameraWithoutAVideoPipeDoesNotStart) {
  auto camera = Plug(sim::zentra3::CameraIdentity{kFamilyVendorId, 0x0301, false, true});
  // The start gives up before it touches the sensor or the registry, so DeviceReady is never set
  // for a camera that cannot stream.
  EXPECT_EQ(camera->Start(), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(camera->Device(), nullptr);
  EXPECT_TRUE(registry.changes.empty());
  EXPECT_TRUE(log.empty());
}

TEST_F(DeviceTest, ARequestTheCameraNeverAnswersTimesOutAfterFiveSeconds) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  camera->ClearRegisterLog();
  camera->usb.HangControlRequests(1);
  // Time is measured on the simulated clock, so the five seconds cost no real waiting.
  const Duration started = clock.Now();
  NTSTATUS status = STATUS_PENDING;
  WithClockRunning([&] { status = camera->Camera().Chip().WriteRegister(0x21, 1); }, Milliseconds(100));
  EXPECT_EQ(status, STATUS_IO_TIMEOUT);
  EXPECT_GE(clock.Now() - started, Seconds(5));
  // The upper bound leaves room for two of the 100 ms steps given to WithClockRunning, since the
  // timeout can only be noticed after the clock has moved past it.
  EXPECT_LT(clock.Now() - started, Seconds(5) + Milliseconds(200));
  // The write that hung never reached the chip, so a timeout here does not leave the register
  // changed.
  EXPECT_TRUE(camera->RegisterLog().empty());
  // The request was cancelled; the next one goes through.
  EXPECT_EQ(camera->Camera().Chip().WriteRegister(0x21, 1), STATUS_SUCCESS);
  EXPECT_EQ(camera->RegisterLog(), (RegisterWrites{{0x21, 1}}));
}

// The roles are indexes into pipes, with -1 for a role that no pipe takes. They are compared only
// where an assignment is expected.
struct RolesCase {
  const char* what;
  std::vector<usbcamera::PipeEntry> pipes;
  bool assigned;
  int video, still, sync, streams;
};

TEST(PipeRolesTest, RolesFollowTheConfigurationWords) {
  using kernel::usb::EndpointType;
  const usbcamera::PipeEntry isoIn{EndpointType::Isochronous, true, 1023, 0x0101, 1};
  const usbcamera::PipeEntry bulkIn{EndpointType::Bulk, true, 64, 0x0400, 2};
  const usbcamera::PipeEntry bulkOut{EndpointType::Bulk, false, 64, 0, 3};
  // Takes the entry by value, so the shared examples above keep their own configuration words.
  auto with = [](usbcamera::PipeEntry p, std::uint16_t word) { p.configuration = word; return p; };
  // Read together, the rows give the rules. 0x0101 makes a video pipe, 0x0102 a still pipe, and
  // 0x0103 one pipe serving both, which counts as two streams. 0x0400 makes a synchronisation
  // pipe, which adds no stream and must be isochronous, as must a video pipe; a still pipe may be
  // bulk.
  const RolesCase cases[] = {
      {"the camera's own table", {isoIn, bulkIn, bulkOut}, true, 0, -1, -1, 1},
      {"isochronous pipe marked 4 is the synchronisation pipe", {isoIn, with(isoIn, 0x0400)}, true, 0, -1, 1, 1},
      {"bulk still pipe", {isoIn, with(bulkIn, 0x0102)}, true, 0, 1, -1, 2},
      {"one pipe for both", {with(isoIn, 0x0103)}, true, 0, 0, -1, 2},
      {"no data pipe", {bulkIn, bulkOut}, false, -1, -1, -1, 0},
      {"a bulk pipe cannot carry video", {with(bulkIn, 0x0101)}, false, -1, -1, -1, 0},
  };
  for (const RolesCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto roles = usbcamera::AssignPipeRoles(c.pipes);
    ASSERT_EQ(roles.has_value(), c.assigned);
    // The assertion above has already matched this against the case, so skipping here only avoids
    // reading an empty result.
    if (!roles) continue;
    EXPECT_EQ(roles->videoPipe, c.video);
    EXPECT_EQ(roles->stillPipe, c.still);
    EXPECT_EQ(roles->syncPipe, c.sync);
    EXPECT_EQ(roles->streams, c.streams);
  }
}

// A missing CurrentSetting key leaves the stored controls for a later start instead of failing
// the device start; a present key is applied with brightness and hue clamped and other
// out-of-range values refused.
TEST_F(DeviceTest, StoredSettingsAtStart) {
  {
    // The inner scope unplugs this camera before the second one starts, so the later part also
    // runs with a single camera. The registry stays, and Gamma 12 is still in it then.
    auto camera = Plug();
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    EXPECT_FALSE(camera->Camera().SettingsApplied());
    std::uint32_t raw = 0;
    ASSERT_EQ(Allocate(*camera, FormatOf(RGB24_VGA()), raw), STATUS_SUCCESS);
    EXPECT_FALSE(camera->Camera().SettingsApplied());
    ASSERT_EQ(camera->Camera().StartCapture(), STATUS_SUCCESS);
    // Once the key is there, the next stream start applies it.
    registry.Preset(kCurrentKey, 0, u"Gamma", 12u);
    ASSERT_EQ(Free(*camera), STATUS_SUCCESS);
    ASSERT_EQ(Allocate(*camera, FormatOf(RGB24_VGA()), raw), STATUS_SUCCESS);
    // True before any StartCapture, so reserving bandwidth is the step that looks for the key and
    // applies it. The same step left the flag false above, when the key was absent.
    EXPECT_TRUE(camera->Camera().SettingsApplied());
    EXPECT_EQ(camera->Camera().Controls().State().gamma, 12);
  }
  registry.Preset(kCurrentKey, 0, u"Brightness", 150u);
  registry.Preset(kCurrentKey, 0, u"Hue", 42u);
  registry.Preset(kCurrentKey, 0, u"Contrast", 150u);
  registry.Preset(kCurrentKey, 0, u"Sharpness", 9u);
  registry.Preset(kCurrentKey, 0, u"WhiteBalance", 7000u);
  registry.Preset(kCurrentKey, 0, u"Zoom", 30u);
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  EXPECT_TRUE(camera->Camera().SettingsApplied());
  const ControlState& s = camera->Camera().Controls().State();
  // 150 was stored for both brightness and contrast. Brightness is clamped to its maximum of 99,
  // while contrast refuses the value and keeps 0.
  EXPECT_EQ(s.brightness, 99);
  EXPECT_EQ(s.hue, 42);
  EXPECT_EQ(s.contrast, 0);
  EXPECT_EQ(s.sharpness, 9);
  // White balance shows in the state through its colour offsets; the stored 7000 leads to a red
  // offset of -10.
  EXPECT_EQ(s.wbOffsetRed, -10);
  EXPECT_EQ(s.zoom, 30);
}

// The driver writes single values into CurrentSetting itself (the pan offsets whenever the zoom
// changes, face tracking), so the key a later stream start applies may hold none of the ten
// controls: each control and automatic flag missing from it stays as it was.
TEST_F(DeviceTest, APartialCurrentSettingKeyLeavesTheControlsItLacks) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  CameraControls& controls = camera->Camera().Controls();
  std::uint32_t raw = 0;
  ASSERT_EQ(Allocate(*camera, FormatOf(RGB24_VGA()), raw), STATUS_SUCCESS);
  ASSERT_EQ(camera->Camera().StartCapture(), STATUS_SUCCESS);
  ASSERT_FALSE(camera->Camera().SettingsApplied());  // no key yet
  // This also stores pan offsets and so brings the CurrentSetting key into being, which is what
  // makes the second stream start apply it. The zoom value itself has to survive from the control
  // state.
  ASSERT_EQ(controls.SetCameraControl(kCamZoom, 30, kFlagManual), STATUS_SUCCESS);
  ASSERT_EQ(controls.SetCameraControl(kCamExposure, 40, kFlagAuto), STATUS_SUCCESS);
  // Image quality programs the chip's quality registers, whose reads pause.
  NTSTATUS quality = STATUS_PENDING;
  WithClockRunning([&] { quality = controls.SetCameraControl(kCamImageQuality, 4, kFlagManual); });
  ASSERT_EQ(quality, STATUS_SUCCESS);
  ASSERT_EQ(controls.SetCameraControl(kCamCmdChannel, 1, kCamCmdFaceTracking), STATUS_SUCCESS);
  WithClockRunning([&] { camera->Camera().StopCapture(); });
  ASSERT_EQ(Free(*camera), STATUS_SUCCESS);
  registry.Preset(kCurrentKey, 0, u"AutoZoom", 1u);  // a flag without its value is still taken

  ASSERT_EQ(Allocate(*camera, FormatOf(RGB24_VGA()), raw), STATUS_SUCCESS);
  NTSTATUS started = STATUS_PENDING;
  WithClockRunning([&] { started = camera->Camera().StartCapture(); });
  ASSERT_EQ(started, STATUS_SUCCESS);
  EXPECT_TRUE(camera->Camera().SettingsApplied());
  struct Expected { CameraControlId id; ControlValue value; };
  // Zoom keeps its value of 30 but turns automatic, because AutoZoom alone was stored. Exposure
  // and image quality keep both the value and the flag they were given, as the key says nothing
  // about either.
  const Expected expected[] = {
      {kCamZoom, {30, kFlagAuto, 3}},
      {kCamExposure, {40, kFlagAuto, 3}},
      {kCamImageQuality, {4, kFlagManual, 3}},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    ControlValue got;
    ASSERT_EQ(controls.GetCameraControl(e.id, got), STATUS_SUCCESS);
    EXPECT_EQ(got, e.value);
  }
  // The internal step that goes with quality 4 has to survive too, not just the value reported to
  // callers.
  EXPECT_EQ(controls.State().qualityStep, 11);
}


// One reservation, with the alternate settings the camera refuses and the state expected
// afterwards. After a failure the alternate setting and the raw frame length are both 0.
struct BandwidthCase {
  const char* what;
  std::vector<int> refused;
  const ks::KsDataRangeVideo* format;
  NTSTATUS status;
  int alternateInUse;
  std::uint8_t register22;
  std::uint32_t rawFrameLength;
  std::uint32_t resolution;
};

TEST_F(DeviceTest, BandwidthAndAlternateSettings) {
  // The raw length is the frame at two bytes a pixel, rounded up to whole packets. 640 x 480 needs
  // 614,400 bytes, which takes 601 packets of 1023 bytes or exactly 1200 of 512. The 320 x 240
  // window needs 153,600 bytes, which takes 151 packets of 1023.
  const BandwidthCase cases[] = {
      {"640 x 480 takes setting 6", {}, &RGB24_VGA(), STATUS_SUCCESS, 6, 6, 601 * 1023, 480},
      {"320 x 240 window below 640", {}, &RGB24_CIF(), STATUS_SUCCESS, 6, 6, 151 * 1023, 240},
      {"6 and 5 refused", {6, 5}, &RGB24_VGA(), STATUS_SUCCESS, 4, 4, 1200 * 512, 480},
      {"all refused", {1, 2, 3, 4, 5, 6}, &RGB24_VGA(), STATUS_UNSUCCESSFUL, 0, 1, 0, 480},
  };
  for (const BandwidthCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto camera = Plug();
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    camera->usb.With([&](sim::zentra3::Camera& cam) {
      for (int alt : c.refused) cam.RefuseAlternateSetting(alt);
      // The start has already written registers, so the log is emptied here and the single write
      // to 0x22 below belongs to the reservation alone.
      cam.BridgeChip().ClearWriteLog();
      return 0;
    });
    registry.changes.clear();
    std::uint32_t raw = 0;
    const std::vector<std::uint8_t> format = FormatOf(*c.format);
    // Does not stop the test on a mismatch, and the refused case carries on as well: bandwidth
    // that was never granted must still be given back without an error.
    EXPECT_EQ(Allocate(*camera, format, raw), c.status);
    EXPECT_EQ(raw, c.rawFrameLength);
    EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& cam) { return cam.VideoAlternateSetting(); }), c.alternateInUse);
    // The search runs downwards from 6, but the register is written once, not once for each
    // setting tried. With 6 and 5 refused the only write is 4; with all refused it is 1, the last
    // one tried.
    EXPECT_EQ(camera->RegisterLog(0x22), (RegisterWrites{{0x22, c.register22}}));
    // Holds for the refused case too. A failed reservation leaves the sensor powered, and it is
    // the Free below that powers it down.
    EXPECT_EQ(camera->Latched(0xAB) & 0x10, 0);  // the sensor powered for the stream
    const std::uint32_t height = static_cast<std::uint32_t>(c.format->VideoInfoHeader.bmiHeader.biHeight);
    // The two heights can differ: SnapShotSize takes the height of the output format, Resolution
    // that of the sensor window. For the CIF format that is 288 against 240.
    EXPECT_EQ(registry.changes, (std::vector<SettingChange>{{kCaptureKey, 0, u"SnapShotSize", height},
                                                             {kCaptureKey, 0, u"Resolution", c.resolution}}));
    registry.changes.clear();
    EXPECT_EQ(Free(*camera), STATUS_SUCCESS);
    EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& cam) { return cam.VideoAlternateSetting(); }), 0);
    EXPECT_EQ(camera->Latched(0xAB) & 0x10, 0x10);
    EXPECT_EQ(registry.changes, (std::vector<SettingChange>{{kCaptureKey, 0, u"Resolution", 0u}}));
  }
}

// SensorResolution 2 keeps the 320 x 240 window whatever the output size, offers the QVGA list
// and keeps a snapshot height of 120..600.
TEST_F(DeviceTest, SensorResolution2KeepsTheSmallWindow) {
  // Has to be in place before the start, because the format list checked below is published then.
  // It is stored under the sensor's own code, as DefaultSetting is kept per sensor.
  registry.Preset(SettingsKey::DefaultSetting, testing::kSensorCode, u"SensorResolution", 2u);
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  EXPECT_EQ(camera->adapter.Information().Streams[0].Formats, QvgaFormatList());
  struct Step { std::int32_t snapshotBefore; std::vector<SettingChange> written; };
  // 600 is the upper end of the allowed range, so it stays and nothing is written for it. 700 lies
  // outside and is replaced by the height of the requested format, 480.
  const Step steps[] = {
      {600, {{kCaptureKey, 0, u"Resolution", 240u}}},
      {700, {{kCaptureKey, 0, u"SnapShotSize", 480u}, {kCaptureKey, 0, u"Resolution", 240u}}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.snapshotBefore);
    // Set directly in the state, so the second step does not depend on what the first one left
    // there.
    camera->Camera().Controls().State().snapshotHeight = step.snapshotBefore;
    registry.changes.clear();
    std::uint32_t raw = 0;
    ASSERT_EQ(Allocate(*camera, FormatOf(RGB24_VGA()), raw), STATUS_SUCCESS);
    EXPECT_EQ(camera->Camera().SensorWindowWidth(), 320);
    // The length follows the window and not the 640 x 480 output: 320 x 240 at two bytes a pixel
    // is 153,600 bytes, or 151 packets of 1023.
    EXPECT_EQ(raw, 151u * 1023u);
    EXPECT_EQ(registry.changes, step.written);
    ASSERT_EQ(Free(*camera), STATUS_SUCCESS);
  }
}

TEST_F(DeviceTest, ASecondCameraStartsItsSearchAtSetting3) {
  auto first = Plug();
  auto second = Plug();
  // The first camera is only started and never opens a stream. Its being started is enough to
  // lower the point where the second one begins its search.
  ASSERT_EQ(first->Start(), STATUS_SUCCESS);
  ASSERT_EQ(second->Start(), STATUS_SUCCESS);
  second->ClearRegisterLog();
  std::uint32_t raw = 0;
  ASSERT_EQ(Allocate(*second, FormatOf(RGB24_VGA()), raw), STATUS_SUCCESS);
  EXPECT_EQ(second->RegisterLog(0x22), (RegisterWrites{{0x22, 3}}));
  // Setting 3 carries 384 bytes a packet. 614,400 is exactly 1600 such packets, so here rounding
  // up adds nothing.
  EXPECT_EQ(raw, (614'400u + 383) / 384 * 384);
}

TEST_F(DeviceTest, CaptureStartAndStopProgramTheChip) {
  for (std::uint16_t product : {std::uint16_t{0x0301}, std::uint16_t{0x0304}}) {
    SCOPED_TRACE(product);
    auto camera = Plug(product);
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    camera->ClearRegisterLog();
    log.clear();
    ASSERT_EQ(camera->Camera().StartCapture(), STATUS_SUCCESS);
    // Only product 0x0304 gets 0x01 in register 0x27; the other one gets 0x11. The value must be
    // in place before 0x21 is set to 1, which is the last register written.
    const std::uint8_t variant = product == 0x0304 ? 0x01 : 0x11;
    EXPECT_EQ(camera->RegisterLog(), (RegisterWrites{{0x27, variant}, {0x21, 1}}));
    // With no CurrentSetting key the stored settings are applied again at every start, the
    // LED with them; the LED comes again after the colour matrix.
    EXPECT_EQ(log, (Log{"LoadGammaFile", "GammaUpload", "DeviceParameters 1", "EdgeEnhancement", "Led 0", "SensorFlip", "Sharpness",
                        "ColorMatrix", "Led 0"}));
    camera->ClearRegisterLog();
    log.clear();
    WithClockRunning([&] { camera->Camera().StopCapture(); });
    // Stopping resets 0x21 only; 0x27 is not written again. The effects below show the settings
    // being saved before the LED changes.
    EXPECT_EQ(camera->RegisterLog(), (RegisterWrites{{0x21, 0}}));
    EXPECT_EQ(log, (Log{"Save CurrentSetting", "Led 2"}));
  }
}

// Opening the stream reserves bandwidth and starts the capture, which pause on the clock, so
// opens and closes run on a system thread while the clock moves.
TEST_F(DeviceTest, OpenStreamTakesOnlyOfferedFormats) {
  auto camera = Plug(0x0303);  // the 320 x 240-only camera: no 1280 x 1024
  registry.Preset(kCaptureKey, 0, u"SnapShotSize", 240u);  // from an earlier stream
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  registry.changes.clear();
  StreamObject* stream = nullptr;
  NTSTATUS status = STATUS_PENDING;
  WithClockRunning([&] { status = camera->adapter.OpenStream(0, FormatOf(RGB24_SXGA()), stream); });
  EXPECT_EQ(status, STATUS_INVALID_PARAMETER);
  WithClockRunning([&] { status = camera->adapter.OpenStream(1, FormatOf(RGB24_VGA()), stream); });
  EXPECT_EQ(status, STATUS_INVALID_PARAMETER);
  // Both refusals come before any side effect: a format that is not offered and a stream number
  // that does not exist leave the stream unmarked and the alternate setting at 0.
  EXPECT_TRUE(registry.changes.empty());
  EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& c) { return c.VideoAlternateSetting(); }), 0);

  // The stream is marked running first; the 320 x 240 window of this camera keeps its snapshot
  // height and takes alternate setting 6.
  WithClockRunning([&] { status = camera->adapter.OpenStream(0, FormatOf(RGB24_SVGA()), stream); });
  ASSERT_EQ(status, STATUS_SUCCESS);
  EXPECT_EQ(registry.changes, (std::vector<SettingChange>{{kCaptureKey, 0, u"TWAINRunning", 1u},
                                                           {kCaptureKey, 0, u"Resolution", 240u}}));
  EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& c) { return c.VideoAlternateSetting(); }), 6);
  EXPECT_EQ(camera->Camera().SensorWindowWidth(), 320);
  EXPECT_TRUE(camera->Camera().StreamOpen());
  StreamObject* again = nullptr;
  // One stream at a time: a second open with the very same format is refused while the first is
  // open.
  WithClockRunning([&] { status = camera->adapter.OpenStream(0, FormatOf(RGB24_SVGA()), again); });
  EXPECT_EQ(status, STATUS_INVALID_PARAMETER);

  StreamRequestBlock propose;
  propose.Command = SrbCommand::ProposeDataFormat;
  const std::vector<std::uint8_t> qcif = FormatOf(RGB24_QCIF()), sxga = FormatOf(RGB24_SXGA());
  propose.Format = qcif;
  EXPECT_EQ(camera->adapter.Control(stream, propose), STATUS_SUCCESS);
  propose.Format = sxga;
  // Proposing a format tests it against the same list as opening does, but answers with
  // STATUS_NO_MATCH instead of STATUS_INVALID_PARAMETER.
  EXPECT_EQ(camera->adapter.Control(stream, propose), STATUS_NO_MATCH);
  StreamRequestBlock get;
  get.Command = SrbCommand::GetDataFormat;
  EXPECT_EQ(camera->adapter.Control(stream, get), STATUS_NOT_IMPLEMENTED);
  StreamRequestBlock state;
  state.Command = SrbCommand::GetStreamState;
  EXPECT_EQ(camera->adapter.Control(stream, state), STATUS_SUCCESS);
  // Opening reserves bandwidth and starts the capture, yet the stream state still reads Stop.
  EXPECT_EQ(state.State, KsState::Stop);

  registry.changes.clear();
  WithClockRunning([&] { status = camera->adapter.CloseStream(stream); });
  ASSERT_EQ(status, STATUS_SUCCESS);
  // Closing undoes the open in reverse: Resolution drops to 0 as the bandwidth goes back, and
  // TWAINRunning is cleared last, once the rest is done.
  EXPECT_EQ(registry.changes, (std::vector<SettingChange>{{kCaptureKey, 0, u"Resolution", 0u},
                                                           {kCaptureKey, 0, u"SnapShotStatus", 0u},
                                                           {kCaptureKey, 0, u"ImgEffDlgStatus", 0u},
                                                           {kCaptureKey, 0, u"TWAINRunning", 0u}}));
  EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& c) { return c.VideoAlternateSetting(); }), 0);
  EXPECT_FALSE(camera->Camera().StreamOpen());
}

// A stream that cannot reserve bandwidth is not opened and does not stay marked as running:
// no close will come for it. The camera can open a stream later.
TEST_F(DeviceTest, AStreamWithoutBandwidthIsNotOpened) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  camera->usb.With([](sim::zentra3::Camera& c) {
    // Refuses every setting that carries data, so the search finds nothing to settle on.
    for (int alternate = 1; alternate <= 6; ++alternate) c.RefuseAlternateSetting(alternate);
    return 0;
  });
  registry.changes.clear();
  StreamObject* stream = nullptr;
  NTSTATUS status = STATUS_PENDING;
  WithClockRunning([&] { status = camera->adapter.OpenStream(0, FormatOf(RGB24_VGA()), stream); });
  // The reservation itself fails with STATUS_UNSUCCESSFUL, but whoever opens the stream sees
  // STATUS_INVALID_PARAMETER.
  EXPECT_EQ(status, STATUS_INVALID_PARAMETER);
  EXPECT_EQ(stream, nullptr);
  EXPECT_FALSE(camera->Camera().StreamOpen());
  // The first three entries are the attempt, the last two its undoing: Resolution returns to 0
  // with the release, then the running mark is removed. SnapShotSize stays at 480.
  EXPECT_EQ(registry.changes, (std::vector<SettingChange>{{kCaptureKey, 0, u"TWAINRunning", 1u},
                                                           {kCaptureKey, 0, u"SnapShotSize", 480u},
                                                           {kCaptureKey, 0, u"Resolution", 480u},
                                                           {kCaptureKey, 0, u"Resolution", 0u},
                                                           {kCaptureKey, 0, u"TWAINRunning", 0u}}));
  EXPECT_EQ(camera->Latched(0xAB) & 0x10, 0x10);  // the sensor powered for the stream is powered down
}

// Property requests as the capture filter sends them: the 40-byte structure in both buffers.
struct Request {
  std::vector<std::uint8_t> property, data;
  PropertyRequest Make(const ks::Guid& set, std::uint32_t id, std::uint32_t flags) {
    return {set, id, flags, property, data};
  }
};

// Puts the same structure into both buffers, cut to the size asked for or followed by zeros when
// there is more room. A propertySize of 24, for example, keeps the leading property header and
// loses value and flags.
Request ControlRequest(const ks::Guid& set, std::uint32_t id, std::int32_t value, std::uint32_t flags,
                       std::size_t propertySize = 40, std::size_t dataSize = 40) {
  ks::KsPropertyControl c{};
  c.Property = {set, id, 0};
  c.Value = value;
  c.Flags = flags;
  Request r{std::vector<std::uint8_t>(propertySize), std::vector<std::uint8_t>(dataSize)};
  std::memcpy(r.property.data(), &c, std::min(propertySize, sizeof(c)));
  std::memcpy(r.data.data(), &c, std::min(dataSize, sizeof(c)));
  return r;
}

// The set argument picks both the command of the block and the type flag in the property, so the
// two cannot disagree. The byte count is stored on failure too, which the size query relies on.
NTSTATUS Send(PluggedCamera& camera, bool set, const ks::Guid& guid, std::uint32_t id, Request& r,
              std::uint32_t* returned = nullptr) {
  PropertyRequest request = r.Make(guid, id, set ? ks::KSPROPERTY_TYPE_SET : ks::KSPROPERTY_TYPE_GET);
  StreamRequestBlock srb;
  srb.Command = set ? SrbCommand::SetDeviceProperty : SrbCommand::GetDeviceProperty;
  srb.Property = &request;
  const NTSTATUS status = camera.adapter.Call(srb);
  if (returned) *returned = srb.ActualBytesTransferred;
  return status;
}

TEST_F(DeviceTest, PropertyRequestsThroughTheAdapter) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  // Gives the chip a recognisable word for the custom property to return near the end of this
  // test.
  camera->usb.With([](sim::zentra3::Camera& c) { c.BridgeChip().SetCustomWord(0x1234); return 0; });
  camera->ClearRegisterLog();
  registry.changes.clear();

  struct Case {
    const char* what;
    bool set;
    ks::Guid guid;
    std::uint32_t id;
    std::int32_t value;
    std::uint32_t flags;
    std::size_t propertySize;
    NTSTATUS status;
    RegisterWrites registers;
  };
  const ks::Guid CC = ks::PROPSETID_VIDCAP_CAMERACONTROL, PA = ks::PROPSETID_VIDCAP_VIDEOPROCAMP;
  // The cases share one camera and run in order, so brightness 99 is still in force for the get
  // that follows. For id 1288 the value packs a register write: 0x00330021 puts 0x33 into register
  // 0x21. Refused requests must leave the register log empty.
  const Case cases[] = {
      {"brightness 100", true, PA, 0, 100, 2, 40, STATUS_INVALID_PARAMETER, {}},
      {"brightness 99", true, PA, 0, 99, 2, 40, STATUS_SUCCESS, {}},
      {"write register", true, CC, 1288, 0x00330021, 0, 40, STATUS_SUCCESS, {{0x21, 0x33}}},
      {"audio speed through the command channel", true, CC, 1291, 3, 50, 40, STATUS_SUCCESS, {{0xFA, 0x21}}},
      {"gamma tables by address", true, CC, 1290, 0x7FFF0000, 1, 40, STATUS_NOT_SUPPORTED, {}},
      {"short property structure", true, PA, 0, 50, 2, 24, STATUS_BUFFER_TOO_SMALL, {}},
      {"custom set refuses sets", true, PROPSETID_INTEL_CUSTOM_PROP, 0, 1, 0, 40, STATUS_NOT_SUPPORTED, {}},
      {"unknown set", true, ks::KSPROPSETID_Connection, 0, 1, 0, 40, STATUS_NOT_SUPPORTED, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera->ClearRegisterLog();
    Request r = ControlRequest(c.guid, c.id, c.value, c.flags, c.propertySize);
    EXPECT_EQ(Send(*camera, c.set, c.guid, c.id, r), c.status);
    EXPECT_EQ(camera->RegisterLog(), c.registers);
  }

  Request get = ControlRequest(PA, 0, 0, 0);
  std::uint32_t returned = 0;
  ASSERT_EQ(Send(*camera, false, PA, 0, get, &returned), STATUS_SUCCESS);
  EXPECT_EQ(returned, 40u);
  ks::KsPropertyControl answer{};
  std::memcpy(&answer, get.data.data(), sizeof(answer));
  // The request went out with value 0, so 99 can only come from the control state, where the
  // second case above left it.
  EXPECT_EQ(answer.Value, 99);
  EXPECT_EQ(answer.Flags, 2u);
  EXPECT_EQ(answer.Capabilities, 2u);

  Request custom = ControlRequest(PROPSETID_INTEL_CUSTOM_PROP, 0, 0, 0);
  ASSERT_EQ(Send(*camera, false, PROPSETID_INTEL_CUSTOM_PROP, 0, custom, &returned), STATUS_SUCCESS);
  std::memcpy(&answer, custom.data.data(), sizeof(answer));
  // The custom word comes back in Flags, not in Value.
  EXPECT_EQ(answer.Flags, 0x1234u);
  EXPECT_EQ(answer.Capabilities, 0u);

  // Video control: a zero-length buffer asks for the size.
  Request sizeQuery{std::vector<std::uint8_t>(56), {}};
  EXPECT_EQ(Send(*camera, false, ks::PROPSETID_VIDCAP_VIDEOCONTROL, 1, sizeQuery, &returned), STATUS_BUFFER_OVERFLOW);
  EXPECT_EQ(returned, 56u);
  // Sixteen bytes are enough for this query, although the full structure is 56. The interval sits
  // after the first eight bytes, in units of 100 ns, so 333,333 is about 30 frames a second.
  Request rates{std::vector<std::uint8_t>(40), std::vector<std::uint8_t>(16)};
  ASSERT_EQ(Send(*camera, false, ks::PROPSETID_VIDCAP_VIDEOCONTROL, 2, rates, &returned), STATUS_SUCCESS);
  std::int64_t interval = 0;
  std::memcpy(&interval, rates.data.data() + 8, 8);
  EXPECT_EQ(interval, 333'333);
  Request caps{std::vector<std::uint8_t>(32), std::vector<std::uint8_t>(32)};
  EXPECT_EQ(Send(*camera, false, ks::PROPSETID_VIDCAP_VIDEOCONTROL, 0, caps), STATUS_NOT_SUPPORTED);  // stream 0

  // Compression: info and the kept quality.
  Request info{std::vector<std::uint8_t>(48), std::vector<std::uint8_t>(48)};
  ASSERT_EQ(Send(*camera, false, ks::PROPSETID_VIDCAP_VIDEOCOMPRESSION, 0, info), STATUS_SUCCESS);
  std::int32_t quality = 0, capabilities = 0;
  // The info structure starts with a 24-byte property header; the default quality lies at offset
  // 36 and the capabilities at 44. Copying avoids reading integers through a byte pointer.
  std::memcpy(&quality, info.data.data() + 36, 4);
  std::memcpy(&capabilities, info.data.data() + 44, 4);
  EXPECT_EQ(quality, 5000);
  EXPECT_EQ(capabilities, 1);
}

TEST_F(DeviceTest, DataIntersectionThroughTheAdapter) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  const auto* range = reinterpret_cast<const std::uint8_t*>(&RGB24_QVGA());
  // A four-byte buffer asks for the size of the resulting format only. This succeeds, unlike the
  // empty buffer in the video control query, which is answered with an overflow status.
  std::uint8_t sizeOnly[4] = {};
  DataIntersection intersection{0, {range, sizeof(ks::KsDataRangeVideo)}, sizeOnly};
  StreamRequestBlock srb;
  srb.Command = SrbCommand::GetDataIntersection;
  srb.Intersection = &intersection;
  ASSERT_EQ(camera->adapter.Call(srb), STATUS_SUCCESS);
  EXPECT_EQ(srb.ActualBytesTransferred, 4u);
  std::uint32_t size = 0;
  std::memcpy(&size, sizeOnly, 4);
  // 152 is the 64-byte data format header plus the 88-byte video info header.
  EXPECT_EQ(size, 152u);
}

// One requested power state, with the effects and register writes it alone should cause.
struct PowerStep {
  DevicePowerState state;
  NTSTATUS status;
  Log log;
  RegisterWrites registers;
};

TEST_F(DeviceTest, PowerTransitions) {
  auto camera = Plug();
  ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
  // The steps run on one camera, so what a row expects depends on the row before it. A repeated
  // state does nothing. D3 leaves the same trace as stopping a capture, though none is running,
  // and only the return from D3 powers up the sensor and restores its state.
  const PowerStep steps[] = {
      {DevicePowerState::D0, STATUS_SUCCESS, {}, {}},  // already held
      {DevicePowerState::D3, STATUS_SUCCESS, {"Save CurrentSetting", "Led 2"}, {{0x21, 0}}},
      {DevicePowerState::D3, STATUS_SUCCESS, {}, {}},
      {DevicePowerState::D0, STATUS_SUCCESS,
       // power-up uploads the curves again, even when they were uploaded before
       {"ResetSensor", "GammaUpload", "ReloadOverlays", "ForgetTiming", "Exposure 0"},
       {{0xCC, 0x88}, {0xAB, 0x00}, {0xCC, 0xC0}}},  // the sensor powered up
      {DevicePowerState::D1, STATUS_SUCCESS, {}, {}},
      {DevicePowerState::D0, STATUS_SUCCESS, {}, {}},  // from D1 nothing is restored
      {DevicePowerState::Unspecified, STATUS_INVALID_PARAMETER, {}, {}},
  };
  for (const PowerStep& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.state));
    log.clear();
    camera->ClearRegisterLog();
    StreamRequestBlock srb;
    srb.Command = SrbCommand::ChangePowerState;
    srb.Power = step.state;
    NTSTATUS status = STATUS_PENDING;
    // Powering the sensor up pauses on the clock, so every step runs with the clock moving, even
    // those that finish at once.
    WithClockRunning([&] { status = camera->adapter.Call(srb); });
    EXPECT_EQ(status, step.status);
    EXPECT_EQ(log, step.log);
    EXPECT_EQ(camera->RegisterLog(), step.registers);
    // Checked for every step, including the refused one: after Unspecified the framework reports
    // Unspecified, not the earlier D0.
    EXPECT_EQ(camera->Camera().Framework().PowerState(), step.state);
  }
}

TEST_F(DeviceTest, UnplugAndRemoval) {
  auto first = Plug();
  auto second = Plug();
  ASSERT_EQ(first->Start(), STATUS_SUCCESS);
  ASSERT_EQ(second->Start(), STATUS_SUCCESS);

  // Unplugged: requests reach no camera and say so.
  first->usb.Unplug();
  Request read = ControlRequest(ks::PROPSETID_VIDCAP_CAMERACONTROL, 1289, 0, 0);
  // Pulling the camera out and being told of its removal are separate stages with separate
  // answers. Before the removal notice a request fails with STATUS_DEVICE_NOT_CONNECTED, after it
  // with STATUS_DEVICE_DATA_ERROR.
  EXPECT_EQ(Send(*first, false, ks::PROPSETID_VIDCAP_CAMERACONTROL, 1289, read), STATUS_DEVICE_NOT_CONNECTED);

  // After the surprise removal every request answers at once without reaching the bus.
  StreamRequestBlock removal;
  removal.Command = SrbCommand::SurpriseRemoval;
  ASSERT_EQ(first->adapter.Call(removal), STATUS_SUCCESS);
  EXPECT_TRUE(first->Camera().Framework().Removed());
  Request write = ControlRequest(ks::PROPSETID_VIDCAP_CAMERACONTROL, 1288, 0x00010021, 0);
  EXPECT_EQ(Send(*first, true, ks::PROPSETID_VIDCAP_CAMERACONTROL, 1288, write), STATUS_DEVICE_DATA_ERROR);

  // DeviceReady goes to 0 only when the last camera is uninitialised.
  registry.changes.clear();
  StreamRequestBlock uninit;
  uninit.Command = SrbCommand::UninitializeDevice;
  ASSERT_EQ(first->adapter.Call(uninit), STATUS_SUCCESS);
  // The second camera is still counted, so the shared DeviceReady value must stay untouched.
  // Neither unplugging nor the surprise removal takes a camera off the count; uninitialising it
  // does.
  EXPECT_TRUE(registry.changes.empty());
  StreamRequestBlock uninitSecond;
  uninitSecond.Command = SrbCommand::UninitializeDevice;
  ASSERT_EQ(second->adapter.Call(uninitSecond), STATUS_SUCCESS);
  EXPECT_EQ(registry.changes, (std::vector<SettingChange>{{kCaptureKey, 0, u"DeviceReady", 0u}}));
  EXPECT_EQ(driver.State().cameraInstances, 0);
}

}  // namespace
}  // namespace zentrax
