/*
 * Speaks to a camera's host process over two pipe connections, one for device requests and one for
 * the open stream, while frame bytes come through shared memory. Open connects and greets the
 * host; OpenStream needs that first, then makes the second connection and maps the memory the host
 * names. Requests copy the connection pointer under mutex_, call without holding it, and pass a
 * lost-camera status through Noted, which DeviceLost reads. WaitFrame and ReleaseFrame work on the
 * stream's ring, and CloseStream ends the stream's connection before it drops the memory.
 */
#include "platform/devicehost/client/DeviceClient.h"

#include <algorithm>
#include <cstring>

#include "platform/devicehost/client/HostConnection.h"
#include "platform/devicehost/codec/frame_ring.h"
#include "platform/devicehost/codec/host_protocol.h"

namespace devicehost {

namespace p = protocol;
using namespace kernel;
using kernel::NTSTATUS;

// The stream's frame buffers and their ring: the host's shared memory mapped read-only, the
// client's page, and the events of both sides.
class DeviceClient::StreamMemory {
 public:
  // Maps and opens everything by the name in the host's reply; the client page and both events use
  // that name plus a suffix. Map and the event calls store straight into the new object, so every
  // early nullptr return lets the destructor release whatever was already opened.
  static std::shared_ptr<StreamMemory> Open(const p::OpenStreamReply& reply, HostConnection& stream) {
    const std::wstring name(reply.memoryName.begin(), reply.memoryName.end());
    auto named = [&](std::u16string_view suffix) { return name + std::wstring(suffix.begin(), suffix.end()); };
    auto memory = std::make_shared<StreamMemory>();
    // The codec bounded both factors, so the size fits a size_t.
    const std::uint64_t bytes = ring::kHostPageBytes + std::uint64_t{reply.slotCount} * reply.slotBytes;
    // The host's section is mapped for reading only, since this side writes nothing but its own
    // client page.
    if (!Map(name, FILE_MAP_READ, bytes, memory->mapping_, memory->view_) ||
        !Map(named(ring::kClientPageSuffix), FILE_MAP_WRITE, ring::kClientPageBytes, memory->clientMapping_,
             memory->clientView_)) {
      return nullptr;
    }
    // Each event is opened with just the right this side uses: published_ is waited on, given_ is
    // set.
    memory->published_ = OpenEventW(SYNCHRONIZE, FALSE, named(ring::kPublishedEventSuffix).c_str());
    memory->given_ = OpenEventW(EVENT_MODIFY_STATE, FALSE, named(ring::kGivenEventSuffix).c_str());
    if (!memory->published_ || !memory->given_) return nullptr;
    const auto& page = *reinterpret_cast<const ring::HostPage*>(memory->view_);
    // The layout must match the reply before the consumer is built on the page, because frame
    // addresses are later computed from these same slot figures.
    if (!ring::Consumer::LayoutMatches(page, reply.slotCount, reply.slotBytes)) return nullptr;
    memory->consumer_.emplace(page, *reinterpret_cast<ring::ClientPage*>(memory->clientView_), reply.slotCount,
                              reply.slotBytes);
    memory->slotBytes_ = reply.slotBytes;
    // This may be null. Wait then watches the published event alone, and a lost host is found
    // through the pipe instead.
    memory->hostProcess_ = stream.OpenHostProcess();
    return memory;
  }
  ~StreamMemory() {
    // The consumer was built on both mapped pages, so it goes before they are unmapped.
    consumer_.reset();
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (clientView_) UnmapViewOfFile(clientView_);
    if (clientMapping_) CloseHandle(clientMapping_);
    for (HANDLE handle : {published_, given_, hostProcess_}) {
      if (handle) CloseHandle(handle);
    }
  }

