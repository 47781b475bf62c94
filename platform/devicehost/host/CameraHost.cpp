/*
 * Runs one simulated camera behind its driver and answers clients' decoded requests for it. Handle
 * sends a request to its handler, and those that need the camera check under deviceMutex_ that the
 * client has greeted the present plug. OpenStream ties a driver stream to a StreamSession, the
 * shared memory and ring the client reads; from then on the pump thread and SetState hand free
 * slots to the driver. Plug and Unplug replace the device and tell the announcer, with the mutex
 * released around those calls. Calls into the adapter are made with deviceMutex_ held.
 */
#include "platform/devicehost/host/CameraHost.h"

#include <algorithm>
#include <cstring>

#include "platform/devicehost/client/DeviceClient.h"
#include "platform/devicehost/host/SimulatedCameras.h"

namespace devicehost {

namespace p = protocol;
using namespace kernel;
using kernel::NTSTATUS;
using namespace kernel::stream;

// The camera on its bus and the stream class's adapter for it, while plugged.
struct CameraHost::Device {
  Device(const CameraAddress& address, DriverObject& driver)
      : camera(MakeSimulatedCamera(address)), stack(camera->Usb()), adapter(driver, &stack) {}

  // The order of these members matters: the stack is built on the camera's USB side and the
  // adapter on the stack, and destruction runs backwards, so the adapter goes while both still
  // exist.
  std::unique_ptr<SimulatedCamera> camera;
  usb::UsbStack stack;
  Adapter adapter;
  bool started = false;
};

namespace {

p::Reply Failure(p::Kind kind, NTSTATUS status) { return {kind, status, p::EmptyReply{}}; }

// Adds the kernel and user time of the whole process. Windows counts them in units of 100 ns,
// hence the division by 10: 25 units give 2 microseconds. If the times cannot be read the answer
// is 0.
std::uint64_t ProcessCpuMicroseconds() {
  FILETIME created, exited, kernelTime, userTime;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernelTime, &userTime)) return 0;
  // A FILETIME is two 32-bit halves; the high one is widened before the shift, since shifting a
  // 32-bit value by 32 is undefined.
  auto ticks = [](const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; };
  return (ticks(kernelTime) + ticks(userTime)) / 10;
}

}  // namespace

// The pump thread starts while the members are being initialised and at once uses wake_,
// deviceMutex_, session_ and stopping_. Members are initialised in the order the class declares
// them, so pump_ has to be declared after all of these. The event resets itself after releasing
// one wait.
CameraHost::CameraHost(CameraAddress address, DriverObject& driver, DeviceAnnouncer& announcer, DriverBinding binding)
    : address_(address),
      driver_(driver),
      announcer_(announcer),
      binding_(binding),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      pump_([this] { Pump(); }) {}

// Unplug ends a running stream first. stopping_ is set before the event, so that the woken pump
// sees it and leaves its loop, and the handle is closed after the join because the pump waits on
// it.
CameraHost::~CameraHost() {
  Unplug();
  stopping_ = true;
  SetEvent(wake_);
  pump_.join();
  CloseHandle(wake_);
}

// True under either driver binding, unlike the plugged flags sent to clients, which count the
// family driver's device alone.
bool CameraHost::Plugged() {
  std::lock_guard<std::mutex> guard(deviceMutex_);
  return device_ != nullptr || classPlugged_;
}

// Works in steps: start the device under the lock, announce it with the lock free, mark it visible
// to clients, then tell the windows. A camera already plugged is a success with no second
// announcement.
NTSTATUS CameraHost::Plug() {
  DriverBinding binding = DriverBinding::Family;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    if (device_ || classPlugged_) return STATUS_SUCCESS;
    binding = binding_;
    if (binding == DriverBinding::SystemClass) {
      // The class driver holds the camera: the family's driver, and with it every client of
      // the host, sees no device.
      classPlugged_ = true;
      ++generation_;
    } else {
      // The device stays local until its start succeeds. After a failure device_ is still null,
      // the generation is unchanged, and the device is destroyed on return.
      auto device = std::make_unique<Device>(address_, driver_);
      const NTSTATUS started = device->adapter.Start();
      if (!NT_SUCCESS(started)) {
        // A device whose start failed is still the driver's to take down.
        StreamRequestBlock uninitialize;
        uninitialize.Command = SrbCommand::UninitializeDevice;
        device->adapter.Call(uninitialize);
        return started;
      }
      device->started = true;
      device_ = std::move(device);
      // Ends all earlier greetings: a client that said Hello at generation 4 no longer passes
      // Current at 5 and must say Hello again.
      ++generation_;
    }
  }
  announcer_.Arrived(binding);
  {
    // Clients see the camera once the system lists it, and before the windows are told of it.
    std::lock_guard<std::mutex> guard(deviceMutex_);
    // The lock was free during the announcement, so an Unplug may have taken the device away
    // meanwhile; device_ is therefore looked at again. Under the class driver it is null and the
    // flag stays false.
    announced_ = device_ != nullptr;
  }
  announcer_.TellArrival();
  return STATUS_SUCCESS;
}

