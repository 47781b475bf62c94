#pragma once
// USB for the camera drivers: descriptors, the request block (Urb) that a driver submits, the
// stack below the driver (UsbStack: configuration and interface selection with pipes, transfers,
// abort and reset of pipes, port status) and the device on the bus (UsbDevice), which the
// simulated cameras implement.
//
// Every submitted Urb is completed exactly once: its completion routine runs at dispatch level,
// on whatever thread finished it (a device may finish a transfer before Submit returns).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "kernel/clock.h"
#include "kernel/status.h"

namespace kernel::usb {

// ---- Descriptors (wire layouts; parsed and written field by field, little-endian) ----

constexpr std::uint8_t kDescriptorDevice = 1;
constexpr std::uint8_t kDescriptorConfiguration = 2;
constexpr std::uint8_t kDescriptorString = 3;
constexpr std::uint8_t kDescriptorInterface = 4;
constexpr std::uint8_t kDescriptorEndpoint = 5;
constexpr std::uint8_t kDescriptorInterfaceAssociation = 11;

constexpr std::size_t kDeviceDescriptorSize = 18;
constexpr std::size_t kConfigurationDescriptorSize = 9;
constexpr std::size_t kInterfaceDescriptorSize = 9;
constexpr std::size_t kEndpointDescriptorSize = 7;

enum class EndpointType : std::uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

struct DeviceDescriptor {
  std::uint16_t bcdUSB = 0x0110;
  std::uint8_t bDeviceClass = 0;
  std::uint8_t bDeviceSubClass = 0;
  std::uint8_t bDeviceProtocol = 0;
  std::uint8_t bMaxPacketSize0 = 8;
  std::uint16_t idVendor = 0;
  std::uint16_t idProduct = 0;
  std::uint16_t bcdDevice = 0;
  std::uint8_t iManufacturer = 0;
  std::uint8_t iProduct = 0;
  std::uint8_t iSerialNumber = 0;
  std::uint8_t bNumConfigurations = 1;
};

struct EndpointDescriptor {
  std::uint8_t bEndpointAddress = 0;  // bit 7: direction in
  std::uint8_t bmAttributes = 0;      // bits 0..1: EndpointType
  std::uint16_t wMaxPacketSize = 0;
  std::uint8_t bInterval = 0;
  // Class-specific descriptors that follow the endpoint descriptor, kept as bytes.
  std::vector<std::uint8_t> extra;

  EndpointType Type() const { return static_cast<EndpointType>(bmAttributes & 3); }
  bool IsIn() const { return (bEndpointAddress & 0x80) != 0; }
};

// One alternate setting of an interface with its endpoints.
struct InterfaceDescriptor {
  std::uint8_t bInterfaceNumber = 0;
  std::uint8_t bAlternateSetting = 0;
  std::uint8_t bInterfaceClass = 0;
  std::uint8_t bInterfaceSubClass = 0;
  std::uint8_t bInterfaceProtocol = 0;
  std::uint8_t iInterface = 0;
  std::vector<EndpointDescriptor> endpoints;
  // Class-specific descriptors that follow the interface descriptor, kept as bytes.
  std::vector<std::uint8_t> extra;
};

struct ConfigurationDescriptor {
  std::uint8_t bConfigurationValue = 1;
  std::uint8_t iConfiguration = 0;
  std::uint8_t bmAttributes = 0x80;
  std::uint8_t MaxPower = 250;  // units of 2 mA
  // Descriptors that belong to no interface, kept as bytes: interface associations, wherever
  // they stand, and whatever comes before the first interface. Written right after the
  // configuration descriptor.
  std::vector<std::uint8_t> extra;
  std::vector<InterfaceDescriptor> interfaces;  // every alternate setting, in order
  std::uint8_t NumInterfaces() const;           // distinct interface numbers
};

std::vector<std::uint8_t> WriteDeviceDescriptor(const DeviceDescriptor& d);
std::vector<std::uint8_t> WriteConfigurationDescriptor(const ConfigurationDescriptor& c);
// Parse bytes from the bus; nullopt for anything malformed (lengths, types, truncation).
std::optional<DeviceDescriptor> ParseDeviceDescriptor(std::span<const std::uint8_t> bytes);
std::optional<ConfigurationDescriptor> ParseConfigurationDescriptor(std::span<const std::uint8_t> bytes);

// ---- Control requests ----

struct SetupPacket {
  std::uint8_t bmRequestType = 0;  // bit 7 device-to-host, bits 5..6 type, bits 0..4 recipient
  std::uint8_t bRequest = 0;
  std::uint16_t wValue = 0;
  std::uint16_t wIndex = 0;
  std::uint16_t wLength = 0;

