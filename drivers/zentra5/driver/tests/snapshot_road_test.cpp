// The shipped Zentra5 driver with its picture layer on the simulated camera, in real time as the
// device host runs it: the host keeps its reads going while the monitor's snapshot requests
// come in at every size its menu offers, and streams stop and open at another size while a
// snapshot is in flight. Each snapshot is a whole Image.DAT of its size; every read comes back,
// and none after its stream has closed.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "drivers/usbcamera/testsupport/read_request.h"
#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra5/camera/stream_formats.h"
#include "drivers/zentra5/control/zentra5_contract.h"
#include "drivers/zentra5/driver/picture_layer.h"
#include "drivers/zentra5/driver/zentra5_driver.h"
#include "kernel/file.h"
#include "kernel/registry.h"
#include "sim/zentra5/usb_camera.h"

namespace zentra5 {
namespace {

using namespace kernel;
using namespace kernel::stream;
using usbcamera::testing::FormatOf;
using usbcamera::testing::ReadRequest;
using Clock = std::chrono::steady_clock;

// The snapshot sizes the monitor's menu offers for a stream of the 640 window.
struct MenuSize {
  std::int32_t width, height;
};
constexpr MenuSize kMenuSizes[] = {{640, 480},   {800, 600},   {1280, 960}, {1280, 1024},
                                   {1600, 1200}, {2560, 1920}, {3200, 2400}};

const ks::KsDataRangeVideo& FormatOfSize(std::int32_t width, std::int32_t height) {
  for (const ks::KsDataRangeVideo* range : OfferedFormats()) {
    if (range->VideoInfoHeader.bmiHeader.biWidth == width && range->VideoInfoHeader.bmiHeader.biHeight == height) {
      return *range;
    }
  }
  ADD_FAILURE() << "no format " << width << " x " << height;
  return *OfferedFormats()[0];
}

// The driver as DeviceHost loads it, on the default (real) clock, with its working folder in a
// folder of the test's own.
class HostedZentra5 {
 public:
  HostedZentra5() {
    std::filesystem::create_directories(resource_);
    WriteRegistryString(KeyPath(Key::Capture), value::WorkingFolder, u"D:\\work");
    driver_.DriverEntry(object_);
    adapter_ = std::make_unique<Adapter>(object_, &stack_);
  }
  ~HostedZentra5() {
    if (Zentra5Driver::DeviceOf(adapter_->DeviceExtension())) {
      StreamRequestBlock srb;
      srb.Command = SrbCommand::UninitializeDevice;
      adapter_->Call(srb);
    }
    adapter_.reset();
    std::filesystem::remove_all(root_);
  }

  NTSTATUS Start() { return adapter_->Start(); }
  Adapter& Host() { return *adapter_; }
  Zentra5Device& Device() { return *Zentra5Driver::DeviceOf(adapter_->DeviceExtension()); }

  // The monitor's snapshot command of its size menu.
  void RequestSnapshot(std::int32_t height) {
    CameraControls& controls = Device().camera.Controls();
    WaitGuard hold(controls.Lock());
    controls.SetCameraControl(kCamCmdChannel, height, kCamCmdTakeSnapShot);
  }
  std::uint32_t FilesWritten() { return Device().camera.Controls().State().fileCounter.load(); }
  std::vector<std::uint8_t> Snapshot() const {
    std::ifstream in(resource_ / "Image.DAT", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path root_ =
      std::filesystem::temp_directory_path() / ("zentra5-hosted-" + std::to_string(std::random_device{}()));
  std::filesystem::path resource_ = root_ / "D" / "work" / "Resource";
  ScopedDosDevicesRoot dos_{root_};
  std::unique_ptr<RegistryBackend> registry_ = MakeInMemoryRegistry();
  ScopedRegistry registryScope_{*registry_};
  Zentra5Driver driver_{&MakePictureLayer};
  DriverObject object_;
  sim::zentra5::UsbCamera usb_;
  usb::UsbStack stack_{usb_};
  std::unique_ptr<Adapter> adapter_;
};

// An open stream whose reads go back to the driver as soon as they come back, as the host's
// pump gives its free buffers back.
class PumpedStream {
 public:
  PumpedStream(Adapter& host, const ks::KsDataRangeVideo& range, int reads = 4) : host_(host) {
    opened = host_.OpenStream(0, FormatOf(range), stream_);
    if (!NT_SUCCESS(opened)) return;
    StreamRequestBlock run;
    run.Command = SrbCommand::SetStreamState;
    run.State = KsState::Run;
    ran = host_.Control(stream_, run);
    for (int i = 0; i < reads; ++i) reads_.push_back(std::make_unique<ReadRequest>(range.DataRange.SampleSize));
    for (auto& read : reads_) Submit(*read);
    pump_ = std::thread([this] { Pump(); });
  }
  ~PumpedStream() { Close(); }

  // Stop, close; answers whether every read came back by the end of the close.
  bool Close() {
    if (!stream_) return true;
    {
      std::lock_guard<std::mutex> guard(mutex_);
      closing_ = true;
    }
    changed_.notify_all();
    pump_.join();
    StreamRequestBlock stop;
    stop.Command = SrbCommand::SetStreamState;
    stop.State = KsState::Stop;
    host_.Control(stream_, stop);
    host_.CloseStream(stream_);
    stream_ = nullptr;
    std::lock_guard<std::mutex> guard(mutex_);
    closed_ = true;
    return withDriver_ == 0 && lateCompletions_ == 0;
  }
  // Waits (at most `limit`) until `frames` more reads have come back with a picture.
  bool WaitForPictures(int frames, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    const int target = pictures_ + frames;
    return changed_.wait_for(lock, limit, [&] { return pictures_ >= target; });
  }

  NTSTATUS opened = STATUS_PENDING;
  NTSTATUS ran = STATUS_PENDING;

 private:
  void Submit(ReadRequest& read) {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      ++withDriver_;
    }
    *read.srb = StreamRequestBlock{};
    read.srb->Command = SrbCommand::Read;
    read.srb->Buffers = {&read.header};
    read.header = {};
    read.header.Data = read.data.data();
    read.header.FrameExtent = static_cast<std::uint32_t>(read.data.size());
    host_.SubmitData(stream_, read.srb, [this, &read](StreamRequestBlock& done) { Completed(read, done); });
  }
  void Completed(ReadRequest& read, StreamRequestBlock& done) {
    read.Complete(done);
    {
      std::lock_guard<std::mutex> guard(mutex_);
      if (closed_) ++lateCompletions_;
      --withDriver_;
      if (NT_SUCCESS(done.Status) && read.header.DataUsed > 0) ++pictures_;
      back_.push_back(&read);
    }
    changed_.notify_all();
  }
  void Pump() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return closing_ || !back_.empty(); });
      if (closing_) return;
      std::vector<ReadRequest*> again;
      again.swap(back_);
      lock.unlock();
      for (ReadRequest* read : again) Submit(*read);
      lock.lock();
    }
  }

  Adapter& host_;
  StreamObject* stream_ = nullptr;
  std::vector<std::unique_ptr<ReadRequest>> reads_;
  std::thread pump_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ReadRequest*> back_;  // mutex_
  int withDriver_ = 0;              // mutex_
  int pictures_ = 0;                // mutex_
  bool closing_ = false;            // mutex_
  bool closed_ = false;             // mutex_
  int lateCompletions_ = 0;         // mutex_
};

