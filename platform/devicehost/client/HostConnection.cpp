#include "platform/devicehost/client/HostConnection.h"

#include "platform/devicehost/client/DeviceClient.h"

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
  const std::optional<std::vector<std::uint8_t>> message = p::EncodeRequest(request);
  if (!message) return STATUS_INVALID_PARAMETER;
  const ULONGLONG deadline = GetTickCount64() + kHostAnswerTimeoutMs + extraMs;
  std::vector<std::uint8_t> out = *message;
  std::vector<std::uint8_t> answer(p::kHeaderSize);
  if (!Transfer(true, out.data(), static_cast<DWORD>(out.size()), deadline) ||
      !Transfer(false, answer.data(), p::kHeaderSize, deadline)) {
    return Break();
  }
  const std::optional<std::uint32_t> body = p::BodySizeOf(answer);
  if (!body) return Break();
  answer.resize(p::kHeaderSize + std::size_t{*body});
  if (*body && !Transfer(false, answer.data() + p::kHeaderSize, *body, deadline)) return Break();
  std::optional<p::Reply> decoded = p::DecodeReply(answer, request.kind);
  if (!decoded) return Break();
  reply = std::move(*decoded);
  return reply.status;
}

void HostConnection::Cancel() {
  broken_ = true;
  CancelIoEx(pipe_, nullptr);
}

kernel::NTSTATUS HostConnection::Break() {
  broken_ = true;
  return STATUS_DEVICE_NOT_CONNECTED;
}

bool HostConnection::Transfer(bool write, std::uint8_t* buffer, DWORD size, ULONGLONG deadline) {
  DWORD done = 0;
  while (done < size) {
    if (broken_) return false;
    OVERLAPPED overlapped{};
    overlapped.hEvent = event_;
    ResetEvent(event_);
    DWORD moved = 0;
    const BOOL immediate = write ? WriteFile(pipe_, buffer + done, size - done, &moved, &overlapped)
                                 : ReadFile(pipe_, buffer + done, size - done, &moved, &overlapped);
    if (!immediate) {
      if (GetLastError() != ERROR_IO_PENDING) return false;
      const ULONGLONG now = GetTickCount64();
      const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
      if (WaitForSingleObject(event_, wait) != WAIT_OBJECT_0) {
        CancelIoEx(pipe_, &overlapped);
        GetOverlappedResult(pipe_, &overlapped, &moved, TRUE);
        return false;
      }
      if (!GetOverlappedResult(pipe_, &overlapped, &moved, FALSE)) return false;
    } else if (!GetOverlappedResult(pipe_, &overlapped, &moved, FALSE)) {
      return false;
    }
    if (moved == 0) return false;
    done += moved;
  }
  return true;
}

}  // namespace devicehost
