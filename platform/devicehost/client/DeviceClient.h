#pragma once
// The client side of a camera's device host: one camera opened by its device path, its
// property sets and formats, one stream whose frames are read from shared memory, and the
// notice that the camera was unplugged or its host lost. Used by the capture filter, the
// Video-for-Windows capture driver and the tests.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "kernel/ks.h"
#include "kernel/status.h"
#include "platform/devicehost/client/CameraFamilies.h"

namespace devicehost {

class HostConnection;
using Status = kernel::NTSTATUS;

// Longest a call waits for the host's answer before the host counts as lost. The driver's own
// work takes seconds on a camera (a plug probes the sensor bus with its pauses; a stream start or
// a gamma set uploads the gamma curves, pausing 100 ms after each packet), so the bound leaves
// room for it; a host that is gone breaks the pipe and is noticed at once. A frame wait adds its
// own time-out to it.
constexpr DWORD kHostAnswerTimeoutMs = 30000;

enum class StreamState : std::uint32_t { Stop = 0, Acquire = 1, Pause = 2, Run = 3 };

// One item of a device property set as the driver registered it (GetRange reads it).
struct PropertyItemInfo {
  std::uint32_t id = 0;
  bool supportsGet = false;
  bool supportsSet = false;
  std::uint32_t minProperty = 0;
  std::uint32_t minData = 0;
  std::optional<std::int32_t> minimum, maximum, step;  // all three, or none
  std::optional<std::int32_t> defaultValue;
};
struct PropertySetInfo {
  kernel::ks::Guid set{};
  std::vector<PropertyItemInfo> items;
};

// A frame the host delivered into the stream's shared memory. `data` stays valid until the
// next WaitFrame, ReleaseFrame or CloseStream of the same client.
struct Frame {
  const std::uint8_t* data = nullptr;
  std::uint32_t dataUsed = 0;
  std::uint32_t frameExtent = 0;
  std::int64_t presentationTime = 0;  // 100-ns units, valid when optionsFlags says so
  std::int64_t duration = 0;
  std::uint32_t optionsFlags = 0;     // KSSTREAM_HEADER_OPTIONSF_*
  std::uint32_t frameFlags = 0;       // KsFrameInfo::dwFrameFlags
  std::int64_t pictureNumber = 0;
  std::int64_t dropCount = 0;
  std::uint64_t checksum = 0;         // FrameChecksum of the bytes, as the host computed it
};

// What the host says about its camera (tests and the benchmark read it).
struct HostStatus {
  bool plugged = false;
  bool streaming = false;                // a stream is open
  std::vector<std::uint8_t> openFormat;  // the format the stream was opened with
  std::uint64_t framesDelivered = 0;     // frames of the open stream handed to its client
  std::uint64_t framesCompleted = 0;     // frames the driver completed into shared memory
  std::uint64_t hostCpuMicroseconds = 0; // user + kernel time of the host process
};

// Test commands a host takes, also from its command line.
enum class HostCommand : std::uint32_t {
  Plug = 1,
  Unplug = 2,
  PressSnapshot = 3,
  ReleaseSnapshot = 4,
  PressZoom = 5,
  ReleaseZoom = 6,
  Quit = 7,
  // The family's driver takes over a camera the system's class driver holds: the camera goes
  // and comes back served by the family's driver.
  BindFamilyDriver = 8,
};

class DeviceClient {
 public:
  DeviceClient();
  ~DeviceClient();
  DeviceClient(const DeviceClient&) = delete;
  DeviceClient& operator=(const DeviceClient&) = delete;

  // Connects to the host of the camera with this device path (waiting at most `timeoutMs` for
  // a free pipe instance). STATUS_OBJECT_NAME_INVALID for a path of no camera family,
  // STATUS_NO_SUCH_DEVICE when no host serves it, STATUS_DEVICE_NOT_CONNECTED when its camera
  // is unplugged.
  Status Open(const std::wstring& devicePath, DWORD timeoutMs = kHostAnswerTimeoutMs);
  // Closes the stream (if open) and the connection.
  void Close();
  bool IsOpen() const;
  const CameraAddress& Address() const { return address_; }

