/*
 * Points the stream header into the object's own buffer and records status and byte count together
 * under one mutex, so once Completed() answers true, Used() belongs to the same completion.
 */
#include "drivers/usbcamera/testsupport/read_request.h"

namespace usbcamera::testing {

ReadRequest::ReadRequest(std::size_t size)
    : data(size), srb(std::make_shared<kernel::stream::StreamRequestBlock>()) {
  header.Data = data.data();
  header.FrameExtent = static_cast<std::uint32_t>(size);
  srb->Command = kernel::stream::SrbCommand::Read;
  srb->Buffers = {&header};
  // The lambda holds a bare this and the header holds data's address: keep the object alive and
  // data unresized until completion.
  srb->ClassCompletion = [this](kernel::stream::StreamRequestBlock& done) { Complete(done); };
}

void ReadRequest::Complete(const kernel::stream::StreamRequestBlock& done) {
  std::lock_guard<std::mutex> guard(mutex_);
  used_ = header.DataUsed;
  status_ = done.Status;
}

bool ReadRequest::Completed() {
  std::lock_guard<std::mutex> guard(mutex_);
  return status_ != kernel::STATUS_PENDING;
}

kernel::NTSTATUS ReadRequest::Status() {
  std::lock_guard<std::mutex> guard(mutex_);
  return status_;
}

std::uint32_t ReadRequest::Used() {
  std::lock_guard<std::mutex> guard(mutex_);
  return used_;
}

}  // namespace usbcamera::testing
