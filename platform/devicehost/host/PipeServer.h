#pragma once
// The device host's local pipe: one thread per connected client, each reading a request,
// having it answered and writing the reply, until the client goes.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/devicehost/host/CameraHost.h"

namespace devicehost {

class PipeServer {
 public:
  // `quit` runs after the reply to a quit command has gone out.
  PipeServer(std::wstring pipeName, CameraHost& host, std::function<void()> quit);
  // Makes the pipe's first instance; false when another host already serves the name.
  bool Listen();
  // Accepts clients on the calling thread, for ever.
  void Serve();

 private:
  HANDLE NewInstance(bool first);
  void ServeClient(HANDLE pipe, std::uint64_t id);

  const std::wstring name_;
  CameraHost& host_;
  std::function<void()> quit_;
  HANDLE next_ = INVALID_HANDLE_VALUE;  // the instance waiting for the next client
  std::atomic<std::uint64_t> clients_{0};
};

}  // namespace devicehost
