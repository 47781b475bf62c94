// A capture program's stream through the stream class's adapter: open with an offered format,
// run, reads of the simulated camera's scene, stop, close; and an unplug while streaming.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>

#include "drivers/usbcamera/testsupport/read_request.h"
#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra3/camera_parts.h"
#include "drivers/zentra3/colour/gamma_tables.h"
#include "drivers/zentra3/colour/tone_curve.h"
#include "drivers/zentra3/stream_formats.h"
#include "drivers/zentra3/testsupport/device_fixture.h"
#include "kernel/file.h"
#include "sim/zentra3/frames/frame_source.h"
#include "sim/zentra3/sensor_models.h"

namespace zentrax {
namespace {

using namespace kernel;
using namespace kernel::stream;
using testing::SettingChange;
using usbcamera::testing::FormatOf;
using usbcamera::testing::ReadRequest;

class CaptureStreamTest : public ::testing::Test, public testing::DeviceFixture {
 protected:
  CaptureStreamTest() = default;
  explicit CaptureStreamTest(CameraPartsFactory parts) : DeviceFixture(std::move(parts)) {}

  void SetUp() override {
    camera = Plug();
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    source.Attach(camera->usb);
  }

  NTSTATUS Open(const ks::KsDataRangeVideo& format) {
    // The chip codes the sensor window the driver picks for the format: 320 x 240 below 640
    // and on the 320 x 240-only camera.
    const bool small = smallWindowOnly || format.VideoInfoHeader.bmiHeader.biWidth < 640;
    source.SetWindow(small ? 320 : 640, small ? 240 : 480);
    NTSTATUS status = STATUS_PENDING;
    const std::vector<std::uint8_t> bytes = FormatOf(format);
    WithClockRunning([&] { status = camera->adapter.OpenStream(0, bytes, stream); });
    return status;
  }
  NTSTATUS SetState(KsState state) {
    StreamRequestBlock srb;
    srb.Command = SrbCommand::SetStreamState;
    srb.State = state;
    NTSTATUS status = STATUS_PENDING;
    WithClockRunning([&] { status = camera->adapter.Control(stream, srb); });
    return status;
  }
  NTSTATUS Close() {
    NTSTATUS status = STATUS_PENDING;
    WithClockRunning([&] { status = camera->adapter.CloseStream(stream); });
    return status;
  }
  // Sends a read through the stream class, with a time-out in seconds when not 0.
  std::unique_ptr<ReadRequest> Submit(std::size_t size, std::uint32_t timeoutSeconds = 0) {
    auto read = std::make_unique<ReadRequest>(size);
    read->srb->TimeoutCounter = timeoutSeconds;
    ReadRequest* r = read.get();
    camera->adapter.SubmitData(stream, read->srb, [r](StreamRequestBlock& done) { r->Complete(done); });
    return read;
  }
  // Moves the clock in frame-sized steps until every read has completed or `limit` passed.
  void AdvanceUntilDone(const std::vector<std::unique_ptr<ReadRequest>>& reads, Duration limit) {
    const TimePoint end = clock.Now() + limit;
    auto allDone = [&] {
      for (const auto& read : reads) {
        if (!read->Completed()) return false;
      }
      return true;
    };
    while (!allDone() && clock.Now() < end) clock.Advance(Milliseconds(10));
  }

  // Camera control 1298 read through the adapter.
  std::int32_t FrameCount() {
    ks::KsPropertyControl control{};
    control.Property = {ks::PROPSETID_VIDCAP_CAMERACONTROL, kCamFrameCount, ks::KSPROPERTY_TYPE_GET};
    std::vector<std::uint8_t> property(sizeof control), data(sizeof control);
    std::memcpy(property.data(), &control, sizeof control);
    PropertyRequest request{ks::PROPSETID_VIDCAP_CAMERACONTROL, kCamFrameCount, ks::KSPROPERTY_TYPE_GET, property, data};
    StreamRequestBlock get;
    get.Command = SrbCommand::GetDeviceProperty;
    get.Property = &request;
    EXPECT_EQ(camera->adapter.Call(get), STATUS_SUCCESS);
    std::memcpy(&control, data.data(), sizeof control);
    return control.Value;
  }