  bool IsIn() const { return (bmRequestType & 0x80) != 0; }
};

enum class RequestKind : std::uint8_t { Standard = 0, Class = 1, Vendor = 2 };
enum class Recipient : std::uint8_t { Device = 0, Interface = 1, Endpoint = 2, Other = 3 };
enum class Direction : std::uint8_t { Out = 0, In = 1 };

constexpr std::uint8_t RequestType(Direction d, RequestKind k, Recipient r) {
  return static_cast<std::uint8_t>((d == Direction::In ? 0x80 : 0) |
                                   (static_cast<int>(k) << 5) | static_cast<int>(r));
}

// Standard request codes.
constexpr std::uint8_t kGetStatus = 0;
constexpr std::uint8_t kClearFeature = 1;
constexpr std::uint8_t kSetFeature = 3;
constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kGetConfiguration = 8;
constexpr std::uint8_t kSetConfiguration = 9;
constexpr std::uint8_t kGetInterface = 10;
constexpr std::uint8_t kSetInterface = 11;
constexpr std::uint16_t kFeatureEndpointHalt = 0;

// ---- Transfer outcome ----

// What happened on the bus; the Urb's NTSTATUS follows from it.
enum class UsbStatus : std::uint8_t {
  Success,
  Pending,       // not finished yet
  Stall,         // the endpoint answered STALL (control: request refused; data: endpoint halted)
  DataError,     // CRC or bit-stuff error, babble
  NotAccessed,   // isochronous packet that the device never sent (lost)
  Cancelled,     // aborted or cancelled before it finished
  DeviceGone,    // the device was unplugged
  BadRequest,    // refused by the stack: bad pipe, length or parameter
};
NTSTATUS StatusFromUsb(UsbStatus s);

using PipeHandle = std::uint32_t;  // 0: no pipe
constexpr PipeHandle kNoPipe = 0;

// One pipe of a selected interface.
struct PipeInformation {
  std::uint16_t MaximumPacketSize = 0;  // set by the stack from the endpoint
  std::uint8_t EndpointAddress = 0;
  std::uint8_t Interval = 0;
  EndpointType PipeType = EndpointType::Bulk;
  usb::PipeHandle Handle = kNoPipe;
  std::uint32_t MaximumTransferSize = 0x1000;  // set by the driver before the selection
  std::uint32_t PipeFlags = 0;
};

// An interface with its chosen alternate setting and pipes. The driver fills InterfaceNumber,
// AlternateSetting and (optionally) each pipe's MaximumTransferSize; the stack fills the rest.
struct InterfaceInformation {
  std::uint8_t InterfaceNumber = 0;
  std::uint8_t AlternateSetting = 0;
  std::uint8_t Class = 0;
  std::uint8_t SubClass = 0;
  std::uint8_t Protocol = 0;
  std::vector<PipeInformation> Pipes;
};

struct IsoPacket {
  std::uint32_t Offset = 0;  // in the transfer buffer
  std::uint32_t Length = 0;  // in: room for the packet; out: bytes received or sent
  UsbStatus Status = UsbStatus::Pending;
};

enum class UrbFunction : std::uint8_t {
  SelectConfiguration,      // Configuration + Interfaces (all interfaces of the configuration)
  SelectInterface,          // Interfaces[0]: the interface and its new alternate setting
  ControlTransfer,          // Setup + Buffer on the default pipe (standard, class, vendor)
  BulkOrInterruptTransfer,  // Pipe + Buffer; direction from the pipe
  IsochTransfer,            // Pipe + Buffer + Packets, at StartFrame or as soon as possible
  AbortPipe,                // Pipe: every outstanding transfer ends with Cancelled
  ResetPipe,                // Pipe: clears the halt (standard CLEAR_FEATURE ENDPOINT_HALT)
  GetCurrentFrameNumber,    // FrameNumber
};

// A USB request block. A driver fills the fields its function uses, sets Completion and hands
// it to UsbStack::Submit; the stack and the device fill the results.
struct Urb {
  UrbFunction Function = UrbFunction::ControlTransfer;

  // Results.
  NTSTATUS Status = STATUS_PENDING;
  UsbStatus Usb = UsbStatus::Pending;
  std::uint32_t TransferredLength = 0;

  // Configuration selection.
  std::optional<ConfigurationDescriptor> Configuration;  // none: unconfigure
  std::vector<InterfaceInformation> Interfaces;