// Takes the device out under the lock, announces the removal with the lock free, then locks again
// to take down the driver. With nothing plugged it succeeds without an announcement.
NTSTATUS CameraHost::Unplug() {
  std::unique_ptr<Device> removed;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    if (classPlugged_) {
      classPlugged_ = false;
    } else {
      if (!device_) return STATUS_SUCCESS;
      announced_ = false;
      // Delivery ends first, so that a waiting client hears of it at once.
      if (session_) session_->End(STATUS_DEVICE_NOT_CONNECTED);
      // The camera leaves its bus before the driver is told, as in a real surprise removal, where
      // the hardware is already gone when the notice comes.
      device_->camera->Unplug();
      StreamRequestBlock removal;
      removal.Command = SrbCommand::SurpriseRemoval;
      device_->adapter.Call(removal);
      // Must come before device_ is moved away, because it still stops and closes the stream
      // through device_->adapter.
      CloseStreamLocked(STATUS_DEVICE_NOT_CONNECTED);
      // From here device_ is null, so Current refuses clients while the interfaces are being
      // removed, though the driver itself is still up.
      removed = std::move(device_);
    }
  }
  // The system loses the camera's interfaces before the driver goes: uninitialising clears
  // DeviceReady, and a capture interface still present beside DeviceReady 0 is what a driver
  // that never started looks like to the monitor, which would repair it.
  announcer_.Removed();
  if (removed) {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    StreamRequestBlock uninitialize;
    uninitialize.Command = SrbCommand::UninitializeDevice;
    removed->adapter.Call(uninitialize);
    removed.reset();
  }
  return STATUS_SUCCESS;
}

// The new binding is stored before the replug, since Plug reads it. A camera that is not plugged
// simply gets the family driver at its next Plug. Unplug and Plug lock deviceMutex_ themselves, so
// the block above them has to release it first.
NTSTATUS CameraHost::BindFamilyDriver() {
  bool replug = false;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    if (binding_ == DriverBinding::Family) return STATUS_SUCCESS;
    binding_ = DriverBinding::Family;
    replug = classPlugged_;
  }
  if (!replug) return STATUS_SUCCESS;
  Unplug();
  return Plug();
}

// The caller must hold deviceMutex_, and go on holding it for as long as it relies on the answer.
// True also means that device_ may be dereferenced.
bool CameraHost::Current(const ClientState& client) {
  return device_ && client.greeted && client.plugGeneration == generation_;
}