  sim::zentra3::FrameSource source{640, 480};
  bool smallWindowOnly = false;
  std::unique_ptr<testing::PluggedCamera> camera;
  StreamObject* stream = nullptr;
};

// Mean absolute difference between the delivered picture's luma and the scene's, with the
// picture's rows taken bottom first (`bottomUp`) or top first.
double LumaDifference(const std::vector<std::uint8_t>& bgr, const sim::zentra3::YuvPicture& scene, bool bottomUp) {
  double sum = 0;
  for (int y = 0; y < scene.height; ++y) {
    const int row = bottomUp ? scene.height - 1 - y : y;
    for (int x = 0; x < scene.width; ++x) {
      const std::uint8_t* p = &bgr[(static_cast<std::size_t>(row) * scene.width + x) * 3];
      const double luma = 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
      sum += std::abs(luma - scene.Y()[static_cast<std::size_t>(y) * scene.width + x]);
    }
  }
  return sum / (static_cast<double>(scene.width) * scene.height);
}

TEST_F(CaptureStreamTest, RunDeliversTheSceneAsRgb24BottomRowFirst) {
  constexpr std::uint32_t kVgaBytes = 640 * 480 * 3;
  ASSERT_EQ(Open(RGB24_VGA()), STATUS_SUCCESS);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(stream->Pio);
  EXPECT_EQ(stream->StreamHeaderMediaSpecific, sizeof(ks::KsFrameInfo));

  KernelMasterClock master;
  StreamRequestBlock indicate;
  indicate.Command = SrbCommand::IndicateMasterClock;
  indicate.Clock = &master;
  ASSERT_EQ(camera->adapter.Control(stream, indicate), STATUS_SUCCESS);

  // A read of a stopped stream completes at once without data.
  {
    auto stopped = Submit(kVgaBytes);
    ASSERT_TRUE(stopped->Completed());
    EXPECT_EQ(stopped->Status(), STATUS_SUCCESS);
    EXPECT_EQ(stopped->Used(), 0u);
  }
  ASSERT_EQ(SetState(KsState::Pause), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);

  std::vector<std::unique_ptr<ReadRequest>> reads;
  for (int i = 0; i < 4; ++i) reads.push_back(Submit(kVgaBytes));
  AdvanceUntilDone(reads, Seconds(2));
  const sim::zentra3::YuvPicture scene = source.Scene().Render(0);
  std::int64_t previousTime = -1;
  for (const auto& read : reads) {
    ASSERT_TRUE(read->Completed());
    EXPECT_EQ(read->Status(), STATUS_SUCCESS);
    EXPECT_EQ(read->Used(), kVgaBytes);
    EXPECT_EQ(read->srb->ActualBytesTransferred, kVgaBytes);
    // With a master clock every frame carries a valid, rising time.
    EXPECT_NE(read->header.OptionsFlags & ks::KSSTREAM_HEADER_OPTIONSF_TIMEVALID, 0u);
    EXPECT_GT(read->header.PresentationTime.Time, previousTime);
    previousTime = read->header.PresentationTime.Time;
    // The picture is the scene with its bottom row first: far closer to the scene flipped than
    // as it stands (the ticks stand above the ruler's base line).
    const double flipped = LumaDifference(read->data, scene, true);
    const double upright = LumaDifference(read->data, scene, false);
    EXPECT_LT(flipped, 10.0);
    EXPECT_LT(flipped * 2, upright);
    // The light's warm tint: red above blue over the picture, so blue comes first in a pixel.
    std::int64_t redMinusBlue = 0;
    for (std::size_t at = 0; at < read->data.size(); at += 3) redMinusBlue += read->data[at + 2] - read->data[at];
    EXPECT_GT(redMinusBlue / static_cast<std::int64_t>(640 * 480), 4);
  }

  // The frame count of camera control 1298 follows the frames the road processed.
  EXPECT_GE(FrameCount(), 4);

  // Stop: a read queued afterwards completes at once without data; nothing stays outstanding.
  ASSERT_EQ(SetState(KsState::Stop), STATUS_SUCCESS);
  auto afterStop = Submit(kVgaBytes);
  ASSERT_TRUE(afterStop->Completed());
  EXPECT_EQ(afterStop->Used(), 0u);
  EXPECT_EQ(camera->adapter.OutstandingData(), 0u);

  registry.changes.clear();
  ASSERT_EQ(Close(), STATUS_SUCCESS);
  EXPECT_EQ(registry.changes.back(), (SettingChange{SettingsKey::Capture, 0, u"TWAINRunning", 0u}));
  EXPECT_EQ(camera->usb.With([](sim::zentra3::Camera& c) { return c.VideoAlternateSetting(); }), 0);
  EXPECT_FALSE(camera->Camera().StreamOpen());

  // The count starts again with the next capture.
  ASSERT_EQ(Open(RGB24_VGA()), STATUS_SUCCESS);
  EXPECT_EQ(FrameCount(), 0);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
}

// Mean absolute luma difference between a delivered picture of any size and the scene of the
// sensor window, each output pixel against the window pixel it stems from.
double ScaledLumaDifference(const std::vector<std::uint8_t>& bgr, int width, int height,
                            const sim::zentra3::YuvPicture& scene) {
  double sum = 0;
  for (int row = 0; row < height; ++row) {
    const int sceneRow = scene.height - 1 - row * scene.height / height;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &bgr[(static_cast<std::size_t>(row) * width + x) * 3];
      const double luma = 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
      sum += std::abs(luma - scene.Y()[static_cast<std::size_t>(sceneRow) * scene.width + x * scene.width / width]);
    }
  }
  return sum / (static_cast<double>(width) * height);
}

TEST_F(CaptureStreamTest, EveryOfferedFormatOfBothListsDeliversTheScene) {
  struct List {
    std::uint16_t product;
    const FormatList& formats;
  };
  for (const List& list : {List{0x0301, VgaFormatList()}, List{0x0303, QvgaFormatList()}}) {
    if (list.product != 0x0301) {
      camera.reset();
      camera = Plug(list.product);
      ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
      source.Attach(camera->usb);
      smallWindowOnly = true;
    }
    ASSERT_EQ(camera->Camera().OfferedFormats(), list.formats);
    for (const ks::KsDataRangeVideo* format : list.formats) {
      const ks::KsBitmapInfoHeader& bmi = format->VideoInfoHeader.bmiHeader;
      SCOPED_TRACE(std::to_string(list.product) + ": " + std::to_string(bmi.biWidth) + " x " + std::to_string(bmi.biHeight));
      ASSERT_EQ(Open(*format), STATUS_SUCCESS);
      ASSERT_EQ(SetState(KsState::Pause), STATUS_SUCCESS);
      ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
      std::vector<std::unique_ptr<ReadRequest>> reads;
      reads.push_back(Submit(bmi.biSizeImage));
      reads.push_back(Submit(bmi.biSizeImage));
      AdvanceUntilDone(reads, Seconds(2));
      ReadRequest& read = *reads.back();
      ASSERT_TRUE(read.Completed());
      EXPECT_EQ(read.Used(), bmi.biSizeImage);
      const double difference = ScaledLumaDifference(read.data, bmi.biWidth, bmi.biHeight, source.Scene().Render(0));
      EXPECT_LT(difference, 10.0);
      ASSERT_EQ(SetState(KsState::Stop), STATUS_SUCCESS);
      ASSERT_EQ(Close(), STATUS_SUCCESS);
    }
  }
}

// Reads still waiting when the stream is closed complete cancelled, and a cancelled read ends
// at once.
TEST_F(CaptureStreamTest, CancelAndCloseEndWaitingReads) {
  ASSERT_EQ(Open(RGB24_QVGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  std::vector<std::unique_ptr<ReadRequest>> reads;
  for (int i = 0; i < 3; ++i) reads.push_back(Submit(320 * 240 * 3));
  camera->adapter.Cancel(*reads[2]->srb);
  EXPECT_EQ(reads[2]->Status(), STATUS_CANCELLED);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
  for (const auto& read : reads) {
    ASSERT_TRUE(read->Completed());
    EXPECT_NE(read->Status(), STATUS_PENDING);
  }
  EXPECT_EQ(camera->adapter.OutstandingData(), 0u);
}

// A read the camera leaves unanswered past its stream-class time-out resets the pipe and has
// its time-out reloaded instead of failing; it completes with a picture once frames come again
// (a frame cut by the reset gives the last good picture).
TEST_F(CaptureStreamTest, AReadTimeOutResetsThePipeAndTheReadWaitsOn) {
  constexpr std::uint32_t kQvgaBytes = 320 * 240 * 3;
  ASSERT_EQ(Open(RGB24_QVGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  {
    std::vector<std::unique_ptr<ReadRequest>> first;
    first.push_back(Submit(kQvgaBytes));
    AdvanceUntilDone(first, Seconds(1));
    ASSERT_EQ(first[0]->Status(), STATUS_SUCCESS);
    ASSERT_EQ(first[0]->Used(), kQvgaBytes);
  }
  camera->usb.With([](sim::zentra3::Camera& chip) {
    chip.Video().SetFrameProvider({});  // the sensor goes quiet
    return 0;
  });
  auto read = Submit(kQvgaBytes, 2);
  const usbcamera::IsoChannel& channel = camera->Device()->stream->Channel();
  for (int i = 0; i < 300 && channel.ResetsDone() == 0; ++i) clock.Advance(Milliseconds(10));
  EXPECT_EQ(channel.ResetsDone(), 1);
  EXPECT_FALSE(read->Completed());
  EXPECT_EQ(read->srb->TimeoutOriginal, 2u);
  EXPECT_GT(read->srb->TimeoutCounter, 0u);

  source.Attach(camera->usb);
  std::vector<std::unique_ptr<ReadRequest>> reads;
  reads.push_back(std::move(read));
  AdvanceUntilDone(reads, Seconds(1));
  ASSERT_TRUE(reads[0]->Completed());
  EXPECT_EQ(reads[0]->Status(), STATUS_SUCCESS);
  EXPECT_EQ(reads[0]->Used(), kQvgaBytes);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
}

TEST_F(CaptureStreamTest, UnplugWhileStreamingEndsTheStreamCleanly) {
  constexpr std::uint32_t kVgaBytes = 640 * 480 * 3;
  ASSERT_EQ(Open(RGB24_VGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  std::vector<std::unique_ptr<ReadRequest>> first;
  first.push_back(Submit(kVgaBytes));
  AdvanceUntilDone(first, Seconds(1));
  ASSERT_EQ(first[0]->Status(), STATUS_SUCCESS);

  std::vector<std::unique_ptr<ReadRequest>> waiting;
  for (int i = 0; i < 3; ++i) waiting.push_back(Submit(kVgaBytes));
  camera->usb.Unplug();
  StreamRequestBlock removal;
  removal.Command = SrbCommand::SurpriseRemoval;
  NTSTATUS removed = STATUS_PENDING;
  WithClockRunning([&] { removed = camera->adapter.Call(removal); });
  ASSERT_EQ(removed, STATUS_SUCCESS);
  for (const auto& read : waiting) {
    ASSERT_TRUE(read->Completed());
    EXPECT_EQ(read->Status(), STATUS_CANCELLED);
  }
  EXPECT_EQ(camera->adapter.OutstandingData(), 0u);
  EXPECT_EQ(camera->usb.HeldTransfers(), 0u);

  // The host still closes its stream and uninitialises the device; neither waits on the camera.
  registry.changes.clear();
  ASSERT_EQ(Close(), STATUS_SUCCESS);
  EXPECT_EQ(registry.changes.back(), (SettingChange{SettingsKey::Capture, 0, u"TWAINRunning", 0u}));
  StreamRequestBlock uninitialize;
  uninitialize.Command = SrbCommand::UninitializeDevice;
  ASSERT_EQ(camera->adapter.Call(uninitialize), STATUS_SUCCESS);
  EXPECT_EQ(camera->Device(), nullptr);
}

// The host closes its stream after the device was uninitialised: the device lives until that
// close, which succeeds and gives the status values back.
TEST_F(CaptureStreamTest, ACloseAfterUninitialiseSucceedsAndResetsTheStatusValues) {
  ASSERT_EQ(Open(RGB24_QVGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  StreamRequestBlock uninitialize;
  uninitialize.Command = SrbCommand::UninitializeDevice;
  NTSTATUS status = STATUS_PENDING;
  WithClockRunning([&] { status = camera->adapter.Call(uninitialize); });
  ASSERT_EQ(status, STATUS_SUCCESS);
  ASSERT_NE(camera->Device(), nullptr);
  registry.changes.clear();
  ASSERT_EQ(Close(), STATUS_SUCCESS);
  const std::vector<SettingChange> written{{SettingsKey::Capture, 0, u"SnapShotStatus", 0u},
                                           {SettingsKey::Capture, 0, u"ImgEffDlgStatus", 0u},
                                           {SettingsKey::Capture, 0, u"TWAINRunning", 0u}};
  EXPECT_EQ(registry.changes, written);
  EXPECT_EQ(camera->Device(), nullptr);
}

// Unplugged while streaming, without a surprise removal: the pipe reset finds the camera gone
// and the monitors learn it from DeviceReady.
TEST_F(CaptureStreamTest, UnplugWhileStreamingWritesDeviceReadyZero) {
  ASSERT_EQ(Open(RGB24_QVGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  registry.Preset(SettingsKey::Capture, 0, u"DeviceReady", 1u);
  camera->usb.Unplug();
  // The value is written by the reset's work item: read it through the registry, whose store
  // is locked, not through the change log, which the work item is appending to meanwhile.
  const auto deviceReady = [] {
    return ReadRegistryDword(SettingsKeyPath(SettingsKey::Capture, 0), u"DeviceReady");
  };
  for (int i = 0; i < 100 && deviceReady() != 0u; ++i) clock.Advance(Milliseconds(10));
  EXPECT_EQ(deviceReady(), 0u);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
}

// D0 -> D3 -> D0 while streaming: the pipe stops with the power-down and frames come again
// within a second of the power-up, without a read time-out.
TEST_F(CaptureStreamTest, FramesComeAgainAfterAPowerCycle) {
  constexpr std::uint32_t kQvgaBytes = 320 * 240 * 3;
  ASSERT_EQ(Open(RGB24_QVGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  auto power = [&](DevicePowerState state) {
    StreamRequestBlock srb;
    srb.Command = SrbCommand::ChangePowerState;
    srb.Power = state;
    NTSTATUS status = STATUS_PENDING;
    WithClockRunning([&] { status = camera->adapter.Call(srb); });
    return status;
  };
  ASSERT_EQ(power(DevicePowerState::D3), STATUS_SUCCESS);
  EXPECT_EQ(camera->usb.HeldTransfers(), 0u);
  EXPECT_EQ(camera->Latched(0x21), 0);
  // A reset while powered down does not switch streaming on.
  camera->Device()->stream->Channel().RequestReset();
  clock.Advance(Milliseconds(100));
  EXPECT_EQ(camera->Latched(0x21), 0);
  EXPECT_EQ(camera->usb.HeldTransfers(), 0u);

  std::vector<std::unique_ptr<ReadRequest>> reads;
  reads.push_back(Submit(kQvgaBytes));
  ASSERT_EQ(power(DevicePowerState::D0), STATUS_SUCCESS);
  AdvanceUntilDone(reads, Seconds(1));
  ASSERT_TRUE(reads[0]->Completed());
  EXPECT_EQ(reads[0]->Status(), STATUS_SUCCESS);
  EXPECT_EQ(reads[0]->Used(), kQvgaBytes);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
}

// The driver's own camera parts: the picture controls reach the chip and the frame road.
class ColourStreamTest : public CaptureStreamTest {
 protected:
  ColourStreamTest() : CaptureStreamTest(&MakeCameraParts) {}

  // Mean blue, green and red of a delivered VGA picture, and the largest spread between a
  // pixel's channels.
  struct Means {
    double blue = 0, green = 0, red = 0;
    int spread = 0;
  };
  Means NextPicture() {
    std::vector<std::unique_ptr<ReadRequest>> reads;
    reads.push_back(Submit(kVgaBytes));
    AdvanceUntilDone(reads, Seconds(2));
    EXPECT_TRUE(reads[0]->Completed());
    EXPECT_EQ(reads[0]->Used(), kVgaBytes);
    Means m;
    const std::vector<std::uint8_t>& bgr = reads[0]->data;
    for (std::size_t at = 0; at + 2 < bgr.size(); at += 3) {
      m.blue += bgr[at], m.green += bgr[at + 1], m.red += bgr[at + 2];
      m.spread = std::max({m.spread, std::abs(bgr[at] - bgr[at + 1]), std::abs(bgr[at + 1] - bgr[at + 2])});
    }
    const double pixels = 640.0 * 480.0;
    m.blue /= pixels, m.green /= pixels, m.red /= pixels;
    return m;
  }
  NTSTATUS Control(std::uint32_t id, std::int32_t value, std::uint32_t flags) {
    NTSTATUS status = STATUS_PENDING;
    WithClockRunning([&] {
      kernel::WaitGuard hold(camera->Camera().Controls().Lock());
      status = camera->Camera().Controls().SetCameraControl(id, value, flags);
    });
    return status;
  }
  static constexpr std::uint32_t kVgaBytes = 640 * 480 * 3;
};

TEST_F(ColourStreamTest, GammaWhiteBalanceAndMonochromeActOnTheDeliveredPicture) {
  // The driver's first-start controls; an unset saturation would be 0, a grey picture.
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Gamma, 20u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Saturation, 50u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Hue, 50u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Contrast, 38u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Brightness, 13u);
  ASSERT_EQ(Open(RGB24_VGA()), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Pause), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);

  // The capture start uploaded the curves of the stored gamma (no gamma file: each level takes
  // the step of its own brightness); the chip's memory holds them at the even levels.
  const int code = camera->Camera().SensorCode();
  const int boost = code == 10 || code == 13 || code == 21 ? 2 : code == 17 ? 1 : 0;
  const colour::ToneCurve curve = colour::CalculateCBG(50, 50, 20 + boost);
  const colour::GammaIndexTables ramp;
  const auto memory = camera->usb.With([](sim::zentra3::Camera& c) { return c.BridgeChip().Colour(); });
  ASSERT_TRUE(memory.curves[0] && memory.curves[1] && memory.curves[2]);
  for (int entry = 0; entry < 512; ++entry) {
    ASSERT_EQ((*memory.curves[1])[entry], curve[ramp.Gamma_G[2 * entry]]) << entry;
  }

  const Means before = NextPicture();
  // 2,000 K: red offset +90, blue -90 kept at -63; the chip's gains warm the scene.
  ASSERT_EQ(Control(kCamWhiteBalance, 2000, kFlagManual), STATUS_SUCCESS);
  EXPECT_EQ(camera->Latched(0xB3), 64 + 90);
  EXPECT_EQ(camera->Latched(0xB5), 64 - 63);
  NextPicture();  // a frame coded before the change may still be on its way
  const Means warm = NextPicture();
  EXPECT_GT(warm.red - warm.blue, before.red - before.blue + 30);

  // Monochrome: the road's conversion gives every pixel equal channels.
  EXPECT_GT(warm.spread, 0);
  ASSERT_EQ(Control(kCamCmdChannel, 1, kCamCmdMonochrome), STATUS_SUCCESS);
  const Means grey = NextPicture();
  EXPECT_EQ(grey.spread, 0);
  ASSERT_EQ(SetState(KsState::Stop), STATUS_SUCCESS);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
}

TEST_F(ColourStreamTest, AnEffectAndAPhotoFrameShowInTheDeliveredPicture) {
  // Photo frame 4, opaque blue over the left half of the picture, in the working folder.
  const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                     ("capture-overlays-" + std::to_string(std::random_device{}()));
  kernel::ScopedDosDevicesRoot dos(root);
  std::filesystem::create_directories(root / "D" / "Resource");
  std::vector<std::uint8_t> frame(640 * 480 * 4, 0);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 320; ++x) frame[(y * 640 + x) * 4] = 250, frame[(y * 640 + x) * 4 + 3] = 1;
  }
  std::ofstream(root / "D" / "Resource" / "frame4.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  registry.Preset(SettingsKey::Capture, 0, value::WorkingFolder, std::u16string(u"D:\\"));

  ASSERT_EQ(Open(RGB24_SVGA()), STATUS_SUCCESS);
  ASSERT_EQ(Control(kCamCmdChannel, 8, kCamCmdEffect), STATUS_SUCCESS);  // green: (0, B, 0)
  ASSERT_EQ(Control(kCamCmdChannel, 4, kCamCmdPhotoFrame), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Pause), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  std::vector<std::unique_ptr<ReadRequest>> reads;
  reads.push_back(Submit(800 * 600 * 3));
  AdvanceUntilDone(reads, Seconds(2));
  ASSERT_EQ(reads[0]->Used(), 800u * 600 * 3);
  // Enlarged to 800 x 600: the frame's edge at window column 320 lies near output column 400.
  const std::vector<std::uint8_t>& p = reads[0]->data;
  std::int64_t green = 0;
  for (int row = 0; row < 600; ++row) {
    for (int x : {0, 200, 390}) {
      const std::uint8_t* px = &p[(static_cast<std::size_t>(row) * 800 + x) * 3];
      ASSERT_EQ(px[0], 200) << x << " " << row;  // 80 % of the frame's blue over no blue
      ASSERT_EQ(px[2], 0) << x << " " << row;
    }
    for (int x : {410, 600, 799}) {
      const std::uint8_t* px = &p[(static_cast<std::size_t>(row) * 800 + x) * 3];
      ASSERT_EQ(px[0], 0) << x << " " << row;
      ASSERT_EQ(px[2], 0) << x << " " << row;
      green += px[1];
    }
  }
  EXPECT_GT(green / (600 * 3), 20);  // the scene's blue, shown as green
  ASSERT_EQ(SetState(KsState::Stop), STATUS_SUCCESS);
  ASSERT_EQ(Close(), STATUS_SUCCESS);
  std::filesystem::remove_all(root);
}

// The correlation of the luma of a delivered picture of the window's size with the scene's, the
// picture's rows taken bottom first or top first, its columns mirrored or not and moved right
// by `shift`.
double LumaCorrelation(const std::vector<std::uint8_t>& bgr, const sim::zentra3::YuvPicture& scene, bool bottomUp,
                       bool mirrored, int shift = 0) {
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  const double n = static_cast<double>(scene.width) * scene.height;
  for (int y = 0; y < scene.height; ++y) {
    const int row = bottomUp ? scene.height - 1 - y : y;
    for (int x = 0; x < scene.width; ++x) {
      const int column = std::min(mirrored ? scene.width - 1 - x : x + shift, scene.width - 1);
      const std::uint8_t* p = &bgr[(static_cast<std::size_t>(row) * scene.width + column) * 3];
      const double a = 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
      const double b = scene.Y()[static_cast<std::size_t>(y) * scene.width + x];
      sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b;
    }
  }
  const double cov = sxy / n - sx / n * sy / n;
  const double va = sxx / n - sx / n * sx / n, vb = syy / n - sy / n * sy / n;
  return va <= 0 || vb <= 0 ? 0 : cov / std::sqrt(va * vb);
}

// Mean luma of each block of a 32 x 24 grid over a picture, first row of blocks first, in the
// order the picture's rows and pixels are stored. Pictures larger than 640 x 480 are sampled on
// a grid of about that size.
constexpr int kBlocksAcross = 32, kBlocksDown = 24;
template <typename Luma>
std::vector<double> BlockLuma(int width, int height, Luma&& luma) {
  std::vector<double> sums(kBlocksAcross * kBlocksDown), counts(sums.size());
  const int stepX = std::max(1, width / 640), stepY = std::max(1, height / 480);
  for (int y = 0; y < height; y += stepY) {
    const int by = y * kBlocksDown / height;
    for (int x = 0; x < width; x += stepX) {
      const std::size_t block = static_cast<std::size_t>(by * kBlocksAcross + x * kBlocksAcross / width);
      sums[block] += luma(x, y);
      counts[block] += 1;
    }
  }
  for (std::size_t b = 0; b < sums.size(); ++b) sums[b] /= counts[b];
  return sums;
}

// The correlation of a delivered picture of any size with the scene of the sensor window, over
// the mean luma of blocks that cover the same part of the field in both: the scalers' own
// interpolation and the fine ticks they thin out weigh little there, while a picture that is
// cut, sheared or not the scene does not follow. The picture's rows are taken bottom first or
// top first, its columns mirrored or not.
double BlockCorrelation(const std::vector<double>& picture, const std::vector<double>& scene, bool bottomUp,
                        bool mirrored) {
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  const double n = static_cast<double>(scene.size());
  for (int by = 0; by < kBlocksDown; ++by) {
    for (int bx = 0; bx < kBlocksAcross; ++bx) {
      const int row = bottomUp ? kBlocksDown - 1 - by : by;
      const int column = mirrored ? kBlocksAcross - 1 - bx : bx;
      const double a = picture[static_cast<std::size_t>(row * kBlocksAcross + column)];
      const double b = scene[static_cast<std::size_t>(by * kBlocksAcross + bx)];
      sx += a, sy += b, sxx += a * a, syy += b * b, sxy += a * b;
    }
  }
  const double cov = sxy / n - sx / n * sy / n;
  const double va = sxx / n - sx / n * sx / n, vb = syy / n - sy / n * sy / n;
  return va <= 0 || vb <= 0 ? 0 : cov / std::sqrt(va * vb);
}

// The driver's first-start picture controls (an unset saturation would give a grey picture).
void PresetPictureControls(testing::RecordingRegistry& registry) {
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Gamma, 20u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Saturation, 50u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Hue, 50u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Contrast, 38u);
  registry.Preset(SettingsKey::CurrentSetting, 0, value::Brightness, 13u);
}

struct SensorStream {
  int code;
  bool monochrome;
};

std::ostream& operator<<(std::ostream& out, const SensorStream& s) {
  return out << "code " << s.code << (s.monochrome ? ", monochrome" : "");
}

// Cameras carrying different sensors, each found by the probe chain and set up by the driver's
// own parts, stream the scene at every size of both format lists: the full list with the
// sensor's SensorResolution 0, the 320 x 240 list with 2, on the same camera.
class SensorStreamTest : public CaptureStreamTest, public ::testing::WithParamInterface<SensorStream> {
 protected:
  SensorStreamTest() : CaptureStreamTest(&MakeCameraParts) {}
  void SetUp() override {}

  void PlugWithSensor(int code) {
    camera = Plug();
    camera->usb.With([code](sim::zentra3::Camera& c) {
      c.BridgeChip().Bus().SetSensor(sim::zentra3::SensorModelForCode(code));
      return 0;
    });
    ASSERT_EQ(camera->Start(), STATUS_SUCCESS);
    source.Attach(camera->usb);
  }
};

TEST_P(SensorStreamTest, EveryOfferedSizeOfBothListsDeliversTheScene) {
  const SensorStream& row = GetParam();
  PresetPictureControls(registry);
  PlugWithSensor(row.code);
  ASSERT_EQ(camera->Camera().SensorCode(), row.code);
  if (row.monochrome) {
    WithClockRunning([&] {
      kernel::WaitGuard hold(camera->Camera().Controls().Lock());
      ASSERT_EQ(camera->Camera().Controls().SetCameraControl(kCamCmdChannel, 1, kCamCmdMonochrome), STATUS_SUCCESS);
    });
  }
  struct List {
    std::uint32_t sensorResolution;
    const FormatList& formats;
  };
  bool first = true;
  for (const List& list : {List{0, VgaFormatList()}, List{2, QvgaFormatList()}}) {
    registry.Preset(SettingsKey::DefaultSetting, row.code, value::SensorResolution, list.sensorResolution);
    smallWindowOnly = list.sensorResolution == 2;
    ASSERT_EQ(camera->Camera().OfferedFormats(), list.formats);
    for (const ks::KsDataRangeVideo* format : list.formats) {
      const int width = format->VideoInfoHeader.bmiHeader.biWidth;
      const int height = format->VideoInfoHeader.bmiHeader.biHeight;
      SCOPED_TRACE(::testing::Message() << "SensorResolution " << list.sensorResolution << ": " << width << " x "
                                        << height);
      const std::size_t bytes = static_cast<std::size_t>(width) * height * 3;
      ASSERT_EQ(Open(*format), STATUS_SUCCESS);
      ASSERT_EQ(SetState(KsState::Pause), STATUS_SUCCESS);
      ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
      // The camera's first picture may have been coded before the first start-up's gamma curves
      // and gains reached the chip: the second is taken. Later starts program the same.
      std::vector<std::unique_ptr<ReadRequest>> reads;
      reads.push_back(Submit(bytes));
      if (first) reads.push_back(Submit(bytes));
      first = false;
      AdvanceUntilDone(reads, Seconds(2));
      ASSERT_TRUE(reads.back()->Completed());
      ASSERT_EQ(reads.back()->Used(), bytes);
      const std::vector<std::uint8_t>& picture = reads.back()->data;
      // The picture carries the scene: its luma follows the scene's, whichever way the
      // sensor's picture is turned.
      const sim::zentra3::YuvPicture scene = source.Scene().Render(0);
      ASSERT_EQ(scene.width, smallWindowOnly || width < 640 ? 320 : 640);
      // The scene at the picture's size, each pixel the window pixel it stems from.
      const std::vector<double> sceneBlocks = BlockLuma(width, height, [&](int x, int y) {
        return static_cast<double>(
            scene.Y()[static_cast<std::size_t>(y * scene.height / height) * scene.width + x * scene.width / width]);
      });
      const std::vector<double> pictureBlocks = BlockLuma(width, height, [&](int x, int y) {
        const std::uint8_t* p = &picture[(static_cast<std::size_t>(y) * width + x) * 3];
        return 0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2];
      });
      double best = -1, bestPixels = -1;
      for (const bool bottomUp : {true, false}) {
        for (const bool mirrored : {false, true}) {
          best = std::max(best, BlockCorrelation(pictureBlocks, sceneBlocks, bottomUp, mirrored));
          if (width != scene.width) continue;
          // Unscaled, the picture follows the scene pixel by pixel; code 1's 640 x 480 picture
          // moves one pixel to the right.
          bestPixels = std::max(bestPixels, LumaCorrelation(picture, scene, bottomUp, mirrored));
          bestPixels = std::max(bestPixels, LumaCorrelation(picture, scene, bottomUp, mirrored, 1));
        }
      }
      // The reductions keep or drop whole columns and rows, so the ruler's one-pixel ticks weigh
      // differently in the picture's blocks than in the scene's (0.75 to 0.95 here); a picture
      // of the wrong geometry, cut or not the scene, stays near 0.
      EXPECT_GT(best, 0.7);
      if (width == scene.width) {
        EXPECT_GT(bestPixels, 0.9);
      }
      // Monochrome gives every pixel equal channels; the colour picture has pixels that differ.
      bool grey = true;
      for (std::size_t at = 0; at < picture.size() && grey; at += 3) {
        grey = picture[at] == picture[at + 1] && picture[at + 1] == picture[at + 2];
      }
      EXPECT_EQ(grey, row.monochrome);
      ASSERT_EQ(SetState(KsState::Stop), STATUS_SUCCESS);
      ASSERT_EQ(Close(), STATUS_SUCCESS);
      stream = nullptr;
    }
  }
}

// One suite per sensor, so that the Windows build, which runs each suite as a program of its
// own, runs them side by side as the native build does.
std::string StreamName(const ::testing::TestParamInfo<SensorStream>& info) {
  return info.param.monochrome ? "Monochrome" : "Colour";
}
INSTANTIATE_TEST_SUITE_P(Code3, SensorStreamTest, ::testing::Values(SensorStream{3, false}), StreamName);
INSTANTIATE_TEST_SUITE_P(Code14, SensorStreamTest, ::testing::Values(SensorStream{14, true}), StreamName);
INSTANTIATE_TEST_SUITE_P(Code24, SensorStreamTest, ::testing::Values(SensorStream{24, false}), StreamName);
INSTANTIATE_TEST_SUITE_P(Code1, SensorStreamTest, ::testing::Values(SensorStream{1, true}), StreamName);

}  // namespace
}  // namespace zentrax
