// The capture stream through stream request blocks, on a started camera framework and the
// simulated camera streaming its scene.
#include "drivers/usbcamera/stream/video_stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "drivers/usbcamera/testsupport/quiet_camera.h"
#include "drivers/usbcamera/testsupport/read_request.h"
#include "drivers/zentra3/testsupport/road_frames.h"
#include "kernel/clock.h"
#include "sim/zentra3/frames/frame_source.h"
#include "sim/zentra3/usb_camera.h"

namespace usbcamera {
namespace {

using namespace kernel;
using namespace kernel::stream;
using testing::ReadRequest;

// This is 640 x 480 pixels at 3 bytes each, matching the 24-bit format that VgaFormat builds.
constexpr std::uint32_t kVgaFrameBytes = 921'600;
// Frame times count 100 ns units, so this is just under 100 ms, or ten frames a second.
constexpr std::int64_t kFrameTime = 999'999;

// The fixture passes one object of this type to the stream twice, as the camera callbacks and as
// the frame callbacks. The overrides drive the simulated device and record the order in which the
// stream calls them.
class TestCamera final : public testing::QuietCamera, public testing::RoadFrames {
 public:
  // The scene starts before the alternate setting is selected, and the result of that selection
  // decides whether Open goes on. The raw length set here reaches the channel only after Open
  // rounds it up to whole packets.
  NTSTATUS AllocateBandwidth(std::span<const std::uint8_t>, std::uint32_t& rawFrameLength) override {
    log.push_back("AllocateBandwidth");
    rawFrameLength = 614'400;
    road.StartStream({}, 8);
    return device->SelectAlternateSetting(6);
  }
  NTSTATUS FreeBandwidth() override {
    log.push_back("FreeBandwidth");
    // Counting the releases lets the race test tell one release from two, which the final closed
    // state alone would not show.
    ++freed;
    road.StopStream();
    return device->SelectAlternateSetting(0);
  }
  // StartCapture and StopCapture send the same vendor request and differ only in the value, 1 here
  // and 0 there.
  NTSTATUS StartCapture() override {
    log.push_back("StartCapture");
    return device->VendorRequest(0x0E, 1, 0x21, {}, false);
  }
  NTSTATUS StopCapture() override {
    log.push_back("StopCapture");
    return device->VendorRequest(0x0E, 0, 0x21, {}, false);
  }

  // The device is constructed from this camera, so the pointer cannot be a constructor argument.
  // SetUp fills it in before the first call that could use it.
  UsbCameraDevice* device = nullptr;
  std::vector<std::string> log;
  std::atomic<int> freed{0};
};

// Builds the format block that Open copies. The frame time is the one field that varies, and it
// sets both the pacing of the channel and the step between picture numbers.
std::vector<std::uint8_t> VgaFormat(std::int64_t frameTime = kFrameTime) {
  ks::KsDataFormatVideoInfoHeader format{};
  format.DataFormat.FormatSize = sizeof format;
  format.DataFormat.SampleSize = kVgaFrameBytes;
  format.VideoInfoHeader.AvgTimePerFrame = frameTime;
  format.VideoInfoHeader.bmiHeader.biSize = 40;
  format.VideoInfoHeader.bmiHeader.biWidth = 640;
  format.VideoInfoHeader.bmiHeader.biHeight = 480;
  format.VideoInfoHeader.bmiHeader.biPlanes = 1;
  format.VideoInfoHeader.bmiHeader.biBitCount = 24;
  format.VideoInfoHeader.bmiHeader.biSizeImage = kVgaFrameBytes;
  std::vector<std::uint8_t> bytes(sizeof format);
  std::memcpy(bytes.data(), &format, sizeof format);
  return bytes;
}

// Each test begins with a started device and an open stream in the Stop state, so a test that
// opens again must close first.
class VideoStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before Start and Open, because the overrides dereference the pointer.
    camera_.device = &device_;
    ASSERT_EQ(device_.Start(&stack_), STATUS_SUCCESS);
    source_.Attach(usb_);
    ASSERT_EQ(stream_.Open(VgaFormat()), STATUS_SUCCESS);
  }