// Hello, HostStatus and Command are answered first because they must work without a camera: a Plug
// command comes when there is none. std::get relies on the codec having refused a body that does
// not match its kind; a mismatch would throw.
p::Reply CameraHost::Handle(ClientState& client, const p::Request& request) {
  switch (request.kind) {
    case p::Kind::Hello: return Hello(client, std::get<p::HelloRequest>(request.body));
    case p::Kind::HostStatus: return Status();
    case p::Kind::Command: return Command(client, std::get<p::CommandRequest>(request.body));
    default: break;
  }
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    // The lock ends with this block, so the camera can go before the handler runs; the handlers
    // that use it check again under their own lock. A client that never greeted gets a different
    // status from one whose plug has passed.
    if (!Current(client)) return Failure(request.kind, client.greeted ? STATUS_DEVICE_NOT_CONNECTED : STATUS_INVALID_HANDLE);
  }
  switch (request.kind) {
    case p::Kind::Ping: return {request.kind, STATUS_SUCCESS, p::EmptyReply{}};
    case p::Kind::GetProperty:
    case p::Kind::SetProperty:
    case p::Kind::GetStreamProperty: return Property(client, request.kind, std::get<p::PropertyRequest>(request.body));
    case p::Kind::PropertySets: return PropertySets(client);
    case p::Kind::OfferedFormats: return OfferedFormats(client);
    case p::Kind::DataIntersection: return Intersection(client, std::get<p::IntersectionRequest>(request.body));
    case p::Kind::OpenStream: return OpenStream(client, std::get<p::OpenStreamRequest>(request.body));
    case p::Kind::SetState: return SetState(client, std::get<p::StateRequest>(request.body));
    case p::Kind::CloseStream: {
      std::lock_guard<std::mutex> guard(deviceMutex_);
      // Only the client that opened the stream may close it.
      if (!session_ || streamOwner_ != client.id) return Failure(request.kind, STATUS_INVALID_HANDLE);
      CloseStreamLocked(STATUS_CANCELLED);
      return {request.kind, STATUS_SUCCESS, p::EmptyReply{}};
    }
    default: return Failure(request.kind, STATUS_NOT_IMPLEMENTED);
  }
}

// The greeting is recorded even while no camera is plugged. A later Plug raises the generation, so
// that client has to greet again before it can use the camera.
p::Reply CameraHost::Hello(ClientState& client, const p::HelloRequest& hello) {
  std::lock_guard<std::mutex> guard(deviceMutex_);
  if (hello.family != static_cast<std::uint32_t>(address_.family) || hello.instance != address_.instance) {
    return Failure(p::Kind::Hello, STATUS_NO_SUCH_DEVICE);
  }
  client.greeted = true;
  client.plugGeneration = generation_;
  // plugged stays false between the driver's start and the end of the announcement, so a client
  // does not look for a camera the system has yet to list.
  return {p::Kind::Hello, STATUS_SUCCESS,
          p::HelloReply{hello.family, hello.instance, address_.productId, device_ != nullptr && announced_}};
}

p::Reply CameraHost::Property(ClientState& client, p::Kind kind, const p::PropertyRequest& request) {
  ks::KsProperty header{};
  std::memcpy(&header, request.property.data(), sizeof header);  // the codec checked the size
  std::vector<std::uint8_t> property = request.property;
  // A Get begins with a zeroed buffer of the size the client asked for, so bytes the driver leaves
  // alone go back as zeros.
  std::vector<std::uint8_t> data = kind == p::Kind::SetProperty ? request.data : std::vector<std::uint8_t>(request.dataSize);
  PropertyRequest ks{header.Set, header.Id, header.Flags, property, data};
  StreamRequestBlock srb;
  srb.Property = &ks;
  NTSTATUS status;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    if (!Current(client)) return Failure(kind, STATUS_DEVICE_NOT_CONNECTED);
    // A stream property needs the open stream and its owner and goes through Control; device
    // properties go through Call and need no stream.
    if (kind == p::Kind::GetStreamProperty) {
      if (!stream_ || streamOwner_ != client.id) return Failure(kind, STATUS_INVALID_HANDLE);
      srb.Command = SrbCommand::GetStreamProperty;
      status = device_->adapter.Control(stream_, srb);
    } else {
      srb.Command = kind == p::Kind::SetProperty ? SrbCommand::SetDeviceProperty : SrbCommand::GetDeviceProperty;
      status = device_->adapter.Call(srb);
    }
  }
  p::PropertyReply reply;
  reply.returned = srb.ActualBytesTransferred;
  // A get sends back the bytes the driver reported, never more than the room it was given.
  if (kind != p::Kind::SetProperty && NT_SUCCESS(status)) {
    // Copying more than the buffer holds would read past its end, for instance when the driver
    // reports 48 bytes for a room of 40.
    if (reply.returned > data.size()) return Failure(kind, STATUS_DEVICE_DATA_ERROR);
    reply.data.assign(data.begin(), data.begin() + reply.returned);
  }
  // After a failure or a Set the count has not been compared with any buffer, so one above 65536
  // is replaced by 0. A smaller one, such as the size a short buffer needed, is kept.
  if (reply.returned > p::kMaxPropertyData) reply.returned = 0;
  return {kind, status, reply};
}

