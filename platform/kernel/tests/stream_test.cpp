/*
 * Drives the stream class layer with a tiny driver registered through the normal entry path. The
 * adapter sends device requests to the driver's Receive, which answers them through notifications,
 * while data requests are parked in a static list until a test completes them by hand. A manual
 * clock supplies the seconds that count down request time-outs. The fixture resets the driver's
 * static state, since that state outlives a single test.
 */
#include "kernel/stream.h"

#include <gtest/gtest.h>

#include <atomic>

#include "kernel/pool.h"
#include "kernel/workitem.h"

namespace kernel::stream {
namespace {

// A minimal driver: completes device requests at once or, for Initialize, from a work item (as
// a driver that must wait would), counts data requests and re-arms them on time-out.
struct TinyDriver {
  // Per-device state in memory that the class provides, sized by DeviceExtensionSize and reached
  // through HwDeviceExtension.
  struct Extension {
    std::uint32_t opened = 0;
    usb::UsbStack* lower = nullptr;
  };
  static inline std::atomic<int> timeouts{0};
  // Non-owning pointers to reads waiting for a test to complete them; each is usable only while
  // the class or the submitter keeps its request alive.
  static inline std::vector<StreamRequestBlock*> held;

  static void Receive(StreamRequestBlock& srb) {
    auto* ext = static_cast<Extension*>(srb.HwDeviceExtension);
    switch (srb.Command) {
      case SrbCommand::InitializeDevice:
        // Refused at once: the break leads to the common completion below, so the failure is
        // reported the same way as a success.
        if (!srb.Port->LowerDevice) {
          srb.Status = STATUS_NO_SUCH_DEVICE;
          break;
        }
        ext->lower = srb.Port->LowerDevice;
        // The work item holds only a reference to the request, so the request must stay alive
        // until the notification is sent; Start waits for that.
        QueueWork([&srb] {
          srb.Status = STATUS_SUCCESS;
          StreamClassDeviceNotification(DeviceNotification::DeviceRequestComplete, &srb);
        }, PoolTag("TnyD"));
        // Returning here skips the notification at the end, which would otherwise complete the
        // request before the work item does.
        return;
      case SrbCommand::GetStreamInfo:
        srb.Info->NumberOfStreams = 1;
        srb.Info->Streams.resize(1);
        srb.Status = STATUS_SUCCESS;
        break;
      case SrbCommand::OpenStream:
        // Only stream 0 exists, and the format must hold at least the KsDataFormat header; a span
        // of 10 bytes is refused here.
        if (srb.Stream->StreamNumber != 0 || srb.Format.size() < sizeof(ks::KsDataFormat)) {
          srb.Status = STATUS_INVALID_PARAMETER;
          break;
        }
        ++ext->opened;
        // Reads are kept without an answer, leaving the test to decide when and with what status
        // they finish.
        srb.Stream->ReceiveDataPacket = [](StreamRequestBlock& read) { held.push_back(&read); };
        // GetStreamState gets an unusual status, so a test seeing it knows the answer came from
        // this handler.
        srb.Stream->ReceiveControlPacket = [](StreamRequestBlock& control) {
          control.Status = control.Command == SrbCommand::GetStreamState ? STATUS_NO_DATA_DETECTED
                                                                          : STATUS_NOT_IMPLEMENTED;
          StreamClassStreamNotification(StreamNotification::StreamRequestComplete, control.Stream,
                                        &control);
        };
        srb.Status = STATUS_SUCCESS;
        break;
      default:
        srb.Status = STATUS_SUCCESS;
    }
    // Device requests that left the switch by break, refused ones included, are completed here
    // exactly once.
    StreamClassDeviceNotification(DeviceNotification::DeviceRequestComplete, &srb);
  }

  // Reloading the counter starts another period: with an original value of 2, the handler runs
  // again every two seconds while the read is held.
  static void Timeout(StreamRequestBlock& srb) {
    ++timeouts;
    srb.TimeoutCounter = srb.TimeoutOriginal;  // reads never time out
  }