  // The next frame (STATUS_SUCCESS), none yet (STATUS_PENDING), the status that ended delivery,
  // or STATUS_DEVICE_NOT_CONNECTED once the host's page broke the ring's rules.
  Status Take(Frame& frame) {
    // Keeps Take and GiveBack from using the consumer at once, as ReleaseFrame may run on another
    // thread than WaitFrame.
    std::lock_guard<std::mutex> guard(mutex_);
    ring::Entry entry;
    std::int32_t end = 0;
    switch (consumer_->Take(entry, end)) {
      case ring::Consumer::Next::Empty: return STATUS_PENDING;
      // The consumer fills `end` with the status that ended delivery; it is handed on unchanged.
      case ring::Consumer::Next::Ended: return static_cast<Status>(end);
      case ring::Consumer::Next::Broken: return STATUS_DEVICE_NOT_CONNECTED;
      case ring::Consumer::Next::Frame: break;
    }
    // The ring checked the slot and the sizes against the stream's memory.
    frame.data = view_ + static_cast<std::size_t>(ring::kHostPageBytes + std::uint64_t{entry.slot} * slotBytes_);
    // The fields are copied out of the ring entry, but the frame's bytes are not: `data` points
    // into the mapped view, so it holds only while the slot is not given back and the view stays
    // mapped.
    frame.dataUsed = entry.dataUsed;
    frame.frameExtent = entry.frameExtent;
    frame.presentationTime = entry.presentationTime;
    frame.duration = entry.duration;
    frame.optionsFlags = entry.optionsFlags;
    frame.frameFlags = entry.frameFlags;
    frame.pictureNumber = entry.pictureNumber;
    frame.dropCount = entry.dropCount;
    frame.checksum = entry.checksum;
    return STATUS_SUCCESS;
  }
  // Gives every frame taken back, telling the host when it asked.
  void GiveBack() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (consumer_->GiveBack()) SetEvent(given_);
  }
  enum class Woken { Published, HostGone, TimedOut };
  // Takes no lock, so a sleeping waiter never blocks GiveBack. That works because the handles are
  // set in Open before the object is shared and stay unchanged until the destructor.
  Woken Wait(DWORD ms) const {
    // When both handles are signalled the system reports the lower index, so a published frame is
    // looked at before the host's end is.
    const HANDLE events[2] = {published_, hostProcess_};
    const DWORD waited = WaitForMultipleObjects(hostProcess_ ? 2 : 1, events, FALSE, ms);
    if (waited == WAIT_OBJECT_0) return Woken::Published;
    return waited == WAIT_OBJECT_0 + 1 ? Woken::HostGone : Woken::TimedOut;
  }

 private:
  // Maps a section the host made; the mapping must really hold what it announced.
  static bool Map(const std::wstring& name, DWORD access, std::uint64_t bytes, HANDLE& mapping, std::uint8_t*& view) {
    // Both results go to the caller's members even when a later check fails, which leaves their
    // release to the destructor.
    mapping = OpenFileMappingW(access, FALSE, name.c_str());
    if (!mapping) return false;
    view = static_cast<std::uint8_t*>(MapViewOfFile(mapping, access, 0, 0, static_cast<SIZE_T>(bytes)));
    MEMORY_BASIC_INFORMATION info{};
    // The region size counts whole pages, so it may exceed `bytes`; it must not fall short, or a
    // slot address could lie past the view.
    return view && VirtualQuery(view, &info, sizeof info) && info.RegionSize >= bytes;
  }

  HANDLE mapping_ = nullptr;
  std::uint8_t* view_ = nullptr;
  HANDLE clientMapping_ = nullptr;
  std::uint8_t* clientView_ = nullptr;
  HANDLE published_ = nullptr;
  HANDLE given_ = nullptr;
  // The host's process handle, signalled when the process ends; null when it could not be had.
  HANDLE hostProcess_ = nullptr;
  // Slot n starts at kHostPageBytes + n * slotBytes_: with slots of 614400 bytes, slot 2 starts
  // 1228800 bytes after the host's page. The 64-bit type keeps the product from wrapping at 32
  // bits.
  std::uint64_t slotBytes_ = 0;
  std::mutex mutex_;
  std::optional<ring::Consumer> consumer_;  // mutex_
};

DeviceClient::DeviceClient() = default;

DeviceClient::~DeviceClient() { Close(); }

// Returns a copy of the pointer, so the connection object outlives a Close on another thread for
// as long as the caller's request runs. Null when the client is not open.
std::shared_ptr<HostConnection> DeviceClient::Control() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return control_;
}

std::shared_ptr<HostConnection> DeviceClient::Stream() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return stream_;
}

// Only STATUS_DEVICE_NOT_CONNECTED sets the flag; a time-out or a refused parameter leaves it
// alone. Once set it stays until Close or the next Open. It locks mutex_, which is not recursive,
// so callers must not hold that lock.
Status DeviceClient::Noted(Status status) {
  if (status == STATUS_DEVICE_NOT_CONNECTED) {
    std::lock_guard<std::mutex> guard(mutex_);
    lost_ = true;
  }
  return status;
}

