#pragma once
// One pipe connection from a client to a device host: encoded requests out, checked replies
// in, each within a bounded time.
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/status.h"
#include "platform/devicehost/codec/host_protocol.h"

namespace devicehost {

// Calls are serialised; a call that gets no complete, well-formed answer in time breaks the
// connection for good (the host counts as lost).
class HostConnection {
 public:
  // Connects to a host's pipe, waiting at most `timeoutMs` for a free instance.
  // STATUS_NO_SUCH_DEVICE when no host serves the pipe.
  static kernel::NTSTATUS Connect(const std::wstring& pipeName, DWORD timeoutMs,
                                  std::shared_ptr<HostConnection>& out);

  explicit HostConnection(HANDLE pipe);
  ~HostConnection();
  HostConnection(const HostConnection&) = delete;
  HostConnection& operator=(const HostConnection&) = delete;

  // Sends a request and reads its answer: the answer's status, or STATUS_DEVICE_NOT_CONNECTED
  // when the host is gone, answers nothing sound, or not within kHostAnswerTimeoutMs plus
  // `extraMs`.
  kernel::NTSTATUS Call(const protocol::Request& request, protocol::Reply& reply, DWORD extraMs = 0);
  // Ends a call in progress on another thread; the connection is broken afterwards.
  void Cancel();
  // Whether the host's end of the pipe is still there, asked of the system without a call.
  bool Alive();
  // The host's process, to wait on (SYNCHRONIZE); null when the system does not say which.
  HANDLE OpenHostProcess();

 private:
  kernel::NTSTATUS Break();
  // Moves `size` bytes (`whole`), or what one transfer brings; the bytes moved, 0 on failure.
  DWORD Transfer(bool write, std::uint8_t* buffer, DWORD size, ULONGLONG deadline, bool whole);
  static constexpr DWORD kFirstRead = 4096;

  std::mutex mutex_;  // one call at a time
  std::vector<std::uint8_t> answer_;  // mutex_: the reply being read
  HANDLE pipe_;
  HANDLE event_;
  std::atomic<bool> broken_{false};
};

}  // namespace devicehost