  // Registration passes the callbacks and the extension sizes to the class; the per-request size
  // is what gives each read a non-null SrbExtension.
  static void Entry(DriverObject& driver) {
    HwInitializationData init;
    init.ReceivePacket = Receive;
    init.RequestTimeoutHandler = Timeout;
    init.DeviceExtensionSize = sizeof(Extension);
    init.PerRequestExtensionSize = 72;
    StreamClassRegisterAdapter(driver, init);
  }
};

class NoDevice : public usb::UsbDevice {
  void Submit(const std::shared_ptr<usb::Urb>& urb) override { urb->Complete(usb::UsbStatus::DeviceGone, 0); }
  void Cancel(usb::Urb&) override {}
  void AbortEndpoint(std::uint8_t) override {}
  usb::PortStatus GetPortStatus() override { return {}; }
  NTSTATUS EnablePort() override { return STATUS_SUCCESS; }
  NTSTATUS ResetPort() override { return STATUS_SUCCESS; }
};

class StreamClassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TinyDriver::timeouts = 0;
    // Pointers left from an earlier test would refer to requests that no longer exist.
    TinyDriver::held.clear();
    TinyDriver::Entry(driver_);
  }
  // Starts the adapter and opens its stream 0 for the data request tests.
  StreamObject* StartedStream(Adapter& adapter) {
    // EXPECT is used because ASSERT cannot return from a function with a result; on failure
    // callers get null, which they check.
    EXPECT_EQ(adapter.Start(), STATUS_SUCCESS);
    ks::KsDataFormat format{};
    StreamObject* stream = nullptr;
    EXPECT_EQ(adapter.OpenStream(0, {reinterpret_cast<const std::uint8_t*>(&format), sizeof format}, stream),
              STATUS_SUCCESS);
    return stream;
  }
  // Declaration order matters: the clock outlives the scope that installs it, and the device
  // outlives the stack that refers to it.
  ManualClock clock_;
  ScopedClock scope_{clock_};
  DriverObject driver_;
  NoDevice device_;
  usb::UsbStack stack_{device_};
};

TEST_F(StreamClassTest, StartRunsTheDeviceRequestsInOrderAndWaitsForDeferredCompletion) {
  Adapter adapter(driver_, &stack_);
  ASSERT_EQ(adapter.Start(), STATUS_SUCCESS);
  auto* ext = static_cast<TinyDriver::Extension*>(adapter.DeviceExtension());
  // The extension is filled before the deferred completion is queued, and Start returns only after
  // that completion.
  EXPECT_EQ(ext->lower, &stack_);
  EXPECT_EQ(adapter.Information().NumberOfStreams, 1u);

  // Without a lower device the driver refuses InitializeDevice, and Start hands that status back
  // unchanged.
  Adapter orphan(driver_, nullptr);
  EXPECT_EQ(orphan.Start(), STATUS_NO_SUCH_DEVICE);
}

