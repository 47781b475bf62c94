/*
 * Answers camera requests over a byte-mode named pipe. Listen goes first, since it alone claims
 * the name exclusively; Serve then hands each connected instance to a detached thread and makes a
 * fresh one for the next client. A client's thread loops over header, body, decoding, the host's
 * answer and the reply, and a failed step ends that client alone. The threads share the CameraHost
 * and hold a bare `this`, so the server must outlive them.
 */
#include "platform/devicehost/host/PipeServer.h"

#include <thread>
#include <vector>

namespace devicehost {

namespace p = protocol;

namespace {

constexpr DWORD kPipeBuffer = 64 * 1024;

// A byte-mode pipe may hand over less than asked: 12 bytes can come as 8 and then 4. An error or a
// pass of zero bytes fails the whole read.
bool ReadAll(HANDLE pipe, std::uint8_t* buffer, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD moved = 0;
    if (!ReadFile(pipe, buffer + done, static_cast<DWORD>(size - done), &moved, nullptr) || moved == 0) return false;
    done += moved;
  }
  return true;
}

bool WriteAll(HANDLE pipe, const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD moved = 0;
    if (!WriteFile(pipe, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &moved, nullptr) || moved == 0) {
      return false;
    }
    done += moved;
  }
  return true;
}

}  // namespace

PipeServer::PipeServer(std::wstring pipeName, CameraHost& host, std::function<void()> quit)
    : name_(std::move(pipeName)), host_(host), quit_(std::move(quit)) {}

HANDLE PipeServer::NewInstance(bool first) {
  // Local clients only; the first instance fails when the name is already served.
  return CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
                          PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                          PIPE_UNLIMITED_INSTANCES, kPipeBuffer, kPipeBuffer, 0, nullptr);
}

bool PipeServer::Listen() {
  next_ = NewInstance(true);
  return next_ != INVALID_HANDLE_VALUE;
}

void PipeServer::Serve() {
  for (;;) {
    HANDLE pipe = next_;
    if (pipe == INVALID_HANDLE_VALUE) {
      pipe = NewInstance(false);
      if (pipe == INVALID_HANDLE_VALUE) {
        Sleep(100);
        continue;
      }
    }
    next_ = INVALID_HANDLE_VALUE;
    // A client may connect between the instance's creation and this call; that is reported as
    // ERROR_PIPE_CONNECTED and is served like any other.
    if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
      CloseHandle(pipe);
      continue;
    }
    const std::uint64_t id = ++clients_;
    std::thread([this, pipe, id] { ServeClient(pipe, id); }).detach();
  }
}

void PipeServer::ServeClient(HANDLE pipe, std::uint64_t id) {
  ClientState client;
  client.id = id;
  std::vector<std::uint8_t> message(p::kHeaderSize);
  for (;;) {
    // Cuts off the previous request's body, so that BodySizeOf sees a bare header.
    message.resize(p::kHeaderSize);
    if (!ReadAll(pipe, message.data(), p::kHeaderSize)) break;
    const std::optional<std::uint32_t> body = p::BodySizeOf(message);
    if (!body) break;  // not our protocol: the client is dropped
    message.resize(p::kHeaderSize + std::size_t{*body});
    if (*body && !ReadAll(pipe, message.data() + p::kHeaderSize, *body)) break;
    const std::optional<p::Request> request = p::DecodeRequest(message);
    if (!request) break;
    const p::Reply reply = host_.Handle(client, *request);
    const std::optional<std::vector<std::uint8_t>> out = p::EncodeReply(reply);
    if (!out || !WriteAll(pipe, *out)) break;
    if (client.quitAfterReply) {
      // Waits until the client has read the reply, so that whatever quit_ stops cannot cut it
      // short.
      FlushFileBuffers(pipe);
      quit_();
    }
  }
  host_.Disconnected(client);
  DisconnectNamedPipe(pipe);
  CloseHandle(pipe);
}

}  // namespace devicehost
