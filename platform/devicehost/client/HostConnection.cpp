/*
 * Opens a pipe to a device host and runs one request and its reply at a time over it. Call encodes
 * the request, sends it, reads the reply in up to three pieces and decodes it; Transfer does each
 * of these moves against one shared deadline. A failed exchange or Cancel sets broken_, which is
 * not cleared again: a late answer left in the pipe would otherwise be read as the reply to the
 * next request.
 */
#include "platform/devicehost/client/HostConnection.h"

#include "platform/devicehost/client/DeviceClient.h"

#include <algorithm>

namespace devicehost {

namespace p = protocol;
using kernel::STATUS_DEVICE_NOT_CONNECTED;
using kernel::STATUS_INVALID_PARAMETER;
using kernel::STATUS_NO_SUCH_DEVICE;
using kernel::STATUS_SUCCESS;

kernel::NTSTATUS HostConnection::Connect(const std::wstring& pipeName, DWORD timeoutMs, std::shared_ptr<HostConnection>& out) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    // Identification only: whoever serves the pipe cannot act as this client.
    HANDLE pipe = CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
    if (pipe != INVALID_HANDLE_VALUE) {
      out = std::make_shared<HostConnection>(pipe);
      return STATUS_SUCCESS;
    }
    const DWORD error = GetLastError();
    const ULONGLONG now = GetTickCount64();
    if (error != ERROR_PIPE_BUSY || now >= end) return STATUS_NO_SUCH_DEVICE;
    // The busy check above leaves now below end, so the wait is at least 1 ms; 0 would mean the
    // pipe's default wait. A successful wait reserves nothing, since another client may take the
    // instance first, hence the loop. The sleep keeps a wait that fails at once from spinning.
    if (!WaitNamedPipeW(pipeName.c_str(), static_cast<DWORD>(end - now))) Sleep(10);
  }
}

HostConnection::HostConnection(HANDLE pipe) : pipe_(pipe), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

HostConnection::~HostConnection() {
  CloseHandle(pipe_);
  if (event_) CloseHandle(event_);
}

kernel::NTSTATUS HostConnection::Call(const p::Request& request, p::Reply& reply, DWORD extraMs) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (broken_ || !event_) return STATUS_DEVICE_NOT_CONNECTED;
  // Encoding comes before any byte is sent, so a request that cannot be encoded leaves the
  // connection usable.
  std::optional<std::vector<std::uint8_t>> message = p::EncodeRequest(request);
  if (!message) return STATUS_INVALID_PARAMETER;
  // Set once the lock is held: time spent queueing behind another call does not count, while the
  // write and all reads share this one limit.
  const ULONGLONG deadline = GetTickCount64() + kHostAnswerTimeoutMs + extraMs;
  if (!Transfer(true, message->data(), static_cast<DWORD>(message->size()), deadline, true)) return Break();
  // Requests and replies alternate, so whatever arrives belongs to this reply: the first read
  // takes as much as is there (most replies whole), the rest follows the header's size. The
  // buffer is the connection's own, kept from call to call: a stream asks for every frame.
  std::vector<std::uint8_t>& answer = answer_;
  answer.resize(kFirstRead);
  const DWORD first = Transfer(false, answer.data(), kFirstRead, deadline, false);
  if (first == 0) return Break();
  std::size_t have = first;
  if (have < p::kHeaderSize) {
    if (!Transfer(false, answer.data() + have, static_cast<DWORD>(p::kHeaderSize - have), deadline, true)) return Break();
    have = p::kHeaderSize;
  }
  const std::optional<std::uint32_t> body = p::BodySizeOf(std::span(answer).first(p::kHeaderSize));
  if (!body) return Break();
  const std::size_t total = p::kHeaderSize + std::size_t{*body};
  if (have > total) return Break();
  // Only grows here, keeping the bytes already read. With a total of 10000 and 4096 read, 5904
  // remain to fetch; with a total of 20 the buffer stays at 4096 until the resize below cuts it to
  // the exact length DecodeReply demands.
  answer.resize(std::max(total, answer.size()));
  if (have < total && !Transfer(false, answer.data() + have, static_cast<DWORD>(total - have), deadline, true)) return Break();
  answer.resize(total);
  std::optional<p::Reply> decoded = p::DecodeReply(answer, request.kind);
  if (!decoded) return Break();
  reply = std::move(*decoded);
  return reply.status;
}

// Takes no lock, because the Call it is meant to end holds mutex_ throughout.
void HostConnection::Cancel() {
  broken_ = true;
  CancelIoEx(pipe_, nullptr);
}

bool HostConnection::Alive() {
  if (broken_) return false;
  DWORD available = 0;
  return PeekNamedPipe(pipe_, nullptr, 0, nullptr, &available, nullptr) != FALSE;
}

// The caller owns the returned handle and must close it.
HANDLE HostConnection::OpenHostProcess() {
  ULONG id = 0;
  if (!GetNamedPipeServerProcessId(pipe_, &id) || id == 0) return nullptr;
  return OpenProcess(SYNCHRONIZE, FALSE, id);
}

kernel::NTSTATUS HostConnection::Break() {
  broken_ = true;
  return STATUS_DEVICE_NOT_CONNECTED;
}

// A size of 0 returns 0, which reads as failure, so Call asks for the rest of a reply only when
// some is missing.
DWORD HostConnection::Transfer(bool write, std::uint8_t* buffer, DWORD size, ULONGLONG deadline, bool whole) {
  DWORD done = 0;
  while (done < size) {
    if (broken_) return 0;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_;  // reset by the call that starts the transfer
    DWORD moved = 0;
    const BOOL immediate = write ? WriteFile(pipe_, buffer + done, size - done, &moved, &overlapped)
                                 : ReadFile(pipe_, buffer + done, size - done, &moved, &overlapped);
    if (!immediate) {
      if (GetLastError() != ERROR_IO_PENDING) return 0;
      const ULONGLONG now = GetTickCount64();
      const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
      if (WaitForSingleObject(event_, wait) != WAIT_OBJECT_0) {
        CancelIoEx(pipe_, &overlapped);
        // Waits until the cancelled transfer has really finished: until then the system may still
        // write to `overlapped` on this stack and to the caller's buffer.
        GetOverlappedResult(pipe_, &overlapped, &moved, TRUE);
        return 0;
      }
      if (!GetOverlappedResult(pipe_, &overlapped, &moved, FALSE)) return 0;
    }
    if (moved == 0) return 0;
    done += moved;
    if (!whole) break;
  }
  return done;
}

}  // namespace devicehost