// Copies the driver's property table into wire form. Sets past 16 and items past 64 are left out,
// because the codec would refuse the whole reply for one too many.
p::Reply CameraHost::PropertySets(const ClientState& client) {
  p::PropertySetsReply reply;
  std::lock_guard<std::mutex> guard(deviceMutex_);
  if (!Current(client)) return Failure(p::Kind::PropertySets, STATUS_DEVICE_NOT_CONNECTED);
  for (const PropertySet& set : device_->adapter.Information().DeviceProperties) {
    if (reply.sets.size() == p::kMaxPropertySets) break;
    p::WireSet wire{set.Set, {}};
    for (const PropertyItem& item : set.Items) {
      if (wire.items.size() == p::kMaxPropertyItems) break;
      p::WireItem w;
      w.id = item.Id;
      w.supportsGet = item.SupportsGet;
      w.supportsSet = item.SupportsSet;
      w.minProperty = item.MinProperty;
      w.minData = item.MinData;
      // The codec refuses a range whose minimum lies above its maximum. Such a range, or one with
      // no positive step, is dropped here, and its property is still listed without one.
      if (item.Range && item.Range->Minimum <= item.Range->Maximum && item.Range->Step > 0) {
        w.hasRange = true;
        w.minimum = item.Range->Minimum;
        w.maximum = item.Range->Maximum;
        w.step = item.Range->Step;
      }
      if (item.Default) {
        w.hasDefault = true;
        w.defaultValue = *item.Default;
      }
      wire.items.push_back(w);
    }
    reply.sets.push_back(std::move(wire));
  }
  return {p::Kind::PropertySets, STATUS_SUCCESS, reply};
}

p::Reply CameraHost::OfferedFormats(const ClientState& client) {
  p::FormatsReply reply;
  std::lock_guard<std::mutex> guard(deviceMutex_);
  if (!Current(client)) return Failure(p::Kind::OfferedFormats, STATUS_DEVICE_NOT_CONNECTED);
  const StreamInformation& info = device_->adapter.Information();
  if (!info.Streams.empty()) {
    // The formats of the first stream are copied by value while the lock keeps the adapter in
    // place. Null entries are skipped and those past 64 dropped; an adapter without streams gives
    // an empty list and success.
    for (const ks::KsDataRangeVideo* format : info.Streams[0].Formats) {
      if (format && reply.formats.size() < p::kMaxFormats) reply.formats.push_back(*format);
    }
  }
  return {p::Kind::OfferedFormats, STATUS_SUCCESS, reply};
}

// Asks the driver for a format of stream 0 that fits the client's range, with formatSize bytes of
// room for it. A failed call sends no format bytes but keeps the driver's count, unless that is
// above kMaxFormatBytes.
p::Reply CameraHost::Intersection(const ClientState& client, const p::IntersectionRequest& request) {
  std::vector<std::uint8_t> format(request.formatSize);
  DataIntersection intersection{0, request.range, format};
  StreamRequestBlock srb;
  srb.Command = SrbCommand::GetDataIntersection;
  srb.Intersection = &intersection;
  NTSTATUS status;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    if (!Current(client)) return Failure(p::Kind::DataIntersection, STATUS_DEVICE_NOT_CONNECTED);
    status = device_->adapter.Call(srb);
  }
  p::IntersectionReply reply;
  reply.returned = srb.ActualBytesTransferred;
  if (NT_SUCCESS(status)) {
    if (reply.returned > format.size()) return Failure(p::Kind::DataIntersection, STATUS_DEVICE_DATA_ERROR);
    reply.format.assign(format.begin(), format.begin() + reply.returned);
  }
  if (reply.returned > p::kMaxFormatBytes) reply.returned = 0;
  return {p::Kind::DataIntersection, status, reply};
}

