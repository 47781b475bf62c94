// The video channel end to end on the simulated camera: the scene's frames travel as
// isochronous packets, are collected into reads and leave the frame road as RGB24 pictures.
#include "drivers/usbcamera/stream/iso_channel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "drivers/usbcamera/jpeg/jpeg_decoder.h"
#include "drivers/zentra3/road/colour_conversion.h"
#include "drivers/zentra3/testsupport/road_frames.h"
#include "kernel/clock.h"
#include "kernel/irql.h"
#include "sim/zentra3/frames/frame_source.h"
#include "sim/zentra3/frames/jpeg_encoder.h"
#include "sim/zentra3/usb_camera.h"

namespace usbcamera {
namespace {

using namespace kernel;
using namespace kernel::usb;
using Bytes = std::vector<std::uint8_t>;

constexpr sim::zentra3::CameraIdentity kIdentity{0x2E1A, 0x0301, false};
constexpr std::size_t kVgaBytes = 921'600;

// The simulated camera with two faults of the bus added: isochronous transfers that fail as a
// whole, and single packets lost from a given transfer. It also notes a transfer submitted into
// a buffer that another outstanding transfer still fills (a slot submitted twice).
class FaultyBus final : public UsbDevice {
 public:
  explicit FaultyBus(sim::zentra3::UsbCamera& camera) : camera_(camera) {}
  void Submit(const std::shared_ptr<Urb>& urb) override {
    if (urb->Type == EndpointType::Isochronous) {
      const int number = isoSubmitted_++;
      if (number == failTransfer_) {
        urb->Complete(UsbStatus::DataError, 0);
        return;
      }
      {
        std::lock_guard<std::mutex> guard(mutex_);
        if (!outstanding_.insert(urb->Buffer.data()).second) doubledSlot_ = true;
      }
      auto submitted = std::move(urb->Completion);
      urb->Completion = [this, submitted](Urb& done) {
        {
          std::lock_guard<std::mutex> guard(mutex_);
          outstanding_.erase(done.Buffer.data());
        }
        submitted(done);
      };
      if (number == lossTransfer_) {
        auto original = std::move(urb->Completion);
        const int lost = lostPacket_;
        urb->Completion = [original, lost](Urb& done) {
          done.Packets[lost].Status = UsbStatus::NotAccessed;
          done.Packets[lost].Length = 0;
          original(done);
        };
      }
    }
    camera_.Submit(urb);
  }
  void Cancel(Urb& urb) override { camera_.Cancel(urb); }
  void AbortEndpoint(std::uint8_t endpoint) override { camera_.AbortEndpoint(endpoint); }
  PortStatus GetPortStatus() override { return camera_.GetPortStatus(); }
  NTSTATUS EnablePort() override { return camera_.EnablePort(); }
  NTSTATUS ResetPort() override { return camera_.ResetPort(); }

  int failTransfer_ = -1;
  int lossTransfer_ = -1;
  int lostPacket_ = 0;
  std::atomic<int> isoSubmitted_{0};
  std::atomic<bool> doubledSlot_{false};

 private:
  sim::zentra3::UsbCamera& camera_;
  std::mutex mutex_;
  std::set<const std::uint8_t*> outstanding_;
};

// The camera layer's side: the frame road behind the two routines.
class RoadCallbacks final : public testing::RoadFrames {
 public:
  RoadCallbacks() { road.StartStream({}, 8); }
  void BeforePipeRestart() override { ++stops; }
  void AfterPipeRestart() override { ++starts; }
  void ReportDisconnected() override { disconnected = true; }

  std::atomic<int> stops{0}, starts{0};
  std::atomic<bool> disconnected{false};
};

struct Outcome {
  NTSTATUS status = STATUS_PENDING;
  std::size_t bytes = 0;
  Bytes picture;
};

class IsoChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ConfigureVideoPipe();
    camera_.With([](sim::zentra3::Camera& c) {
      c.BridgeChip().WriteRegister(0x21, 1);  // stream on
      return 0;
    });
  }
  void TearDown() override { channel_.Unprepare(); }

  void ConfigureVideoPipe() {
    std::vector<std::uint8_t> bytes(1024);
    auto get = MakeGetDescriptorUrb(kDescriptorConfiguration, 0, bytes);
    stack_.Submit(get);
    bytes.resize(get->TransferredLength);
    auto select = std::make_shared<Urb>();
    select->Function = UrbFunction::SelectConfiguration;
    select->Configuration = ParseConfigurationDescriptor(bytes);
    ASSERT_EQ(stack_.Submit(select), STATUS_SUCCESS);
    auto alt = std::make_shared<Urb>();
    alt->Function = UrbFunction::SelectInterface;
    alt->Interfaces.push_back({});
    alt->Interfaces[0].AlternateSetting = 6;
    ASSERT_EQ(stack_.Submit(alt), STATUS_SUCCESS);
    video_ = alt->Interfaces[0].Pipes[0];
  }

