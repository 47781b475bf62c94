/*
 * Serves the stream class's requests for each camera whose device extension names one.
 * AdapterReceivePacket makes the device at InitializeDevice, finds it through the locked slot for
 * later commands, and completes each request with the status its helper returns. OpenStream hangs
 * a control and a data routine on the stream object, and requests arriving there go on to the
 * device's VideoStream. The slot lock covers the pointer, while streamLock orders open, close and
 * uninitialise. The device is freed at uninitialise, or at the close that follows if a stream was
 * still open.
 */
#include "drivers/usbcamera/adapter/camera_adapter.h"

#include <cstring>
#include <new>
#include <utility>


namespace usbcamera {

using namespace kernel;
using namespace kernel::stream;

namespace {

// The device extension holds a pointer-sized slot naming the camera object. Requests arrive
// unserialised, so the slot is read, filled and emptied under one lock.
AdapterDevice*& Slot(void* extension) { return *static_cast<AdapterDevice**>(extension); }
SpinLock& SlotLock() {
  static SpinLock lock;
  return lock;
}

constexpr std::uint32_t kRequestExtensionSize = 4;
constexpr std::uint32_t kPerRequestFramework = 72;
constexpr std::uint32_t kPerStreamExtension = 704;

// Stream properties of the capture pin: connection (allocator framing) and dropped frames.
std::vector<PropertySet> PinPropertySets() {
  return {{ks::KSPROPSETID_Connection, {{4, true, false, 24, sizeof(ks::KsAllocatorFraming), std::nullopt, nullptr}}},
          {ks::PROPSETID_VIDCAP_DROPPEDFRAMES, {{0, true, false, sizeof(ks::KsDroppedFrames), sizeof(ks::KsDroppedFrames), std::nullopt, nullptr}}}};
}

}  // namespace

AdapterDevice* CameraAdapter::DeviceOf(void* extension) {
  if (!extension) return nullptr;
  SpinLockGuard guard(SlotLock());
  return Slot(extension);
}

// The routines capture `this`, so the adapter must outlive the registration.
NTSTATUS CameraAdapter::DriverEntry(DriverObject& driver) {
  HwInitializationData data;
  data.ReceivePacket = [this](StreamRequestBlock& srb) { AdapterReceivePacket(srb); };
  data.CancelPacket = [this](StreamRequestBlock& srb) { CancelPacket(srb); };
  data.RequestTimeoutHandler = [this](StreamRequestBlock& srb) { RequestTimedOut(srb); };
  // Room for the slot alone; the device is built on the heap. Initialize takes a non-null slot as
  // already started, so the slot must begin as null.
  data.DeviceExtensionSize = sizeof(AdapterDevice*);
  data.PerRequestExtensionSize = kPerRequestFramework + kRequestExtensionSize;
  data.PerStreamExtensionSize = kPerStreamExtension;
  data.BufferAlignment = 4;
  // Requests may therefore overlap, which is what the slot lock and streamLock are there for.
  data.SerializationRequired = false;
  data.BusMasterDma = false;
  return StreamClassRegisterAdapter(driver, data);
}

void CameraAdapter::Release(void* extension) {
  AdapterDevice* device = nullptr;
  {
    SpinLockGuard guard(SlotLock());
    // The exchange gives the pointer to just one caller; a second Release gets null, and deleting
    // null does nothing. The delete comes after the block, so the teardown does not run under the
    // spin lock.
    device = std::exchange(Slot(extension), nullptr);
  }
  delete device;
}

NTSTATUS CameraAdapter::Initialize(StreamRequestBlock& srb) {
  if (!srb.Port || !srb.Port->LowerDevice) return STATUS_NO_SUCH_DEVICE;
  if (DeviceOf(srb.HwDeviceExtension)) return STATUS_INVALID_PARAMETER;  // started already
  AdapterDevice* device = nullptr;
  if (std::unique_ptr<AdapterCamera> camera = make_()) device = new (std::nothrow) AdapterDevice(std::move(camera));
  if (!device) return STATUS_INSUFFICIENT_RESOURCES;
  {
    SpinLockGuard guard(SlotLock());
    // The check above and this store hold the lock separately, so two initialises can both get
    // this far; the later one drops its own device.
    if (Slot(srb.HwDeviceExtension)) {
      delete device;
      return STATUS_INVALID_PARAMETER;
    }
    Slot(srb.HwDeviceExtension) = device;
  }
  // The device is in its slot before the start, so DeviceOf finds it while Start runs. A failed
  // start empties the slot again, which lets a later initialise try anew.
  const NTSTATUS status = device->camera->Framework().Start(srb.Port->LowerDevice);
  if (!NT_SUCCESS(status)) Release(srb.HwDeviceExtension);
  return status;
}

NTSTATUS CameraAdapter::StreamInfo(AdapterDevice& device, StreamRequestBlock& srb) {
  if (!srb.Info) return STATUS_INVALID_PARAMETER;
  StreamDescription pin;
  pin.NumberOfPossibleInstances = 1;
  pin.Flow = DataFlow::Out;
  pin.DataAccessible = true;
  // The same list that OpenStream and StreamControl check against, so what is advertised and what
  // is accepted agree.
  pin.Formats = device.camera->OfferedFormats();
  pin.Category = ks::PINNAME_VIDEO_CAPTURE;
  pin.Name = ks::PINNAME_VIDEO_CAPTURE;
  pin.StreamProperties = PinPropertySets();
  srb.Info->NumberOfStreams = 1;
  srb.Info->Streams = {pin};
  srb.Info->DeviceProperties = device.camera->PropertySets();
  return STATUS_SUCCESS;
}

void CameraAdapter::StreamControl(StreamRequestBlock& srb) {
  AdapterDevice* device = DeviceOf(srb.HwDeviceExtension);
  NTSTATUS status = STATUS_NOT_IMPLEMENTED;
  switch (srb.Command) {
    case SrbCommand::ProposeDataFormat:
    case SrbCommand::SetDataFormat:
      // A request without a stream object is checked as stream 1, not as the capture pin, which is
      // 0. With no device the answer is STATUS_NO_MATCH.
      status = device && FormatFitsStream(srb.Stream ? srb.Stream->StreamNumber : 1, srb.Format,
                                          device->camera->OfferedFormats())
                   ? STATUS_SUCCESS
                   : STATUS_NO_MATCH;
      break;
    case SrbCommand::GetDataFormat:
      break;
    default:
      // Stream state, stream properties and the master clock belong to the stream, which
      // completes the request itself.
      if (device && device->stream && device->stream->IsOpen()) return device->stream->ReceiveControlPacket(srb);
      // No open stream took the request, so it is completed below; one handed to the stream has
      // returned already and must not be completed twice.
      status = STATUS_INVALID_PARAMETER;
      break;
  }
  CompleteStreamRequest(srb, status);
}

// The request is passed on whether the stream is open or closed, and is not completed here. Before
// the first open there is no stream, and nothing is done.
void CameraAdapter::CancelPacket(StreamRequestBlock& srb) {
  AdapterDevice* device = DeviceOf(srb.HwDeviceExtension);
  if (device && device->stream) device->stream->CancelPacket(srb);
}

void CameraAdapter::RequestTimedOut(StreamRequestBlock& srb) {
  AdapterDevice* device = DeviceOf(srb.HwDeviceExtension);
  if (device && device->stream) device->stream->RequestTimedOut(srb);
}

// Closes the stream but leaves the StreamOpen flag set, so a following Uninitialize still keeps
// the device for the host's close. CloseStream then calls Close a second time.
void CameraAdapter::CloseOpenStream(AdapterDevice& device) {
  WaitGuard hold(device.streamLock);
  if (device.stream) device.stream->Close();
}

NTSTATUS CameraAdapter::OpenStream(AdapterDevice& device, StreamRequestBlock& srb) {
  WaitGuard hold(device.streamLock);
  if (!srb.Stream || srb.Stream->StreamNumber != 0 || device.camera->StreamOpen()) return STATUS_INVALID_PARAMETER;
  // Only a format the pin offers on this camera is opened.
  if (!FormatFitsStream(srb.Stream->StreamNumber, srb.Format, device.camera->OfferedFormats())) {
    return STATUS_INVALID_PARAMETER;
  }
  UsbCameraDevice& framework = device.camera->Framework();
  if (!framework.Lower()) return STATUS_INVALID_PARAMETER;
  device.camera->Callbacks().ReportStreamOpen(true);
  if (!device.stream) {
    device.stream = std::unique_ptr<VideoStream>(new (std::nothrow) VideoStream(
        framework, *framework.Lower(), device.camera->Callbacks(), device.camera->Streaming()));
  }
  if (!device.stream || !NT_SUCCESS(device.stream->Open(srb.Format))) {
    // No stream is left open, so no close will come to take the flag back.
    device.camera->Callbacks().ReportStreamOpen(false);
    return STATUS_INVALID_PARAMETER;
  }
  srb.Stream->ReceiveControlPacket = [this](StreamRequestBlock& request) { StreamControl(request); };
  srb.Stream->ReceiveDataPacket = [](StreamRequestBlock& request) {
    // Looked up afresh for each request rather than captured, so a request that comes after
    // Release finds no device and is completed here as invalid.
    AdapterDevice* owner = DeviceOf(request.HwDeviceExtension);
    if (owner && owner->stream) return owner->stream->ReceiveDataPacket(request);
    CompleteStreamRequest(request, STATUS_INVALID_PARAMETER);
  };
  srb.Stream->Pio = true;
  srb.Stream->StreamHeaderMediaSpecific = sizeof(ks::KsFrameInfo);
  device.openFormat.assign(srb.Format.begin(), srb.Format.end());
  // Set once nothing more can fail: the flag refuses a second open and makes Uninitialize keep the
  // device until the close.
  device.camera->SetStreamOpen(true);
  framework.SetOpenStreams(1);
  return STATUS_SUCCESS;
}

NTSTATUS CameraAdapter::CloseStream(AdapterDevice& device, StreamRequestBlock& srb) {
  bool last = false;
  {
    WaitGuard hold(device.streamLock);
    if (device.stream) device.stream->Close();
    device.camera->SetStreamOpen(false);
    device.camera->Framework().SetOpenStreams(0);
    device.openFormat.clear();
    device.camera->StreamClosed();
    device.camera->Callbacks().ReportStreamOpen(false);
    // The device that was uninitialised while this stream was open goes with its close.
    last = !device.camera->Framework().Started() && !device.released;
    if (last) device.released = true;
  }
  // Outside the block, because streamLock lives in the device that Release deletes. For example,
  // an uninitialise with a stream open leaves `released` false; this close then finds the
  // framework no longer started, sets `last` and frees the device.
  if (last) Release(srb.HwDeviceExtension);
  return STATUS_SUCCESS;
}

NTSTATUS CameraAdapter::Uninitialize(AdapterDevice& device, void* extension) {
  bool keep = false;
  {
    WaitGuard hold(device.streamLock);
    if (device.stream) device.stream->Close();
    device.camera->Framework().Uninitialize();
    // A stream still open keeps the device until the host closes it.
    keep = device.camera->StreamOpen();
    if (!keep) device.released = true;
  }
  if (!keep) Release(extension);
  return STATUS_SUCCESS;
}

void CameraAdapter::AdapterReceivePacket(StreamRequestBlock& srb) {
  // Handled before the lookup, because the slot is still empty at this point.
  if (srb.Command == SrbCommand::InitializeDevice) return CompleteDeviceRequest(srb, Initialize(srb));
  AdapterDevice* device = DeviceOf(srb.HwDeviceExtension);
  if (!device) return CompleteDeviceRequest(srb, srb.Command == SrbCommand::PagingOutDriver ? STATUS_SUCCESS : STATUS_NO_SUCH_DEVICE);
  UsbCameraDevice& framework = device->camera->Framework();
  switch (srb.Command) {
    case SrbCommand::GetStreamInfo:
      return CompleteDeviceRequest(srb, StreamInfo(*device, srb));
    case SrbCommand::OpenStream:
      return CompleteDeviceRequest(srb, OpenStream(*device, srb));
    case SrbCommand::CloseStream:
      return CompleteDeviceRequest(srb, CloseStream(*device, srb));
    case SrbCommand::GetDeviceProperty:
    case SrbCommand::SetDeviceProperty: {
      if (!srb.Property) return CompleteDeviceRequest(srb, STATUS_INVALID_PARAMETER);
      std::uint32_t returned = 0;
      const NTSTATUS status =
          device->camera->HandleProperty(*srb.Property, srb.Command == SrbCommand::SetDeviceProperty, returned);
      // Copied even when the status is a failure: a size query ends in STATUS_BUFFER_OVERFLOW with
      // the needed size in `returned`.
      srb.ActualBytesTransferred = returned;
      return CompleteDeviceRequest(srb, status);
    }
    case SrbCommand::GetDataIntersection: {
      if (!srb.Intersection) return CompleteDeviceRequest(srb, STATUS_INVALID_PARAMETER);
      std::uint32_t returned = 0;
      const NTSTATUS status = IntersectDataRange(srb.Intersection->DataRange, srb.Intersection->DataFormatBuffer,
                                                 returned, device->camera->IntersectionFormats());
      srb.ActualBytesTransferred = returned;
      return CompleteDeviceRequest(srb, status);
    }
    case SrbCommand::InitializationComplete:
      return CompleteDeviceRequest(srb, STATUS_SUCCESS);
    case SrbCommand::ChangePowerState:
      return CompleteDeviceRequest(srb, framework.ChangePowerState(srb.Power));
    case SrbCommand::UninitializeDevice:
      // The device may be gone by the time the request is completed, so nothing after the helper
      // may use `device` or `framework`. The same holds for CloseStream.
      return CompleteDeviceRequest(srb, Uninitialize(*device, srb.HwDeviceExtension));
    case SrbCommand::SurpriseRemoval:
      // The device itself stays until the uninitialise or the close after it.
      framework.SurpriseRemoval();
      CloseOpenStream(*device);
      return CompleteDeviceRequest(srb, STATUS_SUCCESS);
    case SrbCommand::PagingOutDriver:
      return CompleteDeviceRequest(srb, STATUS_SUCCESS);
    default:
      return CompleteDeviceRequest(srb, STATUS_NOT_IMPLEMENTED);
  }
}

}  // namespace usbcamera