  // Sends one control request and returns the status it completed with. The callback writes to a
  // local variable, which works because ReceiveControlPacket completes the request before it
  // returns; a result of STATUS_PENDING would mean that no completion came.
  NTSTATUS Control(StreamRequestBlock& srb) {
    NTSTATUS status = STATUS_PENDING;
    srb.ClassCompletion = [&status](StreamRequestBlock& done) { status = done.Status; };
    stream_.ReceiveControlPacket(srb);
    return status;
  }
  // Reads a stream property's value through a get-stream-property request.
  template <typename Value>
  Value GetProperty(const ks::Guid& set, std::uint32_t id) {
    std::vector<std::uint8_t> data(sizeof(Value));
    PropertyRequest property{set, id, ks::KSPROPERTY_TYPE_GET, {}, data};
    StreamRequestBlock get;
    get.Command = SrbCommand::GetStreamProperty;
    get.Property = &property;
    EXPECT_EQ(Control(get), STATUS_SUCCESS);
    // The transferred count is checked as well, since a caller learns from it how much of the
    // buffer was filled.
    EXPECT_EQ(get.ActualBytesTransferred, sizeof(Value));
    Value value{};
    std::memcpy(&value, data.data(), sizeof value);
    return value;
  }
  NTSTATUS SetState(KsState state) {
    StreamRequestBlock srb;
    srb.Command = SrbCommand::SetStreamState;
    srb.State = state;
    return Control(srb);
  }

  // Declaration order matters here. The manual clock is installed before the simulated camera is
  // built, and stream_ comes last so that it is destroyed first: its destructor closes the stream
  // and still needs the camera, the device and the stack.
  ManualClock clock_;
  ScopedClock scope_{clock_};
  sim::zentra3::UsbCamera usb_{{0x2E1A, 0x0301, false}};
  usb::UsbStack stack_{usb_};
  TestCamera camera_;
  UsbCameraDevice device_{camera_};
  sim::zentra3::FrameSource source_{640, 480};
  KernelMasterClock masterClock_;
  VideoStream stream_{device_, stack_, camera_, camera_};
};

// Follows reads from a stopped stream, through a clocked run, to the dropped-frames property,
// which has to agree with the last frame delivered.
TEST_F(VideoStreamTest, RunningStreamDeliversTimeStampedRgbFrames) {
  ReadRequest early(kVgaFrameBytes);
  stream_.ReceiveDataPacket(*early.srb);  // stopped: at once, no data
  EXPECT_EQ(early.Status(), STATUS_SUCCESS);
  EXPECT_EQ(early.header.DataUsed, 0u);

  // Without a master clock the frames would still complete, but with a zero time and the
  // time-valid flag cleared.
  StreamRequestBlock clock;
  clock.Command = SrbCommand::IndicateMasterClock;
  clock.Clock = &masterClock_;
  EXPECT_EQ(Control(clock), STATUS_SUCCESS);
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  std::vector<std::unique_ptr<ReadRequest>> reads;
  for (int i = 0; i < 3; ++i) {
    reads.push_back(std::make_unique<ReadRequest>(kVgaFrameBytes));
    stream_.ReceiveDataPacket(*reads.back()->srb);
  }
  // Three frames at about 100 ms each need some 300 ms, so 400 ms leaves room for the stream to
  // get under way.
  clock_.Advance(Milliseconds(400));
  // Starting at -1 lets the first frame carry time 0 and still pass the strictly increasing check.
  std::int64_t previous = -1;
  for (auto& read : reads) {
    ASSERT_TRUE(read->Completed());
    EXPECT_EQ(read->Status(), STATUS_SUCCESS);
    EXPECT_EQ(read->header.DataUsed, kVgaFrameBytes);
    EXPECT_EQ(read->srb->ActualBytesTransferred, kVgaFrameBytes);
    EXPECT_TRUE(read->header.OptionsFlags & ks::KSSTREAM_HEADER_OPTIONSF_TIMEVALID);
    EXPECT_EQ(read->header.Duration, kFrameTime);
    EXPECT_GT(read->header.PresentationTime.Time, previous);
    previous = read->header.PresentationTime.Time;
    // Picture numbers come from the time stamp by integer division: a stamp of 2,500,000 gives
    // picture 2.
    EXPECT_EQ(read->header.FrameInfo.PictureNumber, read->header.PresentationTime.Time / kFrameTime);
  }

  const auto dropped =
      GetProperty<ks::KsDroppedFrames>(ks::PROPSETID_VIDCAP_DROPPEDFRAMES, KSPROPERTY_DROPPEDFRAMES_CURRENT);
  EXPECT_EQ(dropped.PictureNumber, reads.back()->header.FrameInfo.PictureNumber);
  EXPECT_EQ(dropped.AverageFrameSize, kVgaFrameBytes);
}

