#pragma once
// The stream class: a driver registers its adapter (its table of routines) at driver entry; the
// class then sends it stream request blocks (Srbs) for device, stream-control and data
// requests, and the driver reports their completion with notifications. The host side (the
// device host, tests) drives a registered driver through an Adapter.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "kernel/clock.h"
#include "kernel/ks.h"
#include "kernel/status.h"
#include "kernel/sync.h"
#include "kernel/timer.h"
#include "kernel/usb.h"

namespace kernel::stream {

enum class SrbCommand : std::uint32_t {
  // Device requests.
  GetStreamInfo,
  OpenStream,
  CloseStream,
  GetDeviceProperty,
  SetDeviceProperty,
  InitializeDevice,
  UninitializeDevice,
  ChangePowerState,
  GetDataIntersection,
  InitializationComplete,
  SurpriseRemoval,
  PagingOutDriver,
  QueryInterface,
  UnknownDeviceCommand,
  // Stream control requests.
  GetStreamState,
  SetStreamState,
  GetStreamProperty,
  SetStreamProperty,
  IndicateMasterClock,
  ProposeDataFormat,
  SetDataFormat,
  GetDataFormat,
  // Data requests.
  Read,
  Write,
};

enum class KsState : std::uint32_t { Stop = 0, Acquire = 1, Pause = 2, Run = 3 };
enum class DevicePowerState : std::uint32_t { Unspecified = 0, D0 = 1, D1 = 2, D2 = 3, D3 = 4 };

// The master clock a host names for a stream; its time is stream time in 100-ns units.
class MasterClock {
 public:
  virtual ~MasterClock() = default;
  virtual std::int64_t Time() = 0;
};
// A master clock on the kernel clock (the host's default).
class KernelMasterClock final : public MasterClock {
 public:
  std::int64_t Time() override { return Now().count(); }
};
// The driver's master-clock query: STATUS_INVALID_PARAMETER without a clock.
NTSTATUS QueryMasterClock(MasterClock* clock, std::int64_t& time);

// One data buffer of a read, with its header and the frame information that follows it.
struct StreamHeader {
  std::uint32_t TypeSpecificFlags = 0;
  ks::KsTime PresentationTime{0, 1, 1};
  std::int64_t Duration = 0;
  std::uint32_t FrameExtent = 0;  // room in Data
  std::uint32_t DataUsed = 0;
  std::uint8_t* Data = nullptr;
  std::uint32_t OptionsFlags = 0;
  ks::KsFrameInfo FrameInfo{};
};

// A property request: the caller's property structure (beginning with its KsProperty header)
// and its data buffer; the driver checks both sizes before use.
struct PropertyRequest {
  ks::Guid Set{};
  std::uint32_t Id = 0;
  std::uint32_t Flags = 0;
  std::span<std::uint8_t> Property;
  std::span<std::uint8_t> Data;
};

struct DataIntersection {
  std::uint32_t StreamNumber = 0;
  std::span<const std::uint8_t> DataRange;  // the caller's range, of the size it claims
  std::span<std::uint8_t> DataFormatBuffer;
};

// Items of a property set as the capture filter reads them (support, sizes, range, default).
struct SteppingRange {
  std::int32_t Minimum = 0;
  std::int32_t Maximum = 0;
  std::int32_t Step = 1;
};
struct PropertyItem {
  std::uint32_t Id = 0;
  bool SupportsGet = false;
  bool SupportsSet = false;
  std::uint32_t MinProperty = 0;
  std::uint32_t MinData = 0;
  std::optional<SteppingRange> Range;
  const std::int32_t* Default = nullptr;  // live: the driver may change its defaults
};
struct PropertySet {
  ks::Guid Set{};
  std::vector<PropertyItem> Items;
};

enum class DataFlow : std::uint8_t { In, Out };

struct StreamDescription {
  std::uint32_t NumberOfPossibleInstances = 1;
  DataFlow Flow = DataFlow::Out;
  bool DataAccessible = true;
  std::vector<const ks::KsDataRangeVideo*> Formats;
  ks::Guid Category{};
  ks::Guid Name{};
  std::vector<PropertySet> StreamProperties;
};

// What the driver answers to GetStreamInfo.
struct StreamInformation {
  std::uint32_t NumberOfStreams = 0;
  std::vector<StreamDescription> Streams;
  std::vector<PropertySet> DeviceProperties;
};

// What InitializeDevice carries: the USB stack below the camera (none: no device object).
struct PortConfiguration {
  usb::UsbStack* LowerDevice = nullptr;
};

struct StreamRequestBlock;
using SrbRoutine = std::function<void(StreamRequestBlock&)>;

// A stream the driver has opened; the driver sets its routines at open.
struct StreamObject {
  std::uint32_t StreamNumber = 0;
  void* HwStreamExtension = nullptr;
  SrbRoutine ReceiveDataPacket;
  SrbRoutine ReceiveControlPacket;
  bool Pio = false;
  std::uint32_t StreamHeaderMediaSpecific = 0;
  MasterClock* Clock = nullptr;  // as last indicated
};

struct StreamRequestBlock {
  SrbCommand Command = SrbCommand::UnknownDeviceCommand;
  NTSTATUS Status = STATUS_PENDING;
  void* HwDeviceExtension = nullptr;
  void* SrbExtension = nullptr;
  StreamObject* Stream = nullptr;