  // Transfers.
  SetupPacket Setup;
  PipeHandle Pipe = kNoPipe;
  std::span<std::uint8_t> Buffer;  // caller's memory; must stay valid until completion
  bool ShortTransferOk = true;
  bool StartAsap = true;
  std::uint32_t StartFrame = 0;
  std::vector<IsoPacket> Packets;
  std::uint32_t FrameNumber = 0;

  // Filled by the stack for the device: the endpoint and its type (0 / Control for the default
  // pipe) and whether data flow in.
  std::uint8_t Endpoint = 0;
  EndpointType Type = EndpointType::Control;
  bool In = false;

  // Runs once, at dispatch level, when the request is finished.
  std::function<void(Urb&)> Completion;

  // Finishes the request (device or stack): sets the results and runs the completion routine.
  // Returns false when it was already finished (a cancel racing with the device's own end).
  bool Complete(UsbStatus status, std::uint32_t transferred);
  // True once the results are set, so that a submitter racing the completion reads them whole.
  bool IsComplete() const { return resultsSet_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> completed_{false};   // claimed by the one Complete that finishes the request
  std::atomic<bool> resultsSet_{false};
};

// Builders for the requests the drivers send.
std::shared_ptr<Urb> MakeControlUrb(Direction dir, RequestKind kind, Recipient recipient,
                                    std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                    std::span<std::uint8_t> data);
std::shared_ptr<Urb> MakeGetDescriptorUrb(std::uint8_t type, std::uint8_t index,
                                          std::span<std::uint8_t> data);

struct PortStatus {
  bool Connected = false;
  bool Enabled = false;
};

// ---- The device on the bus (implemented by the simulated cameras) ----

class UsbDevice {
 public:
  virtual ~UsbDevice() = default;
  // Starts a control, bulk, interrupt or isochronous transfer (Urb::Function tells which; the
  // stack has set Endpoint, Type and In). The device finishes it exactly once with
  // Urb::Complete, before returning or later, from any thread. Standard requests (descriptors,
  // SET_CONFIGURATION, SET_INTERFACE, CLEAR_FEATURE) arrive here too; a refused one ends with
  // Stall. Isochronous packets carry their own status and length; the device fills them first.
  virtual void Submit(const std::shared_ptr<Urb>& urb) = 0;
  // Finishes the transfer with Cancelled if the device still holds it.
  virtual void Cancel(Urb& urb) = 0;
  // Finishes every transfer outstanding on the endpoint with Cancelled.
  virtual void AbortEndpoint(std::uint8_t endpoint_address) = 0;
  virtual PortStatus GetPortStatus() = 0;
  virtual NTSTATUS EnablePort() = 0;
  virtual NTSTATUS ResetPort() = 0;
};

// Bus frame number (1 ms frames) at a moment of the kernel clock.
std::uint32_t FrameNumberAt(TimePoint t);

// ---- The USB stack below a driver ----

class UsbStack {
 public:
  explicit UsbStack(UsbDevice& device);
  ~UsbStack();
  UsbStack(const UsbStack&) = delete;
  UsbStack& operator=(const UsbStack&) = delete;

  // Hands the request on. The completion routine always runs exactly once. Returns
  // STATUS_PENDING when the request is on its way, or its final status when it was refused
  // at once (its completion has then already run).
  NTSTATUS Submit(std::shared_ptr<Urb> urb);
  // Asks for an outstanding request to end with Cancelled (no effect once it finished).
  void Cancel(Urb& urb);

  // Port operations of the hub (synchronous, passive level).
  NTSTATUS GetPortStatus(PortStatus& status);
  NTSTATUS EnablePort();
  NTSTATUS ResetPort();

  std::uint32_t CurrentFrameNumber() const;
  UsbDevice& Device() { return device_; }

 private:
  struct Pipe;
  NTSTATUS SubmitSelectConfiguration(const std::shared_ptr<Urb>& urb);
  NTSTATUS SubmitSelectInterface(const std::shared_ptr<Urb>& urb);
  NTSTATUS SubmitToDevice(const std::shared_ptr<Urb>& urb);
  NTSTATUS Refuse(Urb& urb, UsbStatus status);
  std::optional<Pipe> FindPipe(PipeHandle handle);
  void FillPipes(InterfaceInformation& info, const InterfaceDescriptor& setting);

  UsbDevice& device_;
  std::mutex mutex_;
  struct State;
  std::unique_ptr<State> state_;  // guarded by mutex_
};

}  // namespace kernel::usb