namespace {

// Says hello on a new connection: the host must serve this camera, and the camera be plugged.
Status Greet(HostConnection& connection, const CameraAddress& address) {
  p::Reply reply;
  const Status status =
      connection.Call({p::Kind::Hello, p::HelloRequest{static_cast<std::uint32_t>(address.family), address.instance}}, reply);
  if (!NT_SUCCESS(status)) return status;
  // std::get throws if the body holds another kind of reply, so this relies on a successful Call
  // having matched the reply to the request.
  const auto& hello = std::get<p::HelloReply>(reply.body);
  // Identity is checked before the plugged flag: a host of another camera answers
  // STATUS_NO_SUCH_DEVICE whether or not its own camera is plugged.
  if (hello.family != static_cast<std::uint32_t>(address.family) || hello.instance != address.instance) {
    return STATUS_NO_SUCH_DEVICE;
  }
  return hello.plugged ? STATUS_SUCCESS : STATUS_DEVICE_NOT_CONNECTED;
}

}  // namespace

Status DeviceClient::Open(const std::wstring& devicePath, DWORD timeoutMs) {
  // Closing first means that a failed Open leaves the client closed, even if it was open before.
  Close();
  const std::optional<CameraAddress> address = ParseDevicePath(devicePath);
  if (!address) return STATUS_OBJECT_NAME_INVALID;
  std::shared_ptr<HostConnection> control;
  Status status = HostConnection::Connect(HostPipeName(address->family, address->instance), timeoutMs, control);
  if (!NT_SUCCESS(status)) return status;
  status = Greet(*control, *address);
  if (!NT_SUCCESS(status)) return status;
  // The members change only after the host has been greeted, and the lock is not held while
  // waiting for it, so IsOpen and DeviceLost do not stall behind a slow connect.
  std::lock_guard<std::mutex> guard(mutex_);
  address_ = *address;
  control_ = std::move(control);
  lost_ = false;
  return STATUS_SUCCESS;
}

void DeviceClient::Close() {
  // Must come before the lock below, because CloseStream takes mutex_ itself.
  CloseStream();
  std::lock_guard<std::mutex> guard(mutex_);
  // Another thread may still hold a copy from Control(), so dropping this reference alone would
  // not end the connection.
  if (control_) control_->Cancel();
  control_.reset();
  lost_ = false;
}

// Stays true after the camera is lost; only Close, or an Open that begins with it, clears the
// connection.
bool DeviceClient::IsOpen() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return control_ != nullptr;
}

// Reports what earlier calls noticed and does not ask the host; Ping does that.
bool DeviceClient::DeviceLost() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return lost_;
}

namespace {

// The shared path of the three property methods. It checks the sizes, sends a copy of the request
// and copies the answer's bytes to `out`. `returned` is zeroed first, so it stays 0 when no
// property answer came back.
Status PropertyCall(HostConnection* connection, p::Kind kind, std::span<const std::uint8_t> property,
                    std::span<const std::uint8_t> in, std::span<std::uint8_t> out, std::uint32_t& returned) {
  returned = 0;
  if (!connection) return STATUS_INVALID_HANDLE;
  // The property must hold at least the whole KsProperty header; the upper bounds are the
  // protocol's own limits.
  if (property.size() < sizeof(ks::KsProperty) || property.size() > p::kMaxPropertyBytes ||
      in.size() > p::kMaxPropertyData || out.size() > p::kMaxPropertyData) {
    return STATUS_INVALID_PARAMETER;
  }
  p::PropertyRequest request;
  request.property.assign(property.begin(), property.end());
  request.data.assign(in.begin(), in.end());
  // For a set this is the size of the value sent, otherwise the room the caller has: a get with a
  // 40-byte buffer sends no data and a dataSize of 40.
  request.dataSize = static_cast<std::uint32_t>(kind == p::Kind::SetProperty ? in.size() : out.size());
  p::Reply reply;
  const Status status = connection->Call({kind, request}, reply);
  // Failures too carry the count the driver reported (the room a value needs).
  const auto* answer = std::get_if<p::PropertyReply>(&reply.body);
  if (!answer) return status;
  if (answer->data.size() > out.size()) return STATUS_DEVICE_NOT_CONNECTED;  // the host broke the protocol
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!answer->data.empty()) std::memcpy(out.data(), answer->data.data(), answer->data.size());
  // This is the driver's count, not the number of bytes copied: a call with an empty buffer can
  // get 40 here with nothing written.
  returned = answer->returned;
  return status;
}

}  // namespace