  // Device property requests as the driver takes them: `property` begins with the 24-byte
  // KsProperty header (its set, id and flags are what the driver reads), `data` is the value
  // buffer; `returned` is the byte count the driver reported. Property calls may come from any
  // thread, also while another thread waits for a frame.
  Status GetProperty(std::span<const std::uint8_t> property, std::span<std::uint8_t> data,
                     std::uint32_t& returned);
  Status SetProperty(std::span<const std::uint8_t> property, std::span<const std::uint8_t> data,
                     std::uint32_t& returned);
  // The 40-byte camera-control / proc-amp form of the above.
  Status GetControl(const kernel::ks::Guid& set, std::uint32_t id, std::int32_t& value,
                    std::uint32_t& flags, std::uint32_t& capabilities);
  Status SetControl(const kernel::ks::Guid& set, std::uint32_t id, std::int32_t value,
                    std::uint32_t flags);
  // The driver's device property sets with their items, ranges and current defaults.
  Status PropertySets(std::vector<PropertySetInfo>& sets);
  // The capture pin's offered formats, in the driver's order.
  Status OfferedFormats(std::vector<kernel::ks::KsDataRangeVideo>& formats);
  // The driver's data intersection of a range (of the size it claims) into `format`.
  Status DataIntersection(std::span<const std::uint8_t> range, std::span<std::uint8_t> format,
                          std::uint32_t& returned);

  // The camera's one stream. OpenStream fails with STATUS_DEVICE_BUSY while any client (this
  // or another process) has it open; it is given back at CloseStream, Close, or when the
  // holder's process ends.
  Status OpenStream(std::span<const std::uint8_t> format, std::uint32_t bufferCount = 3);
  Status SetState(StreamState state);
  // Stream property requests of the open stream (connection, dropped frames).
  Status GetStreamProperty(std::span<const std::uint8_t> property, std::span<std::uint8_t> data,
                           std::uint32_t& returned);
  // Waits up to `timeoutMs` for the next frame of a running stream; the frame before it is
  // given back first. Frames come through the stream's ring in shared memory, without a pipe
  // message each. STATUS_TIMEOUT when none came; STATUS_DEVICE_NOT_CONNECTED once the camera
  // was unplugged, its host lost, or its ring broken.
  Status WaitFrame(Frame& frame, DWORD timeoutMs);
  // Gives the last frame's buffer back to the host early (in shared memory, no pipe message).
  void ReleaseFrame();
  Status CloseStream();
  bool StreamOpen() const;

  // True once the camera was unplugged or its host stopped answering; every call then fails
  // with STATUS_DEVICE_NOT_CONNECTED.
  bool DeviceLost() const;
  // Asks the host whether it and its camera are still there; notices a loss in bounded time.
  Status Ping();
  Status QueryHostStatus(HostStatus& status);

 private:
  class StreamMemory;

  std::shared_ptr<HostConnection> Control() const;
  std::shared_ptr<HostConnection> Stream() const;
  // Notes a loss the host reported or a connection that broke; answers `status`.
  Status Noted(Status status);

  // The members are swapped under mutex_; each connection serialises its own calls, so a
  // property call does not wait behind a frame wait.
  mutable std::mutex mutex_;
  CameraAddress address_{};                    // mutex_
  std::shared_ptr<HostConnection> control_;        // mutex_: property calls and queries
  std::shared_ptr<HostConnection> stream_;         // mutex_: the stream's requests and frame waits
  std::shared_ptr<StreamMemory> memory_;       // mutex_: the stream's frames and their ring
  bool lost_ = false;                          // mutex_
};

// Sends one test command to the host of a camera. STATUS_NO_SUCH_DEVICE when no host runs.
Status SendHostCommand(CameraFamily family, std::uint32_t instance, HostCommand command);

// The Win32 error of a status, for HRESULT_FROM_WIN32 (ERROR_SUCCESS for a success).
DWORD Win32ErrorOfStatus(Status status);

}  // namespace devicehost