// The simulated sensor gives a frame every 50 ms. A format agreed at 15 frames a second gets 15
// a second, spaced by its interval on average; one agreed faster than the sensor gets every frame.
TEST_F(VideoStreamTest, ReadsCompleteAtTheAgreedRateWhenTheSensorRunsFaster) {
  const struct {
    std::int64_t frameTime;
    // The rate is the lower of the agreed one and the sensor's: 10,000,000 / 666,667 is 15 and
    // 10,000,000 / 999,999 is 10, but 333,333 asks for 30 and gets the sensor's 20.
    int perSecond;
  } cases[] = {{666'667, 15}, {999'999, 10}, {333'333, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frameTime);
    // Open refuses a stream that is already open, and the new frame time takes effect only through
    // Open.
    stream_.Close();
    ASSERT_EQ(stream_.Open(VgaFormat(c.frameTime)), STATUS_SUCCESS);
    ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
    std::vector<std::unique_ptr<ReadRequest>> reads;
    // At most 20 frames a second over 3.5 seconds makes 70, so the queue does not run dry and
    // limit the measured rate.
    for (int i = 0; i < 70; ++i) {
      reads.push_back(std::make_unique<ReadRequest>(kVgaFrameBytes));
      stream_.ReceiveDataPacket(*reads.back()->srb);
    }
    const auto completed = [&] {
      int count = 0;
      // Only full frames count; a read that ended empty or cancelled adds nothing.
      for (auto& read : reads) count += read->Completed() && read->Used() == kVgaFrameBytes;
      return count;
    };
    clock_.Advance(Milliseconds(500));  // the stream under way
    const int before = completed();
    ASSERT_GT(before, 0);
    const TimePoint start = clock_.Now();
    clock_.Advance(Seconds(3));
    const double seconds = std::chrono::duration<double>(clock_.Now() - start).count();
    // At 15 a second, three seconds should give 45 frames. The margin covers a frame falling just
    // inside or outside either end of the window.
    EXPECT_NEAR(completed() - before, c.perSecond * seconds, 1.5);
    // The stop comes while the request blocks still exist, because reads left in the queue refer
    // to them.
    ASSERT_EQ(SetState(KsState::Stop), STATUS_SUCCESS);
  }
}

// Checks the states a stream reports, the framing it asks for and its answer to a command it does
// not handle.
TEST_F(VideoStreamTest, StreamStatesAndAllocatorFraming) {
  StreamRequestBlock state;
  state.Command = SrbCommand::GetStreamState;
  EXPECT_EQ(Control(state), STATUS_SUCCESS);
  EXPECT_EQ(state.State, KsState::Stop);
  ASSERT_EQ(SetState(KsState::Pause), STATUS_SUCCESS);
  // A paused stream fills in its state but answers with this status instead of success.
  EXPECT_EQ(Control(state), STATUS_NO_DATA_DETECTED);
  const auto framing =
      GetProperty<ks::KsAllocatorFraming>(ks::KSPROPSETID_Connection, KSPROPERTY_CONNECTION_ALLOCATORFRAMING);
  EXPECT_EQ(framing.OptionsFlags, 0x80000003u);
  EXPECT_EQ(framing.Frames, 5u);
  EXPECT_EQ(framing.FrameSize, kVgaFrameBytes);
  StreamRequestBlock other;
  other.Command = SrbCommand::GetDataFormat;
  EXPECT_EQ(Control(other), STATUS_NOT_IMPLEMENTED);
}

// Both buffers are one byte short, the nearest size that must be refused.
TEST_F(VideoStreamTest, StreamPropertiesRefuseABufferTooSmallForTheirValue) {
  struct Case {
    ks::Guid set;
    std::uint32_t id;
    std::size_t size;
  };
  const Case cases[] = {
      {ks::KSPROPSETID_Connection, KSPROPERTY_CONNECTION_ALLOCATORFRAMING, sizeof(ks::KsAllocatorFraming)},
      {ks::PROPSETID_VIDCAP_DROPPEDFRAMES, KSPROPERTY_DROPPEDFRAMES_CURRENT, sizeof(ks::KsDroppedFrames)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<std::uint8_t> data(c.size - 1, 0xAA);
    PropertyRequest property{c.set, c.id, ks::KSPROPERTY_TYPE_GET, {}, data};
    StreamRequestBlock get;
    get.Command = SrbCommand::GetStreamProperty;
    get.Property = &property;
    EXPECT_EQ(Control(get), STATUS_BUFFER_TOO_SMALL);
    EXPECT_EQ(get.ActualBytesTransferred, 0u);
    // The 0xAA fill shows that a refused request writes nothing, not even the part that would have
    // fitted.
    EXPECT_EQ(data, std::vector<std::uint8_t>(c.size - 1, 0xAA));
  }
}

// Covers three ways a read ends without a frame: refused before it is queued, cancelled on its
// own, or ended by Close.
TEST_F(VideoStreamTest, ShortBuffersAreRefusedAndCancelledOrClosedReadsEnd) {
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  ReadRequest small(kVgaFrameBytes - 1);
  stream_.ReceiveDataPacket(*small.srb);
  EXPECT_EQ(small.Status(), STATUS_INSUFFICIENT_RESOURCES);
  ReadRequest cancelled(kVgaFrameBytes), open(kVgaFrameBytes);
  stream_.ReceiveDataPacket(*cancelled.srb);
  stream_.ReceiveDataPacket(*open.srb);
  stream_.CancelPacket(*cancelled.srb);
  EXPECT_EQ(cancelled.Status(), STATUS_CANCELLED);
  // Cancelling one read must leave its neighbour in the queue.
  EXPECT_FALSE(open.Completed());
  // Drops the entries logged by Open, so the later comparison sees the calls made by Close alone.
  camera_.log.clear();
  stream_.Close();
  EXPECT_EQ(open.Status(), STATUS_CANCELLED);
  EXPECT_EQ(camera_.log, (std::vector<std::string>{"StopCapture", "FreeBandwidth"}));
  EXPECT_EQ(usb_.HeldTransfers(), 0u);
}

// The time-out must not complete the read: the same request stays queued through the pipe reset
// and then receives a frame.
TEST_F(VideoStreamTest, ATimedOutReadResetsThePipeAndWaitsOn) {
  ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
  ReadRequest read(kVgaFrameBytes);
  read.srb->TimeoutOriginal = 10;
  read.srb->TimeoutCounter = 0;
  stream_.ReceiveDataPacket(*read.srb);
  stream_.RequestTimedOut(*read.srb);
  // The counter goes from 0 back to the original 10, which gives the request a fresh period.
  EXPECT_EQ(read.srb->TimeoutCounter, 10u);
  // The reset is not expected to be finished when RequestTimedOut returns, so time moves in 1 ms
  // steps, up to 100 ms, until it is done.
  for (int i = 0; i < 100 && stream_.Channel().ResetsDone() == 0; ++i) clock_.Advance(Milliseconds(1));
  EXPECT_EQ(stream_.Channel().ResetsDone(), 1);
  clock_.Advance(Milliseconds(300));
  EXPECT_EQ(read.Status(), STATUS_SUCCESS);
  EXPECT_EQ(read.header.DataUsed, kVgaFrameBytes);
}

// Whichever thread takes the control mutex first, the stream must end closed and stopped, with one
// release of the bandwidth.
TEST_F(VideoStreamTest, RacingClosesAndACloseAgainstRunReleaseTheBandwidthOnce) {
  struct Race {
    const char* name;
    bool runAgainstClose;
  };
  const Race races[] = {{"two closes", false}, {"close against run", true}};
  for (const Race& race : races) {
    SCOPED_TRACE(race.name);
    for (int round = 0; round < 10; ++round) {
      SCOPED_TRACE(round);
      // The first round uses the stream opened by SetUp; later rounds find it closed by the round
      // before.
      if (!stream_.IsOpen()) ASSERT_EQ(stream_.Open(VgaFormat()), STATUS_SUCCESS);
      if (!race.runAgainstClose) ASSERT_EQ(SetState(KsState::Run), STATUS_SUCCESS);
      ReadRequest read(kVgaFrameBytes);
      // In the race of two closes this read is queued on a running stream. In the other race the
      // stream is still stopped, so the read completes at once with no data.
      stream_.ReceiveDataPacket(*read.srb);
      camera_.freed = 0;
      NTSTATUS ran = STATUS_PENDING;
      // Both threads spin on this flag, so that they reach the stream as close together as
      // possible.
      std::atomic<bool> go{false};
      std::thread first([&] {
        while (!go) std::this_thread::yield();
        stream_.Close();
      });
      std::thread second([&] {
        while (!go) std::this_thread::yield();
        if (race.runAgainstClose) {
          ran = SetState(KsState::Run);
        } else {
          stream_.Close();
        }
      });
      go = true;
      first.join();
      second.join();
      EXPECT_EQ(camera_.freed.load(), 1);
      EXPECT_FALSE(stream_.IsOpen());
      // A run that loses the race fails to start the channel, and SetState then leaves the
      // recorded state at Stop.
      EXPECT_EQ(stream_.State(), KsState::Stop);
      EXPECT_FALSE(stream_.Channel().Running());
      EXPECT_EQ(usb_.HeldTransfers(), 0u);
      // A run that came after the close finds no channel to start.
      if (race.runAgainstClose) EXPECT_TRUE(ran == STATUS_SUCCESS || ran == STATUS_INVALID_PARAMETER) << ran;
      // The read queued on the running stream ends with the close that did the work.
      if (!race.runAgainstClose) EXPECT_EQ(read.Status(), STATUS_CANCELLED);
    }
  }
}

}  // namespace
}  // namespace usbcamera