Status DeviceClient::GetProperty(std::span<const std::uint8_t> property, std::span<std::uint8_t> data,
                                 std::uint32_t& returned) {
  // The temporary pointer from Control() lives to the end of the whole expression, so the raw
  // pointer is valid throughout the call.
  return Noted(PropertyCall(Control().get(), p::Kind::GetProperty, property, {}, data, returned));
}

Status DeviceClient::SetProperty(std::span<const std::uint8_t> property, std::span<const std::uint8_t> data,
                                 std::uint32_t& returned) {
  return Noted(PropertyCall(Control().get(), p::Kind::SetProperty, property, data, {}, returned));
}

Status DeviceClient::GetStreamProperty(std::span<const std::uint8_t> property, std::span<std::uint8_t> data,
                                       std::uint32_t& returned) {
  // Goes over the stream's connection, so it queues with that stream's other requests and not with
  // device property calls.
  const std::shared_ptr<HostConnection> stream = Stream();
  if (!stream) return STATUS_INVALID_HANDLE;
  return Noted(PropertyCall(stream.get(), p::Kind::GetStreamProperty, property, {}, data, returned));
}

Status DeviceClient::GetControl(const ks::Guid& set, std::uint32_t id, std::int32_t& value, std::uint32_t& flags,
                                std::uint32_t& capabilities) {
  ks::KsPropertyControl control{};
  control.Property = {set, id, ks::KSPROPERTY_TYPE_GET};
  std::uint8_t property[sizeof control];
  std::memcpy(property, &control, sizeof control);
  std::uint8_t data[sizeof control] = {};
  std::uint32_t returned = 0;
  const Status status = GetProperty(property, data, returned);
  if (!NT_SUCCESS(status)) return status;
  // A short answer would leave part of the structure unset, so it is refused; the caller's three
  // outputs are written only from a complete one.
  if (returned < sizeof control) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(&control, data, sizeof control);
  value = control.Value;
  flags = control.Flags;
  capabilities = control.Capabilities;
  return status;
}

Status DeviceClient::SetControl(const ks::Guid& set, std::uint32_t id, std::int32_t value, std::uint32_t flags) {
  ks::KsPropertyControl control{};
  control.Property = {set, id, ks::KSPROPERTY_TYPE_SET};
  control.Value = value;
  control.Flags = flags;
  std::uint8_t bytes[sizeof control];
  std::memcpy(bytes, &control, sizeof control);
  std::uint32_t returned = 0;
  // The same bytes serve as the property and as the value buffer, so the driver finds the value
  // and flags in both. The count it reports is not passed on.
  return SetProperty(bytes, bytes, returned);
}

Status DeviceClient::PropertySets(std::vector<PropertySetInfo>& sets) {
  // Cleared before anything can fail, so the caller never keeps sets from an earlier call.
  sets.clear();
  const std::shared_ptr<HostConnection> control = Control();
  if (!control) return STATUS_INVALID_HANDLE;
  p::Reply reply;
  const Status status = Noted(control->Call({p::Kind::PropertySets, p::EmptyRequest{}}, reply));
  if (!NT_SUCCESS(status)) return status;
  for (const p::WireSet& wire : std::get<p::PropertySetsReply>(reply.body).sets) {
    PropertySetInfo set{wire.set, {}};
    for (const p::WireItem& w : wire.items) {
      PropertyItemInfo item;
      item.id = w.id;
      item.supportsGet = w.supportsGet;
      item.supportsSet = w.supportsSet;
      item.minProperty = w.minProperty;
      item.minData = w.minData;
      // One flag covers minimum, maximum and step, which keeps them all present or all empty; the
      // default has its own flag.
      if (w.hasRange) {
        item.minimum = w.minimum;
        item.maximum = w.maximum;
        item.step = w.step;
      }
      if (w.hasDefault) item.defaultValue = w.defaultValue;
      set.items.push_back(item);
    }
    sets.push_back(std::move(set));
  }
  return status;
}