p::Reply CameraHost::OpenStream(ClientState& client, const p::OpenStreamRequest& request) {
  constexpr p::Kind kind = p::Kind::OpenStream;
  std::lock_guard<std::mutex> guard(deviceMutex_);
  if (!Current(client)) return Failure(kind, STATUS_DEVICE_NOT_CONNECTED);
  // The host serves one stream at a time, so a second open is refused even when it comes from the
  // same client.
  if (session_) return Failure(kind, STATUS_DEVICE_BUSY);
  ks::KsDataFormatVideoInfoHeader format{};
  // The codec's own minimum for a format is smaller than this structure, so the size is checked
  // before the copy.
  if (request.format.size() < sizeof format) return Failure(kind, STATUS_INVALID_PARAMETER);
  std::memcpy(&format, request.format.data(), sizeof format);
  device_->camera->PrepareStream(format);
  StreamObject* stream = nullptr;
  NTSTATUS status = device_->adapter.OpenStream(0, request.format, stream);
  if (!NT_SUCCESS(status)) return Failure(kind, status);
  // The driver took the format, so its image size is one of its own; still, it sizes memory.
  const std::uint64_t slotBytes = format.VideoInfoHeader.bmiHeader.biSizeImage;
  // The process id and the counter keep names apart. The counter is needed because a closed
  // session can live on while the driver holds its reads, and a new stream must not meet the old
  // memory under the same name.
  const std::wstring name = L"Local\\" + std::wstring(FamilyInfo(address_.family).name) + L"Host." +
                            std::to_wstring(address_.instance) + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                            std::to_wstring(++streamsOpened_);
  std::shared_ptr<StreamSession> session = StreamSession::Create(name, request.bufferCount, slotBytes, wake_);
  if (!session) {
    // The driver's stream is already open but not yet in stream_, so CloseStreamLocked would not
    // find it; it is closed here.
    device_->adapter.CloseStream(stream);
    return Failure(kind, STATUS_INSUFFICIENT_RESOURCES);
  }
  StreamRequestBlock indicate;
  indicate.Command = SrbCommand::IndicateMasterClock;
  indicate.Clock = &masterClock_;
  device_->adapter.Control(stream, indicate);
  // The stream's members are set together once nothing more can fail, so a failed open leaves
  // session_ null and the next client is not told the device is busy.
  stream_ = stream;
  session_ = session;
  streamOwner_ = client.id;
  openFormat_ = request.format;
  SetEvent(wake_);  // the pump now serves this stream
  return {kind, STATUS_SUCCESS,
          p::OpenStreamReply{std::u16string(name.begin(), name.end()), session->Slots(), session->SlotBytes()}};
}

// The shared pointer keeps the session alive for the caller even if the stream closes right after
// the lock is released. A client that does not own the stream gets null.
std::shared_ptr<StreamSession> CameraHost::OwnedSession(const ClientState& client) {
  std::lock_guard<std::mutex> guard(deviceMutex_);
  return session_ && streamOwner_ == client.id ? session_ : nullptr;
}

p::Reply CameraHost::SetState(ClientState& client, const p::StateRequest& request) {
  std::shared_ptr<StreamSession> session;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    if (!session_ || streamOwner_ != client.id) return Failure(p::Kind::SetState, STATUS_INVALID_HANDLE);
    session = session_;
    const KsState state = static_cast<KsState>(request.state);
    // The session stops running before the driver leaves Run, and starts below only after the
    // driver has accepted Run, so a refused Run leaves it stopped.
    if (state != KsState::Run) session->SetRunning(false);
    StreamRequestBlock srb;
    srb.Command = SrbCommand::SetStreamState;
    srb.State = state;
    const NTSTATUS status = device_->adapter.Control(stream_, srb);
    if (!NT_SUCCESS(status)) return Failure(p::Kind::SetState, status);
    if (state == KsState::Run) session->SetRunning(true);
  }
  // Gives the driver its buffers at once instead of waiting for the pump. It locks deviceMutex_
  // itself and so has to stand outside the block above.
  SubmitFreeSlots(session);
  return {p::Kind::SetState, STATUS_SUCCESS, p::EmptyReply{}};
}

void CameraHost::SubmitFreeSlots(const std::shared_ptr<StreamSession>& session) {
  std::lock_guard<std::mutex> guard(deviceMutex_);
  // The caller copied its session before this lock was taken. If the stream has closed or another
  // has opened since, the pointers differ and none of the old slots reach the new stream.
  if (!device_ || session_ != session || !stream_) return;
  for (auto& [srb, done] : session->TakeFreeSlots()) device_->adapter.SubmitData(stream_, srb, std::move(done));
}

