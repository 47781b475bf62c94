#pragma once
// A capture stream of the Zentra5 camera layer on the simulated camera, opened on a format and
// set running, with reads queued and the clock moved until they complete.
#include <functional>
#include <memory>
#include <vector>

#include "drivers/usbcamera/stream/video_stream.h"
#include "drivers/usbcamera/testsupport/read_request.h"
#include "drivers/usbcamera/testsupport/video_format.h"
#include "drivers/zentra5/testsupport/camera_on_bus.h"

namespace zentra5::testing {

class RunningStream {
 public:
  RunningStream(CameraOnBus& on, const kernel::ks::KsDataRangeVideo& range)
      : on_(on), stream_(on.camera.Framework(), on.stack, on.camera, on.camera) {
    on.Run([&] { opened = stream_.Open(usbcamera::testing::FormatOf(range)); });
    if (!kernel::NT_SUCCESS(opened)) return;
    kernel::stream::StreamRequestBlock run;
    run.Command = kernel::stream::SrbCommand::SetStreamState;
    run.State = kernel::stream::KsState::Run;
    run.ClassCompletion = [this](kernel::stream::StreamRequestBlock& done) { ran = done.Status; };
    stream_.ReceiveControlPacket(run);
  }
  ~RunningStream() { Close(); }
  void Close() {
    on_.Run([&] { stream_.Close(); });
  }
  // Queues `count` reads of `bytes` and moves the clock a millisecond at a time until each has
  // completed (at most 3 s); `step` runs after every millisecond.
  std::vector<std::unique_ptr<usbcamera::testing::ReadRequest>> Read(int count, std::size_t bytes,
                                                                      const std::function<void()>& step = {}) {
    std::vector<std::unique_ptr<usbcamera::testing::ReadRequest>> reads;
    for (int i = 0; i < count; ++i) {
      reads.push_back(std::make_unique<usbcamera::testing::ReadRequest>(bytes));
      stream_.ReceiveDataPacket(*reads.back()->srb);
    }
    for (int ms = 0; ms < 3000 && !reads.back()->Completed(); ++ms) {
      on_.clock.Advance(kernel::Milliseconds(1));
      if (step) step();
    }
    return reads;
  }
  kernel::NTSTATUS opened = kernel::STATUS_PENDING;
  kernel::NTSTATUS ran = kernel::STATUS_PENDING;

 private:
  CameraOnBus& on_;
  usbcamera::VideoStream stream_;
};

}  // namespace zentra5::testing
