#pragma once
// One simulated camera served by the driver as the kernel would serve it: the driver's
// registration, the camera on its bus under the stream class's adapter while plugged, the one
// stream, and the answers to the clients' requests.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "kernel/stream.h"
#include "platform/devicehost/client/CameraFamilies.h"
#include "platform/devicehost/codec/host_protocol.h"
#include "platform/devicehost/host/StreamSession.h"

namespace devicehost {

// What the host knows of one pipe client.
struct ClientState {
  std::uint64_t id = 0;
  bool greeted = false;
  std::uint64_t plugGeneration = 0;  // the plug the client greeted; a later plug is another device
  bool quitAfterReply = false;
};

// Which driver serves a plugged camera: the family's, or the system's class driver, which
// offers the camera's interface but never starts the family's driver (no DeviceReady).
enum class DriverBinding { Family, SystemClass };

// What a plug and an unplug announce to the system (the device and its interface, the video
// input device and the broadcasts). A plug is registered first and broadcast once clients can
// open the camera, so that a program told of it can open it at once.
class DeviceAnnouncer {
 public:
  virtual ~DeviceAnnouncer() = default;
  virtual void Arrived(DriverBinding binding) = 0;
  virtual void TellArrival() = 0;
  virtual void Removed() = 0;
};

class CameraHost {
 public:
  CameraHost(CameraAddress address, kernel::stream::DriverObject& driver, DeviceAnnouncer& announcer,
             DriverBinding binding = DriverBinding::Family);
  ~CameraHost();
  CameraHost(const CameraHost&) = delete;
  CameraHost& operator=(const CameraHost&) = delete;

  // Plugs the camera in: starts the device through the adapter, then announces it. Bound to the
  // class driver, the camera is only announced: the family's driver does not see it.
  kernel::NTSTATUS Plug();
  // Binds the family's driver from now on; a camera plugged under the class driver is unplugged
  // and plugged again under the family's.
  kernel::NTSTATUS BindFamilyDriver();
  // Surprise removal: delivery ends, the stream closes, the device goes, the removal is announced.
  kernel::NTSTATUS Unplug();
  bool Plugged();

  // Answers one request of a client.
  protocol::Reply Handle(ClientState& client, const protocol::Request& request);
  // A client went away; a stream it held is closed, so the camera stays usable.
  void Disconnected(ClientState& client);

 private:
  struct Device;

  bool Current(const ClientState& client);  // deviceMutex_
  protocol::Reply Hello(ClientState& client, const protocol::HelloRequest& hello);
  protocol::Reply Property(ClientState& client, protocol::Kind kind, const protocol::PropertyRequest& request);
  protocol::Reply PropertySets(const ClientState& client);
  protocol::Reply OfferedFormats(const ClientState& client);
  protocol::Reply Intersection(const ClientState& client, const protocol::IntersectionRequest& request);
  protocol::Reply OpenStream(ClientState& client, const protocol::OpenStreamRequest& request);
  protocol::Reply SetState(ClientState& client, const protocol::StateRequest& request);
  protocol::Reply Status();
  protocol::Reply Command(ClientState& client, const protocol::CommandRequest& request);
  // The session of a stream the client owns, or null.
  std::shared_ptr<StreamSession> OwnedSession(const ClientState& client);
  // Hands the session's free buffers to the driver.
  void SubmitFreeSlots(const std::shared_ptr<StreamSession>& session);
  // The pump's thread: whenever a read completes, the client gives frames back and was asked
  // to say so, or a while has passed, the open stream's free buffers go to the driver.
  void Pump();
  // Closes the open stream in the driver and ends its session (deviceMutex_ held).
  void CloseStreamLocked(kernel::NTSTATUS endStatus);
  // Presses (down) or releases the snapshot or the zoom button.
  void HoldButton(bool snapshot, bool down);

  const CameraAddress address_;
  kernel::stream::DriverObject& driver_;
  DeviceAnnouncer& announcer_;
  kernel::stream::KernelMasterClock masterClock_;

  // Serialises plug, unplug and every request that reaches the adapter; never taken while a
  // session's lock is held (read completions take that lock inside adapter calls).
  std::mutex deviceMutex_;
  std::unique_ptr<Device> device_;                  // deviceMutex_: null while unplugged
  std::uint64_t generation_ = 0;                    // deviceMutex_: counts plugs
  bool announced_ = false;                          // deviceMutex_: the system lists the plugged camera
  DriverBinding binding_;                           // deviceMutex_
  bool classPlugged_ = false;                       // deviceMutex_: plugged under the class driver
  std::shared_ptr<StreamSession> session_;          // deviceMutex_
  kernel::stream::StreamObject* stream_ = nullptr;  // deviceMutex_: the driver's open stream
  std::uint64_t streamOwner_ = 0;                   // deviceMutex_: the client holding the stream
  std::vector<std::uint8_t> openFormat_;            // deviceMutex_
  std::uint64_t streamsOpened_ = 0;                 // deviceMutex_: names each stream's memory

  HANDLE wake_;                                     // wakes the pump (auto-reset)
  std::atomic<bool> stopping_{false};
  std::thread pump_;                                // last: starts once the rest is made
};

}  // namespace devicehost