Status DeviceClient::OfferedFormats(std::vector<ks::KsDataRangeVideo>& formats) {
  formats.clear();
  const std::shared_ptr<HostConnection> control = Control();
  if (!control) return STATUS_INVALID_HANDLE;
  p::Reply reply;
  const Status status = Noted(control->Call({p::Kind::OfferedFormats, p::EmptyRequest{}}, reply));
  if (NT_SUCCESS(status)) formats = std::get<p::FormatsReply>(reply.body).formats;
  return status;
}

Status DeviceClient::DataIntersection(std::span<const std::uint8_t> range, std::span<std::uint8_t> format,
                                      std::uint32_t& returned) {
  returned = 0;
  const std::shared_ptr<HostConnection> control = Control();
  if (!control) return STATUS_INVALID_HANDLE;
  if (range.size() < sizeof(ks::KsDataRange) || range.size() > p::kMaxFormatBytes) return STATUS_INVALID_PARAMETER;
  // A buffer beyond the protocol's limit is not refused: the host is just told of kMaxFormatBytes
  // of room.
  p::IntersectionRequest request{{range.begin(), range.end()},
                                 static_cast<std::uint32_t>(std::min<std::size_t>(format.size(), p::kMaxFormatBytes))};
  p::Reply reply;
  const Status status = Noted(control->Call({p::Kind::DataIntersection, request}, reply));
  // The answer is looked for whatever the status, so a failure that carries one still reports its
  // count.
  const auto* answer = std::get_if<p::IntersectionReply>(&reply.body);
  if (!answer) return status;
  // An answer larger than the caller's buffer is never copied; it counts as a lost host.
  if (answer->format.size() > format.size()) return Noted(STATUS_DEVICE_NOT_CONNECTED);
  if (!answer->format.empty()) std::memcpy(format.data(), answer->format.data(), answer->format.size());
  returned = answer->returned;
  return status;
}

Status DeviceClient::OpenStream(std::span<const std::uint8_t> format, std::uint32_t bufferCount) {
  CameraAddress address;
  {
    // The checks and the address copy share one lock, which is released before the slow work with
    // the host.
    std::lock_guard<std::mutex> guard(mutex_);
    if (!control_) return STATUS_INVALID_HANDLE;
    if (lost_) return STATUS_DEVICE_NOT_CONNECTED;
    if (stream_) return STATUS_DEVICE_BUSY;
    address = address_;
  }
  if (format.size() < sizeof(ks::KsDataFormat) || format.size() > p::kMaxFormatBytes || bufferCount < 1 ||
      bufferCount > p::kMaxSlots) {
    return STATUS_INVALID_PARAMETER;
  }
  std::shared_ptr<HostConnection> stream;
  // The stream gets its own connection, so its requests do not hold up property calls on the other
  // one.
  Status status = HostConnection::Connect(HostPipeName(address.family, address.instance), kHostAnswerTimeoutMs, stream);
  if (NT_SUCCESS(status)) status = Greet(*stream, address);
  // The control connection proved earlier that a host served this camera, so finding none now
  // means it was lost, and Noted must record it as such.
  if (!NT_SUCCESS(status)) return Noted(status == STATUS_NO_SUCH_DEVICE ? STATUS_DEVICE_NOT_CONNECTED : status);
  p::Reply reply;
  status = stream->Call({p::Kind::OpenStream, p::OpenStreamRequest{{format.begin(), format.end()}, bufferCount}}, reply);
  if (!NT_SUCCESS(status)) return Noted(status);
  std::shared_ptr<StreamMemory> memory = StreamMemory::Open(std::get<p::OpenStreamReply>(reply.body), *stream);
  if (!memory) {
    // Closing the connection gives the stream back.
    stream->Cancel();
    return STATUS_INSUFFICIENT_RESOURCES;
  }
  // Both members are set under one lock, so WaitFrame does not see a new stream without its
  // memory.
  std::lock_guard<std::mutex> guard(mutex_);
  stream_ = std::move(stream);
  memory_ = std::move(memory);
  return STATUS_SUCCESS;
}

Status DeviceClient::SetState(StreamState state) {
  const std::shared_ptr<HostConnection> stream = Stream();
  if (!stream) return STATUS_INVALID_HANDLE;
  p::Reply reply;
  return Noted(stream->Call({p::Kind::SetState, p::StateRequest{static_cast<std::uint32_t>(state)}}, reply));
}