  void StartWithSceneFrames() {
    source_.Attach(camera_);
    ASSERT_EQ(channel_.Prepare(video_.Handle, video_.MaximumPacketSize, 614'400), STATUS_SUCCESS);
    ASSERT_EQ(channel_.Start(), STATUS_SUCCESS);
  }

  std::shared_ptr<Outcome> QueueRead() {
    auto outcome = std::make_shared<Outcome>();
    auto read = std::make_shared<StreamRead>();
    auto buffer = std::make_shared<Bytes>(kVgaBytes);
    read->frameBuffer = *buffer;
    read->complete = [this, outcome, buffer](NTSTATUS status, std::size_t bytes) {
      std::lock_guard<std::mutex> guard(mutex_);
      outcome->status = status;
      outcome->bytes = bytes;
      outcome->picture.assign(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(bytes));
    };
    channel_.QueueRead(read);
    return outcome;
  }

  Outcome Look(const std::shared_ptr<Outcome>& outcome) {
    std::lock_guard<std::mutex> guard(mutex_);
    return *outcome;
  }

  static Bytes Picture(const Bytes& frame) {
    usbcamera::jpeg::JpegDecoder decoder;
    decoder.SetFrameInformation(640, 480);
    decoder.LoadQuantisationSet(frame[4] & 0x0F);
    Bytes planes(decoder.OutputSize());
    EXPECT_EQ(decoder.DecodeFrame(std::span(frame).subspan(5), planes), usbcamera::jpeg::DecodeResult::kOk);
    Bytes rgb(kVgaBytes);
    zentra3::road::ConvertYuv422ToRgb24(planes.data(), 640, 480, zentra3::road::NeutralColourTables(),
                                        rgb.data());
    return rgb;
  }

  ManualClock clock_;
  ScopedClock scope_{clock_};
  sim::zentra3::UsbCamera camera_{kIdentity};
  FaultyBus bus_{camera_};
  UsbStack stack_{bus_};
  PipeInformation video_;
  sim::zentra3::FrameSource source_{640, 480};
  RoadCallbacks callbacks_;
  IsoChannel channel_{stack_, callbacks_};
  std::mutex mutex_;
};

TEST_F(IsoChannelTest, SceneFramesArriveAsRgbPicturesOfTheStreamSize) {
  StartWithSceneFrames();
  const auto first = QueueRead();
  const auto second = QueueRead();
  const auto third = QueueRead();
  clock_.Advance(Milliseconds(400));
  for (const auto& outcome : {first, second, third}) {
    const Outcome o = Look(outcome);
    EXPECT_EQ(o.status, STATUS_SUCCESS);
    EXPECT_EQ(o.bytes, kVgaBytes);
  }
  // Each picture is one of the scene's frames, decoded and turned bottom up.
  const Outcome o = Look(second);
  bool matches = false;
  for (int phase = 0; phase < sim::zentra3::FrameSource::kNoisePhases && !matches; ++phase) {
    const Bytes frame = sim::zentra3::EncodeCameraFrame(
        sim::zentra3::StageMicrometerScene(640, 480).Render(phase), sim::zentra3::FrameSource::kDefaultQuantIndex);
    matches = o.picture == Picture(frame);
  }
  EXPECT_TRUE(matches);
  EXPECT_GE(channel_.FramesCompleted(), 3u);
}

TEST_F(IsoChannelTest, AFrameWithALostPacketIsNotDelivered) {
  const Bytes broken = sim::zentra3::EncodeCameraFrame(
      sim::zentra3::StageMicrometerScene(640, 480).Render(0), 6);
  const Bytes good = sim::zentra3::EncodeCameraFrame(
      sim::zentra3::StageMicrometerScene(640, 480).Render(1), 6);
  camera_.With([&](sim::zentra3::Camera& c) {
    c.Video().QueueFrame(broken);  // starts with the first packet of the first transfer
    c.Video().QueueFrame(good);
    c.Video().QueueFrame(good);  // its start completes the read of the one before
    return 0;
  });
  bus_.lossTransfer_ = 0;
  bus_.lostPacket_ = 5;
  ASSERT_EQ(channel_.Prepare(video_.Handle, video_.MaximumPacketSize, 614'400), STATUS_SUCCESS);
  const auto first = QueueRead();  // stream not running yet: answered at once, no data
  EXPECT_EQ(Look(first).status, STATUS_SUCCESS);
  EXPECT_EQ(Look(first).bytes, 0u);
  ASSERT_EQ(channel_.Start(), STATUS_SUCCESS);
  const auto a = QueueRead();
  const auto b = QueueRead();
  const auto c = QueueRead();  // completes only when a fourth frame starts: stays pending
  clock_.Advance(Milliseconds(200));
  EXPECT_EQ(Look(a).status, STATUS_SUCCESS);
  EXPECT_EQ(Look(a).bytes, 0u);  // the broken frame: no picture yet to show instead
  EXPECT_EQ(Look(b).bytes, kVgaBytes);
  EXPECT_TRUE(Look(b).picture == Picture(good));
  EXPECT_EQ(Look(c).status, STATUS_PENDING);
  channel_.Stop();
  EXPECT_EQ(Look(c).status, STATUS_CANCELLED);
}

TEST_F(IsoChannelTest, ATransferErrorResetsThePipeAndStreamingGoesOn) {
  bus_.failTransfer_ = 2;
  StartWithSceneFrames();
  clock_.Advance(Milliseconds(300));
  EXPECT_EQ(channel_.ResetsDone(), 1);
  EXPECT_EQ(callbacks_.stops.load(), 1);
  EXPECT_EQ(callbacks_.starts.load(), 1);
  EXPECT_TRUE(channel_.Running());
  const auto read = QueueRead();
  clock_.Advance(Milliseconds(200));
  EXPECT_EQ(Look(read).status, STATUS_SUCCESS);
  EXPECT_EQ(Look(read).bytes, kVgaBytes);
}

TEST_F(IsoChannelTest, UnplugEndsTheStreamCleanly) {
  StartWithSceneFrames();
  const auto read = QueueRead();
  clock_.Advance(Milliseconds(20));
  camera_.Unplug();
  clock_.Advance(Milliseconds(100));
  EXPECT_EQ(Look(read).status, STATUS_CANCELLED);
  EXPECT_TRUE(channel_.Disconnected());
  EXPECT_TRUE(callbacks_.disconnected.load());
  EXPECT_FALSE(channel_.Running());
  const auto late = QueueRead();
  EXPECT_EQ(Look(late).status, STATUS_CANCELLED);
  EXPECT_EQ(camera_.HeldTransfers(), 0u);
}

TEST_F(IsoChannelTest, StopWaitsUntilEveryTransferHasEnded) {
  StartWithSceneFrames();
  const auto read = QueueRead();
  clock_.Advance(Milliseconds(5));
  EXPECT_GT(camera_.HeldTransfers(), 0u);
  channel_.Stop();
  EXPECT_EQ(camera_.HeldTransfers(), 0u);
  EXPECT_EQ(Look(read).status, STATUS_CANCELLED);
  const auto stopped = QueueRead();
  EXPECT_EQ(Look(stopped).status, STATUS_SUCCESS);
  EXPECT_EQ(Look(stopped).bytes, 0u);
  const int submitted = bus_.isoSubmitted_.load();
  clock_.Advance(Milliseconds(100));  // no resubmission after the stop
  EXPECT_EQ(bus_.isoSubmitted_.load(), submitted);
}

TEST_F(IsoChannelTest, PipeStoppedByRequestKeepsItsReadsUntilItRestarts) {
  StartWithSceneFrames();
  clock_.Advance(Milliseconds(5));
  const auto read = QueueRead();
  ASSERT_EQ(channel_.SetPipeState(true), STATUS_SUCCESS);
  EXPECT_EQ(camera_.HeldTransfers(), 0u);
  EXPECT_EQ(channel_.SetPipeState(true), STATUS_INVALID_PARAMETER);
  const auto queuedWhileStopped = QueueRead();
  const int submitted = bus_.isoSubmitted_.load();
  clock_.Advance(Milliseconds(200));
  EXPECT_EQ(bus_.isoSubmitted_.load(), submitted);
  EXPECT_EQ(Look(read).status, STATUS_PENDING);
  EXPECT_EQ(Look(queuedWhileStopped).status, STATUS_PENDING);

  ASSERT_EQ(channel_.SetPipeState(false), STATUS_SUCCESS);
  EXPECT_EQ(callbacks_.stops.load(), 1);
  EXPECT_EQ(callbacks_.starts.load(), 1);
  clock_.Advance(Milliseconds(300));
  EXPECT_EQ(Look(read).bytes, kVgaBytes);
  EXPECT_EQ(Look(queuedWhileStopped).bytes, kVgaBytes);
  EXPECT_EQ(channel_.SetPipeState(false), STATUS_INVALID_PARAMETER);
}

TEST_F(IsoChannelTest, PipeStateChangesFromDispatchLevelAreDeferred) {
  StartWithSceneFrames();
  {
    const Irql previous = RaiseIrql(DISPATCH_LEVEL);
    EXPECT_EQ(channel_.SetPipeState(true), STATUS_PENDING);
    LowerIrql(previous);
  }
  // The flag goes up before the work item has drained the transfers: wait for both.
  for (int i = 0; i < 100 && !(channel_.PipeStoppedByRequest() && camera_.HeldTransfers() == 0); ++i) {
    clock_.Settle();
  }
  EXPECT_TRUE(channel_.PipeStoppedByRequest());
  EXPECT_EQ(camera_.HeldTransfers(), 0u);
}

TEST_F(IsoChannelTest, AResetWhoseDrainTimesOutFailsTheStreamUntilTheTransfersAreBack) {
  StartWithSceneFrames();
  const auto pending = QueueRead();
  clock_.Advance(Milliseconds(5));
  camera_.HangIsochronous(true);  // transfers on the pipe never end, not even when aborted
  channel_.RequestReset();
  clock_.Advance(kDrainLimit + Seconds(1));
  EXPECT_TRUE(channel_.Failed());
  EXPECT_FALSE(channel_.Running());
  EXPECT_EQ(channel_.ResetsDone(), 0);
  // A capture program sees errors, not endless empty frames.
  EXPECT_EQ(Look(pending).status, STATUS_DEVICE_DATA_ERROR);
  const auto later = QueueRead();
  EXPECT_EQ(Look(later).status, STATUS_DEVICE_DATA_ERROR);
  EXPECT_EQ(channel_.Start(), STATUS_DEVICE_DATA_ERROR);
  EXPECT_FALSE(channel_.Running());

  // Reopened while a transfer still points into the buffers: still failed.
  channel_.Unprepare();
  EXPECT_EQ(channel_.Prepare(video_.Handle, video_.MaximumPacketSize, 614'400), STATUS_DEVICE_DATA_ERROR);
  camera_.HangIsochronous(false);  // the held transfers end
  clock_.Settle();
  ASSERT_EQ(channel_.Prepare(video_.Handle, video_.MaximumPacketSize, 614'400), STATUS_SUCCESS);
  EXPECT_FALSE(channel_.Failed());
  ASSERT_EQ(channel_.Start(), STATUS_SUCCESS);
  const auto again = QueueRead();
  clock_.Advance(Milliseconds(300));
  EXPECT_EQ(Look(again).status, STATUS_SUCCESS);
  EXPECT_EQ(Look(again).bytes, kVgaBytes);
}

// Completions run on the thread that moves the clock while stops and restarts run on this one,
// and each channel goes as soon as its stop returned: a completion that touched the channel after
// its transfer was counted out, or a resubmission that doubled a restarted slot, shows here
// (under the thread sanitizer as a race on freed memory).
TEST_F(IsoChannelTest, CompletionsRacingStopsAndRestartsNeitherOutliveTheChannelNorDoubleASlot) {
  // Slow packet handling keeps each completion running long enough for a stop to meet it.
  struct SlowPackets final : testing::RoadFrames {
    SlowPackets() { road.StartStream({}, 8); }
    PacketClass ProcessUsbPacket(std::span<const std::uint8_t> packet) override {
      std::this_thread::yield();
      return RoadFrames::ProcessUsbPacket(packet);
    }
  } slow;
  source_.Attach(camera_);
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    auto channel = std::make_unique<IsoChannel>(stack_, slow);
    ASSERT_EQ(channel->Prepare(video_.Handle, video_.MaximumPacketSize, 614'400), STATUS_SUCCESS);
    ASSERT_EQ(channel->Start(), STATUS_SUCCESS);
    std::atomic<bool> done{false};
    std::thread ticking([&] {
      while (!done) clock_.Advance(Milliseconds(1));
    });
    // Each stop comes while the transfers are being completed and resubmitted.
    const auto resubmitted = [&] {
      const int before = bus_.isoSubmitted_.load();
      while (bus_.isoSubmitted_.load() == before) std::this_thread::yield();
    };
    for (int i = 0; i < 4; ++i) {
      resubmitted();
      EXPECT_EQ(channel->SetPipeState(true), STATUS_SUCCESS);
      EXPECT_EQ(channel->SetPipeState(false), STATUS_SUCCESS);
    }
    resubmitted();
    channel->Stop();
    channel.reset();
    done = true;
    ticking.join();
    EXPECT_EQ(camera_.HeldTransfers(), 0u);
  }
  EXPECT_FALSE(bus_.doubledSlot_.load());
}

}  // namespace
}  // namespace usbcamera