TEST_F(StreamClassTest, OpenRefusalsLeaveNoStreamAndControlsReachTheDriver) {
  Adapter adapter(driver_, &stack_);
  ASSERT_EQ(adapter.Start(), STATUS_SUCCESS);
  ks::KsDataFormatVideoInfoHeader format{};
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(&format), sizeof format);
  StreamObject* stream = nullptr;
  // A refused open leaves the output pointer null, so a caller cannot mistake it for an open
  // stream.
  EXPECT_EQ(adapter.OpenStream(1, bytes, stream), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(stream, nullptr);
  EXPECT_EQ(adapter.OpenStream(0, bytes.first(10), stream), STATUS_INVALID_PARAMETER);
  ASSERT_EQ(adapter.OpenStream(0, bytes, stream), STATUS_SUCCESS);
  StreamRequestBlock state;
  state.Command = SrbCommand::GetStreamState;
  EXPECT_EQ(adapter.Control(stream, state), STATUS_NO_DATA_DETECTED);
  KernelMasterClock master;
  StreamRequestBlock clock;
  clock.Command = SrbCommand::IndicateMasterClock;
  clock.Clock = &master;
  // The driver answers this command with STATUS_NOT_IMPLEMENTED, yet the class records the clock
  // on the stream; the result is therefore not checked.
  adapter.Control(stream, clock);
  EXPECT_EQ(stream->Clock, &master);
  clock_.Advance(Milliseconds(1500));
  std::int64_t time = 0;
  EXPECT_EQ(QueryMasterClock(stream->Clock, time), STATUS_SUCCESS);
  // Stream time is in units of 100 ns: 1500 ms times 10,000 is 15,000,000.
  EXPECT_EQ(time, 15'000'000);
  EXPECT_EQ(QueryMasterClock(nullptr, time), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(adapter.CloseStream(stream), STATUS_SUCCESS);
}

TEST_F(StreamClassTest, DataRequestsCompleteOnceAndTheirTimeOutGoesToTheDriverEachPeriod) {
  Adapter adapter(driver_, &stack_);
  StreamObject* stream = StartedStream(adapter);
  ASSERT_NE(stream, nullptr);
  auto read = std::make_shared<StreamRequestBlock>();
  read->Command = SrbCommand::Read;
  // The counter is in seconds: the first second takes it from 2 to 1 without a call, and the next
  // one reaches the driver.
  read->TimeoutCounter = 2;
  int completions = 0;
  adapter.SubmitData(stream, read, [&](StreamRequestBlock& r) { ++completions; });
  ASSERT_EQ(TinyDriver::held.size(), 1u);
  EXPECT_NE(read->SrbExtension, nullptr);
  EXPECT_EQ(adapter.OutstandingData(), 1u);
  clock_.Advance(Seconds(1));
  EXPECT_EQ(TinyDriver::timeouts, 0);
  clock_.Advance(Seconds(1));
  EXPECT_EQ(TinyDriver::timeouts, 1);
  clock_.Advance(Seconds(2));  // reloaded to 2 by the driver
  EXPECT_EQ(TinyDriver::timeouts, 2);
  read->Status = STATUS_SUCCESS;
  StreamClassStreamNotification(StreamNotification::StreamRequestComplete, stream, read.get());
  // A repeated completion is ignored. The pointer is still valid here because the test holds its
  // own reference.
  StreamClassStreamNotification(StreamNotification::StreamRequestComplete, stream, read.get());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(adapter.OutstandingData(), 0u);
}

// A submitter may let go of its request once the driver has it: the class's reference keeps it
// alive until its completion has read it.
TEST_F(StreamClassTest, ARequestTheSubmitterLetGoOfLivesThroughItsCompletion) {
  Adapter adapter(driver_, &stack_);
  StreamObject* stream = StartedStream(adapter);
  ASSERT_NE(stream, nullptr);
  auto read = std::make_shared<StreamRequestBlock>();
  read->Command = SrbCommand::Read;
  NTSTATUS seen = STATUS_PENDING;
  adapter.SubmitData(stream, read, [&](StreamRequestBlock& r) { seen = r.Status; });
  read.reset();
  ASSERT_EQ(TinyDriver::held.size(), 1u);
  // The raw pointer is still good after the reset, because SubmitData's reference keeps the
  // request until it completes.
  TinyDriver::held[0]->Status = STATUS_DEVICE_DATA_ERROR;
  // The completion callback runs inside this call, so the status is known as soon as it returns.
  StreamClassStreamNotification(StreamNotification::StreamRequestComplete, stream, TinyDriver::held[0]);
  EXPECT_EQ(seen, STATUS_DEVICE_DATA_ERROR);
  EXPECT_EQ(adapter.OutstandingData(), 0u);
}

}  // namespace
}  // namespace kernel::stream