  // Command data; each command uses its own.
  PortConfiguration* Port = nullptr;             // InitializeDevice
  StreamInformation* Info = nullptr;             // GetStreamInfo
  PropertyRequest* Property = nullptr;           // Get/Set Device/Stream Property
  DataIntersection* Intersection = nullptr;      // GetDataIntersection
  std::span<const std::uint8_t> Format;          // OpenStream, Propose/SetDataFormat
  KsState State = KsState::Stop;                 // Get/SetStreamState
  DevicePowerState Power = DevicePowerState::D0; // ChangePowerState
  MasterClock* Clock = nullptr;                  // IndicateMasterClock
  ks::Guid InterfaceId{};                        // QueryInterface
  std::span<std::uint8_t> InterfaceBuffer;       // QueryInterface

  std::vector<StreamHeader*> Buffers;            // Read, Write
  std::uint32_t ActualBytesTransferred = 0;
  std::uint32_t TimeoutCounter = 0;              // seconds left; 0: no time-out
  std::uint32_t TimeoutOriginal = 0;

  // Set by the stream class: what the completion notification runs, the per-request extension.
  std::function<void(StreamRequestBlock&)> ClassCompletion;
  std::vector<std::uint8_t> ClassExtension;
};

// The driver's registration (its routines and the sizes of its extensions).
struct HwInitializationData {
  SrbRoutine ReceivePacket;         // device requests
  SrbRoutine CancelPacket;
  SrbRoutine RequestTimeoutHandler;
  std::uint32_t DeviceExtensionSize = 0;
  std::uint32_t PerRequestExtensionSize = 0;
  std::uint32_t PerStreamExtensionSize = 0;
  std::uint32_t BufferAlignment = 4;
  bool SerializationRequired = false;
  bool BusMasterDma = false;
};

// The driver as the host loads it; DriverEntry receives it.
struct DriverObject {
  std::optional<HwInitializationData> Registration;
};

NTSTATUS StreamClassRegisterAdapter(DriverObject& driver, const HwInitializationData& data);

// Notifications of the driver.
enum class DeviceNotification { DeviceRequestComplete, ReadyForNextDeviceRequest };
enum class StreamNotification { StreamRequestComplete, ReadyForNextStreamDataRequest,
                                ReadyForNextStreamControlRequest };
void StreamClassDeviceNotification(DeviceNotification what, StreamRequestBlock* srb);
void StreamClassStreamNotification(StreamNotification what, StreamObject* stream,
                                   StreamRequestBlock* srb);

// The driver's usual end of a request: set its status and tell the stream class it is done.
void CompleteDeviceRequest(StreamRequestBlock& srb, NTSTATUS status);
void CompleteStreamRequest(StreamRequestBlock& srb, NTSTATUS status);

// One device served by a registered driver, as the stream class keeps it.
class Adapter {
 public:
  // The driver must have registered. The device extension is allocated zero-filled.
  Adapter(const DriverObject& driver, usb::UsbStack* lower);
  ~Adapter();
  Adapter(const Adapter&) = delete;
  Adapter& operator=(const Adapter&) = delete;

  void* DeviceExtension() { return device_extension_.data(); }
  const StreamInformation& Information() const { return info_; }

  // Initialise device, stream information, initialisation complete.
  NTSTATUS Start();
  // Sends a device request and waits (passive level) for its completion.
  NTSTATUS Call(StreamRequestBlock& srb);
  // Open and close a stream; Open answers the stream object the driver set up.
  NTSTATUS OpenStream(std::uint32_t number, std::span<const std::uint8_t> format, StreamObject*& stream);
  NTSTATUS CloseStream(StreamObject* stream);
  // Sends a stream control request and waits for its completion.
  NTSTATUS Control(StreamObject* stream, StreamRequestBlock& srb);
  // Sends a data request; `done` runs when the driver completes it (any thread, any level).
  // Requests with a time-out count it down once a second and go to the driver's handler at 0.
  void SubmitData(StreamObject* stream, const std::shared_ptr<StreamRequestBlock>& srb,
                  std::function<void(StreamRequestBlock&)> done);
  void Cancel(StreamRequestBlock& srb);
  std::size_t OutstandingData();

 private:
  void Prepare(StreamRequestBlock& srb, StreamObject* stream);
  NTSTATUS SendAndWait(StreamRequestBlock& srb, const SrbRoutine& routine);
  void TimeoutTick();

  HwInitializationData init_;
  usb::UsbStack* lower_;
  std::vector<std::uint8_t> device_extension_;
  PortConfiguration port_;
  StreamInformation info_;
  std::vector<std::unique_ptr<StreamObject>> streams_;
  std::vector<std::unique_ptr<std::vector<std::uint8_t>>> stream_extensions_;
  std::mutex mutex_;
  std::vector<std::shared_ptr<StreamRequestBlock>> outstanding_;  // mutex_
  Dpc tick_dpc_{[this] { TimeoutTick(); }};
  Timer tick_;
};

}  // namespace kernel::stream
