#pragma once
// Test support: one read of a capture stream with its frame buffer. The completion may come on
// any thread; it notes the status and the bytes delivered under a lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kernel/stream.h"

namespace usbcamera::testing {

class ReadRequest {
 public:
  // A read request block for `size` bytes whose class completion notes the result; a test that
  // submits through the stream class passes Complete as the completion instead.
  explicit ReadRequest(std::size_t size);
  ReadRequest(const ReadRequest&) = delete;
  ReadRequest& operator=(const ReadRequest&) = delete;

  void Complete(const kernel::stream::StreamRequestBlock& done);
  bool Completed();
  kernel::NTSTATUS Status();
  // Bytes of the picture, as the header said at completion.
  std::uint32_t Used();

  std::vector<std::uint8_t> data;
  kernel::stream::StreamHeader header;
  std::shared_ptr<kernel::stream::StreamRequestBlock> srb;

 private:
  std::mutex mutex_;
  kernel::NTSTATUS status_ = kernel::STATUS_PENDING;  // mutex_
  std::uint32_t used_ = 0;                            // mutex_
};

}  // namespace usbcamera::testing