// Loops over Take and Wait until there is a frame, an end status, a lost host or the deadline. The
// copied pointers keep the mapping and the connection alive during the wait, even if CloseStream
// runs meanwhile.
Status DeviceClient::WaitFrame(Frame& frame, DWORD timeoutMs) {
  std::shared_ptr<HostConnection> stream;
  std::shared_ptr<StreamMemory> memory;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    stream = stream_;
    memory = memory_;
  }
  if (!stream || !memory) return STATUS_INVALID_HANDLE;
  // The frame before is given back first: its bytes are the caller's no more.
  memory->GiveBack();
  // Waits in slices: a host that is gone without the system naming its process is noticed by
  // its end of the pipe.
  constexpr DWORD kLostHostSliceMs = 250;
  // With a time-out of 600 ms and no events, the waits last about 250, 250 and 100 ms.
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    // The ring is read before the clock, so a frame already there is returned even with a time-out
    // of 0. A wake-up that brings no frame just leads to another wait for the time left.
    const Status status = memory->Take(frame);
    if (status != STATUS_PENDING) return Noted(status);
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return STATUS_TIMEOUT;
    switch (memory->Wait(static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kLostHostSliceMs)))) {
      case StreamMemory::Woken::Published: break;
      case StreamMemory::Woken::HostGone: return Noted(STATUS_DEVICE_NOT_CONNECTED);
      case StreamMemory::Woken::TimedOut:
        if (!stream->Alive()) return Noted(STATUS_DEVICE_NOT_CONNECTED);
        break;
    }
  }
}

// Does nothing without a stream. mutex_ is released before GiveBack takes the ring's own lock, so
// the two are never held together.
void DeviceClient::ReleaseFrame() {
  std::shared_ptr<StreamMemory> memory;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    memory = memory_;
  }
  if (memory) memory->GiveBack();
}

Status DeviceClient::CloseStream() {
  std::shared_ptr<HostConnection> stream;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Taking the pointer out under the lock lets just one of several callers send the close; the
    // others get STATUS_INVALID_HANDLE.
    stream = std::move(stream_);
    stream_.reset();
  }
  if (!stream) return STATUS_INVALID_HANDLE;
  p::Reply reply;
  const Status status = stream->Call({p::Kind::CloseStream, p::EmptyRequest{}}, reply, 0);
  // The connection is ended whatever the host answered, so a failed close does not keep it open.
  stream->Cancel();
  std::lock_guard<std::mutex> guard(mutex_);
  // Drops only the client's reference: a WaitFrame still running holds its own, and the views are
  // unmapped when the last one goes.
  memory_.reset();
  // A camera that is gone has no stream to close: that is no failure of the close.
  return status == STATUS_DEVICE_NOT_CONNECTED ? STATUS_SUCCESS : status;
}

bool DeviceClient::StreamOpen() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return stream_ != nullptr;
}

Status DeviceClient::Ping() {
  const std::shared_ptr<HostConnection> control = Control();
  if (!control) return STATUS_INVALID_HANDLE;
  p::Reply reply;
  return Noted(control->Call({p::Kind::Ping, p::EmptyRequest{}}, reply));
}

// The caller's structure is written only on success and keeps its old contents otherwise.
Status DeviceClient::QueryHostStatus(HostStatus& status) {
  const std::shared_ptr<HostConnection> control = Control();
  if (!control) return STATUS_INVALID_HANDLE;
  p::Reply reply;
  const Status result = control->Call({p::Kind::HostStatus, p::EmptyRequest{}}, reply);
  if (!NT_SUCCESS(result)) return Noted(result);
  const auto& answer = std::get<p::HostStatusReply>(reply.body);
  status.plugged = answer.plugged;
  status.streaming = answer.streaming;
  status.openFormat = answer.openFormat;
  status.framesDelivered = answer.framesDelivered;
  status.framesCompleted = answer.framesCompleted;
  status.hostCpuMicroseconds = answer.hostCpuMicroseconds;
  return result;
}