// Waits (at most `limit`) until the driver has written `count` snapshot files.
bool WaitForFiles(HostedZentra5& host, std::uint32_t count, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  while (host.FilesWritten() < count) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(Zentra5HostedSnapshots, EverySizeOfTheMenuWhileTheStreamRunsIsAWholeFileOfThatSize) {
  HostedZentra5 host;
  ASSERT_EQ(host.Start(), STATUS_SUCCESS);
  {
    PumpedStream stream(host.Host(), FormatOfSize(640, 480));
    ASSERT_EQ(stream.opened, STATUS_SUCCESS);
    ASSERT_EQ(stream.ran, STATUS_SUCCESS);
    ASSERT_TRUE(stream.WaitForPictures(2, std::chrono::seconds(10))) << "the stream delivers pictures";
    for (const MenuSize& size : kMenuSizes) {
      SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
      const std::uint32_t files = host.FilesWritten();
      host.RequestSnapshot(size.height);
      ASSERT_TRUE(WaitForFiles(host, files + 1, std::chrono::seconds(20)));
      const std::vector<std::uint8_t> file = host.Snapshot();
      ASSERT_EQ(file.size(), 4 + std::size_t(size.width) * size.height * 3 + 2);
      EXPECT_EQ(file[0] | file[1] << 8, size.width);
      EXPECT_EQ(file[2] | file[3] << 8, size.height);
      EXPECT_EQ(file[file.size() - 2], 0xFF);
      EXPECT_EQ(file.back(), 0xD9);
      // The stream goes on after the snapshot.
      EXPECT_TRUE(stream.WaitForPictures(1, std::chrono::seconds(10)));
    }
    EXPECT_TRUE(stream.Close()) << "a read outlived its stream";
  }
}

// The stream stops and the next opens at another size while the snapshot asked for just before
// may be on its way through the frame road.
TEST(Zentra5HostedSnapshots, AStreamClosedWhileASnapshotIsInFlightLeavesNoReadBehind) {
  HostedZentra5 host;
  ASSERT_EQ(host.Start(), STATUS_SUCCESS);
  const MenuSize streams[] = {{640, 480}, {2560, 1920}, {320, 240}, {3200, 2400}};
  bool waitForAFrame = false;
  for (const MenuSize& format : streams) {
    SCOPED_TRACE(std::to_string(format.width) + " x " + std::to_string(format.height) + " stream");
    PumpedStream stream(host.Host(), FormatOfSize(format.width, format.height), 3);
    ASSERT_EQ(stream.opened, STATUS_SUCCESS);
    ASSERT_TRUE(stream.WaitForPictures(1, std::chrono::seconds(10)));
    host.RequestSnapshot(waitForAFrame ? 2400 : 1920);
    // Every other close comes at once, the others once a frame may have reached the snapshot step.
    if (waitForAFrame) stream.WaitForPictures(1, std::chrono::seconds(10));
    waitForAFrame = !waitForAFrame;
    EXPECT_TRUE(stream.Close()) << "a read outlived its stream";
    EXPECT_EQ(host.Host().OutstandingData(), 0u);
  }
}

}  // namespace
}  // namespace zentra5