void CameraHost::Pump() {
  // Without a stream there is nothing to hand out; with one, a give-back the client did not
  // signal (it had not been asked) is picked up at the next completion or after a while.
  constexpr DWORD kStreamPollMs = 100;
  while (!stopping_) {
    std::shared_ptr<StreamSession> session;
    {
      std::lock_guard<std::mutex> guard(deviceMutex_);
      // The copy keeps the session, and with it the event waited on below, alive while the pump
      // sleeps without the lock.
      session = session_;
    }
    const HANDLE events[2] = {wake_, session ? session->GivenEvent() : nullptr};
    // The result does not matter: a signal or a timeout both lead to another look for free slots.
    // With no session only wake_ is waited on, without limit, until OpenStream or the destructor
    // sets it.
    WaitForMultipleObjects(session ? 2 : 1, events, FALSE, session ? kStreamPollMs : INFINITE);
    if (session && !stopping_) SubmitFreeSlots(session);
  }
}

// Needs deviceMutex_ held and, when a session is open, device_ still set. The client hears the end
// first, then the driver is stopped and closed. Without a session it does nothing, so Unplug calls
// it unconditionally.
void CameraHost::CloseStreamLocked(NTSTATUS endStatus) {
  if (!session_) return;
  std::shared_ptr<StreamSession> session = std::move(session_);
  session_.reset();
  session->End(endStatus);
  if (stream_) {
    StreamRequestBlock stop;
    stop.Command = SrbCommand::SetStreamState;
    stop.State = KsState::Stop;
    device_->adapter.Control(stream_, stop);
    device_->adapter.CloseStream(stream_);
  }
  // Reads the driver still holds keep the session (and its memory) alive through their
  // completions; waiting here only keeps the next stream from meeting them.
  session->WaitDriverDone(std::chrono::milliseconds(2000));
  stream_ = nullptr;
  streamOwner_ = 0;
  openFormat_.clear();
}

// A client that goes away without CloseStream would otherwise leave session_ set, and each later
// open would be answered as busy. Another client's stream is left alone.
void CameraHost::Disconnected(ClientState& client) {
  std::lock_guard<std::mutex> guard(deviceMutex_);
  if (session_ && streamOwner_ == client.id) CloseStreamLocked(STATUS_CANCELLED);
}

// Needs neither a greeting nor a camera. The format is filled in only while a session is open,
// since the codec refuses one in a reply that says nothing is streaming.
p::Reply CameraHost::Status() {
  p::HostStatusReply reply;
  {
    std::lock_guard<std::mutex> guard(deviceMutex_);
    reply.plugged = device_ != nullptr;
    reply.streaming = session_ != nullptr;
    if (session_) {
      reply.openFormat = openFormat_;
      reply.framesDelivered = session_->FramesDelivered();
      reply.framesCompleted = session_->FramesCompleted();
    }
  }
  reply.hostCpuMicroseconds = ProcessCpuMicroseconds();
  return {p::Kind::HostStatus, STATUS_SUCCESS, reply};
}

// snapshot chooses between the snapshot button (true) and the zoom button (false). Without a
// device the press is dropped and the command still reports success.
void CameraHost::HoldButton(bool snapshot, bool down) {
  std::lock_guard<std::mutex> guard(deviceMutex_);
  if (!device_) return;
  device_->camera->HoldButton(snapshot, down);
}

p::Reply CameraHost::Command(ClientState& client, const p::CommandRequest& request) {
  NTSTATUS status = STATUS_SUCCESS;
  // The codec lets through commands 1 to 8 alone, so there is no default case. Plug, Unplug and
  // BindFamilyDriver supply the reply's status; the others leave it at success.
  switch (static_cast<HostCommand>(request.command)) {
    case HostCommand::Plug: status = Plug(); break;
    case HostCommand::Unplug: status = Unplug(); break;
    case HostCommand::PressSnapshot: HoldButton(true, true); break;
    case HostCommand::ReleaseSnapshot: HoldButton(true, false); break;
    case HostCommand::PressZoom: HoldButton(false, true); break;
    case HostCommand::ReleaseZoom: HoldButton(false, false); break;
    // Quit only marks the client here, so that its reply can still be sent before the host ends.
    case HostCommand::Quit: client.quitAfterReply = true; break;
    case HostCommand::BindFamilyDriver: status = BindFamilyDriver(); break;
  }
  return {p::Kind::Command, status, p::EmptyReply{}};
}

}  // namespace devicehost