Status SendHostCommand(CameraFamily family, std::uint32_t instance, HostCommand command) {
  std::shared_ptr<HostConnection> connection;
  Status status = HostConnection::Connect(HostPipeName(family, instance), kHostAnswerTimeoutMs, connection);
  if (!NT_SUCCESS(status)) return status;
  p::Reply reply;
  // Sent without a Hello: the greeting fails for an unplugged camera, and that is just when Plug
  // is needed.
  status = connection->Call({p::Kind::Command, p::CommandRequest{static_cast<std::uint32_t>(command)}}, reply);
  connection->Cancel();
  return status;
}

// Timeout and pending are success codes by their sign, so without cases of their own the default
// would turn them into ERROR_SUCCESS. The mapping cannot be reversed: a missing device and a
// missing name both give ERROR_FILE_NOT_FOUND.
DWORD Win32ErrorOfStatus(Status status) {
  switch (static_cast<std::uint32_t>(status)) {
    case static_cast<std::uint32_t>(STATUS_SUCCESS): return ERROR_SUCCESS;
    case static_cast<std::uint32_t>(STATUS_TIMEOUT): return WAIT_TIMEOUT;
    case static_cast<std::uint32_t>(STATUS_PENDING): return ERROR_IO_PENDING;
    case static_cast<std::uint32_t>(STATUS_BUFFER_OVERFLOW): return ERROR_MORE_DATA;
    case static_cast<std::uint32_t>(STATUS_DEVICE_BUSY): return ERROR_BUSY;
    case static_cast<std::uint32_t>(STATUS_NO_MORE_ENTRIES): return ERROR_NO_MORE_ITEMS;
    case static_cast<std::uint32_t>(STATUS_NOT_IMPLEMENTED): return ERROR_INVALID_FUNCTION;
    case static_cast<std::uint32_t>(STATUS_INVALID_HANDLE): return ERROR_INVALID_HANDLE;
    case static_cast<std::uint32_t>(STATUS_INVALID_PARAMETER): return ERROR_INVALID_PARAMETER;
    case static_cast<std::uint32_t>(STATUS_NO_SUCH_DEVICE): return ERROR_FILE_NOT_FOUND;
    case static_cast<std::uint32_t>(STATUS_END_OF_FILE): return ERROR_HANDLE_EOF;
    case static_cast<std::uint32_t>(STATUS_NO_MEMORY): return ERROR_NOT_ENOUGH_MEMORY;
    case static_cast<std::uint32_t>(STATUS_BUFFER_TOO_SMALL): return ERROR_INSUFFICIENT_BUFFER;
    case static_cast<std::uint32_t>(STATUS_OBJECT_NAME_INVALID): return ERROR_INVALID_NAME;
    case static_cast<std::uint32_t>(STATUS_OBJECT_NAME_NOT_FOUND): return ERROR_FILE_NOT_FOUND;
    case static_cast<std::uint32_t>(STATUS_OBJECT_NAME_COLLISION): return ERROR_ALREADY_EXISTS;
    case static_cast<std::uint32_t>(STATUS_OBJECT_PATH_NOT_FOUND): return ERROR_PATH_NOT_FOUND;
    case static_cast<std::uint32_t>(STATUS_INSUFFICIENT_RESOURCES): return ERROR_NO_SYSTEM_RESOURCES;
    case static_cast<std::uint32_t>(STATUS_DEVICE_DATA_ERROR): return ERROR_CRC;
    case static_cast<std::uint32_t>(STATUS_DEVICE_NOT_CONNECTED): return ERROR_DEVICE_NOT_CONNECTED;
    case static_cast<std::uint32_t>(STATUS_IO_TIMEOUT): return ERROR_SEM_TIMEOUT;
    case static_cast<std::uint32_t>(STATUS_NOT_SUPPORTED): return ERROR_NOT_SUPPORTED;
    case static_cast<std::uint32_t>(STATUS_CANCELLED): return ERROR_OPERATION_ABORTED;
    case static_cast<std::uint32_t>(STATUS_FILE_CLOSED): return ERROR_FILE_INVALID;
    case static_cast<std::uint32_t>(STATUS_NO_MATCH): return ERROR_NO_MATCH;
    case static_cast<std::uint32_t>(STATUS_NO_DATA_DETECTED): return ERROR_NO_DATA_DETECTED;
    // An unlisted status keeps at least its outcome: success stays success, and any other becomes
    // ERROR_GEN_FAILURE.
    default: return NT_SUCCESS(status) ? ERROR_SUCCESS : ERROR_GEN_FAILURE;
  }
}

}  // namespace devicehost
