/*
 * Brings one USB camera from its descriptors to a selected configuration, then serves control
 * requests, alternate settings and power changes until it goes. Start runs ReadDescriptors,
 * SelectConfiguration and, for the first-interface layout, AssignPipeRoles, and undoes its steps
 * when one fails. These steps and the control requests go through SyncRequest, which lets one
 * request at a time reach the stack. Power changes and the attached channel share powerLock_,
 * while started_ and removed_ decide which requests are refused.
 */
#include "drivers/usbcamera/device/usb_camera_device.h"

#include "kernel/irql.h"

namespace usbcamera {

using namespace kernel;
using namespace kernel::usb;
using kernel::stream::DevicePowerState;

namespace {

constexpr std::uint8_t kRoleVideo = 1, kRoleStill = 2, kRoleBoth = 3;
constexpr std::uint8_t kPipeData = 1, kPipeMultiplexed = 2, kPipeSync = 4;
constexpr std::size_t kFirstConfigurationRead = 64;
constexpr std::size_t kLargestConfiguration = 0xFFFF;

}  // namespace

// Goes through the table once, so a later pipe with the same role replaces an earlier one. Roles
// are indexes into `pipes`, with -1 for none; a table with nothing but a sync pipe gives nullopt.
std::optional<PipeRoles> AssignPipeRoles(const std::vector<PipeEntry>& pipes) {
  PipeRoles roles;
  for (std::size_t i = 0; i < pipes.size(); ++i) {
    const PipeEntry& p = pipes[i];
    // 0x0103 splits into kind 1, a data pipe, and stream 3, video and still together. On an
    // isochronous IN pipe that gives both roles to the one pipe and sets shared.
    const std::uint8_t stream = p.configuration & 0xFF, kind = p.configuration >> 8;
    const int index = static_cast<int>(i);
    if (!p.in) continue;
    if (kind == kPipeSync && p.type == EndpointType::Isochronous) {
      roles.syncPipe = index;
    } else if (kind == kPipeMultiplexed) {
      roles.videoPipe = roles.stillPipe = index;
      roles.videoStream = 0, roles.stillStream = 1;
      roles.shared = true;
    } else if (kind == kPipeData) {
      if ((stream == kRoleVideo || stream == kRoleBoth) && p.type == EndpointType::Isochronous) {
        roles.videoPipe = index, roles.videoStream = 0;
        if (stream == kRoleBoth) roles.stillPipe = index, roles.stillStream = 1, roles.shared = true;
      } else if (stream == kRoleStill && p.type == EndpointType::Bulk) {
        roles.stillPipe = index, roles.stillStream = 1;
      }
    }
  }
  // A shared pipe counts as 1 + 0 + 1 = 2 streams, and separate video and still pipes as 1 + 1 + 0
  // = 2.
  roles.streams = (roles.videoPipe >= 0 ? 1 : 0) + (roles.stillPipe >= 0 && !roles.shared ? 1 : 0) + (roles.shared ? 1 : 0);
  if (roles.videoPipe < 0 && roles.stillPipe < 0) return std::nullopt;
  if (roles.streams > 2) return std::nullopt;
  return roles;
}

NTSTATUS UsbCameraDevice::SubmitAndWait(const std::shared_ptr<Urb>& urb) {
  Event done(EventType::Notification);
  auto previous = urb->Completion;
  // The earlier completion runs before the event is set, because the waiter may return as soon as
  // it is set, and `done` lives on the waiter's stack.
  urb->Completion = [&done, previous](Urb& u) {
    if (previous) previous(u);
    done.Set();
  };
  lower_->Submit(urb);
  if (done.Wait(kSyncRequestLimit) == STATUS_TIMEOUT) {
    lower_->Cancel(*urb);
    // The completion still refers to `done` on this stack, so the function must not return before
    // it has run, even after a cancel. A request that completes just as it is cancelled is still
    // reported as timed out.
    done.Wait(kInfinite);
    return STATUS_IO_TIMEOUT;
  }
  return urb->Status;
}

NTSTATUS UsbCameraDevice::SyncRequest(const std::shared_ptr<Urb>& urb) {
  if (CurrentIrql() != Irql::Passive) KernelFault("synchronous USB request above passive level");
  // started_ is not tested here, because Start reads the descriptors and selects the configuration
  // through this method before the camera counts as started.
  if (!lower_ || removed_) return STATUS_DEVICE_DATA_ERROR;
  usbRequest_.Wait(kInfinite);
  const NTSTATUS status = SubmitAndWait(urb);
  usbRequest_.Release();
  return status;
}

NTSTATUS UsbCameraDevice::VendorRequest(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                        std::span<std::uint8_t> data, bool in, std::uint32_t* transferred) {
  if (!started_) return STATUS_DEVICE_DATA_ERROR;
  // The data travel through a private copy, so a late completion never touches the caller's.
  std::vector<std::uint8_t> copy(data.begin(), data.end());
  auto urb = MakeControlUrb(in ? Direction::In : Direction::Out, RequestKind::Vendor, Recipient::Device, request,
                            value, index, copy);
  const NTSTATUS status = SyncRequest(urb);
  // The count is capped at the caller's buffer. On failure the caller's data stay as they were and
  // `transferred` gets 0.
  const std::size_t moved = std::min<std::size_t>(urb->TransferredLength, data.size());
  if (NT_SUCCESS(status) && in) std::copy_n(copy.begin(), moved, data.begin());
  if (transferred) *transferred = NT_SUCCESS(status) ? static_cast<std::uint32_t>(moved) : 0;
  return status;
}

NTSTATUS UsbCameraDevice::ClassRequestToInterface(std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                                  std::span<std::uint8_t> data) {
  std::vector<std::uint8_t> copy(data.begin(), data.end());
  return SyncRequest(MakeControlUrb(Direction::Out, RequestKind::Class, Recipient::Interface, request, value, index, copy));
}

NTSTATUS UsbCameraDevice::ReadDescriptors(std::vector<std::uint8_t>& configuration) {
  std::vector<std::uint8_t> bytes(kDeviceDescriptorSize);
  NTSTATUS status = SyncRequest(MakeGetDescriptorUrb(kDescriptorDevice, 0, bytes));
  if (!NT_SUCCESS(status)) return status;
  const std::optional<usb::DeviceDescriptor> device = ParseDeviceDescriptor(bytes);
  if (!device) return STATUS_DEVICE_DATA_ERROR;
  device_ = *device;

  // First 64 bytes, then again with the total length the descriptor reports.
  configuration.assign(kFirstConfigurationRead, 0);
  // With a total of 200, the first pass reads 64 bytes, the buffer grows to 200 and the second
  // pass reads it whole. Another pass follows only if the total has grown beyond the buffer, so
  // the loop ends. With a total of 50 the first pass is enough and the buffer is cut to 50.
  for (;;) {
    auto urb = MakeGetDescriptorUrb(kDescriptorConfiguration, 0, configuration);
    status = SyncRequest(urb);
    if (!NT_SUCCESS(status)) return status;
    if (urb->TransferredLength < kConfigurationDescriptorSize) return STATUS_DEVICE_DATA_ERROR;
    // The total length is little-endian in bytes 2 and 3: 0xC8, 0x00 gives 200.
    const std::size_t total = configuration[2] | configuration[3] << 8;
    if (total < kConfigurationDescriptorSize || total > kLargestConfiguration) return STATUS_DEVICE_DATA_ERROR;
    if (total <= configuration.size()) {
      if (urb->TransferredLength < total) return STATUS_DEVICE_DATA_ERROR;
      configuration.resize(total);
      return STATUS_SUCCESS;
    }
    configuration.assign(total, 0);
  }
}

void UsbCameraDevice::TakePipes(const InterfaceInformation& interface) {
  interface_ = interface;
  pipes_.clear();
  for (std::size_t i = 0; i < interface.Pipes.size(); ++i) {
    const PipeInformation& p = interface.Pipes[i];
    // Bit 0x80 of the address marks an IN endpoint. A pipe beyond the camera's configuration words
    // gets word 0, whose kind matches no role in AssignPipeRoles.
    pipes_.push_back({p.PipeType, (p.EndpointAddress & 0x80) != 0, p.MaximumPacketSize,
                      i < pipeConfiguration_.size() ? pipeConfiguration_[i] : std::uint16_t{0}, p.Handle});
  }
}

void UsbCameraDevice::ListAllPipes() {
  pipes_.clear();
  roles_ = {};
  for (const InterfaceInformation& interface : interfaces_) {
    for (const PipeInformation& p : interface.Pipes) {
      // This leaves only the inner loop, but each later interface stops at the same test, so the
      // table never exceeds kMostPipes.
      if (pipes_.size() == kMostPipes) break;
      pipes_.push_back({p.PipeType, (p.EndpointAddress & 0x80) != 0, p.MaximumPacketSize, 0, p.Handle});
    }
  }
  // Searched from the end so that the last matching pipe wins; if there is none, the roles stay
  // empty.
  for (std::size_t i = pipes_.size(); i-- > 0;) {
    if (pipes_[i].type == EndpointType::Isochronous || pipes_[i].type == EndpointType::Interrupt) {
      roles_.videoPipe = static_cast<int>(i), roles_.videoStream = 0, roles_.streams = 1;
      break;
    }
  }
}

NTSTATUS UsbCameraDevice::SelectConfiguration(const std::vector<std::uint8_t>& bytes) {
  const std::optional<ConfigurationDescriptor> configuration = ParseConfigurationDescriptor(bytes);
  if (!configuration || configuration->interfaces.empty()) return STATUS_DEVICE_DATA_ERROR;
  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::SelectConfiguration;
  urb->Configuration = configuration;
  for (const InterfaceDescriptor& i : configuration->interfaces) {
    // The request lists an interface by its alternate setting 0, with room for one pipe per
    // endpoint.
    if (i.bAlternateSetting != 0) continue;
    InterfaceInformation info;
    info.InterfaceNumber = i.bInterfaceNumber;
    info.Pipes.resize(i.endpoints.size());
    urb->Interfaces.push_back(info);
  }
  // The camera layer sees the video interface (the first) before the selection.
  pipeConfiguration_.clear();
  // A refusal by the camera layer ends the start here, before the selection is sent to the device.
  NTSTATUS status = camera_.Configure(&urb->Interfaces[0], &device_, pipeConfiguration_);
  if (!NT_SUCCESS(status)) return status;
  status = SyncRequest(urb);
  if (!NT_SUCCESS(status)) return status;
  if (layout_.allInterfaces) {
    interfaces_ = urb->Interfaces;
    ListAllPipes();
    // Pipe roles come with the first alternate setting selected.
    roles_ = {};
    for (const InterfaceInformation& i : interfaces_) {
      if (i.InterfaceNumber == layout_.streamingInterface) interface_ = i;
    }
    return STATUS_SUCCESS;
  }
  TakePipes(urb->Interfaces[0]);
  return STATUS_SUCCESS;
}

// Clears what ReadDescriptors and SelectConfiguration filled in, so that no pipe handle or
// descriptor of a failed start can still be read through the accessors.
void UsbCameraDevice::Undo() {
  camera_.Configure(nullptr, nullptr, pipeConfiguration_);
  pipes_.clear();
  interfaces_.clear();
  roles_ = {};
  interface_ = {};
  device_ = {};
}

NTSTATUS UsbCameraDevice::Start(UsbStack* lower) {
  if (!lower) return STATUS_NO_SUCH_DEVICE;
  // The stack must be set and removed_ cleared before the first request, since SyncRequest refuses
  // otherwise.
  lower_ = lower;
  removed_ = false;
  std::vector<std::uint8_t> configuration;
  NTSTATUS status = ReadDescriptors(configuration);
  if (NT_SUCCESS(status)) status = SelectConfiguration(configuration);
  if (NT_SUCCESS(status) && !layout_.allInterfaces) {
    const std::optional<PipeRoles> roles = AssignPipeRoles(pipes_);
    if (roles) roles_ = *roles;
    else status = STATUS_INVALID_PARAMETER;
  }
  if (!NT_SUCCESS(status)) {
    // Nothing is reported ready for a camera that did not start.
    Undo();
    return status;
  }
  // Set before Initialize, because VendorRequest refuses while started_ is false.
  started_ = true;
  power_ = DevicePowerState::D0;
  status = camera_.Initialize();
  if (!NT_SUCCESS(status)) {
    started_ = false;
    camera_.Uninitialize();
    Undo();
    return status;
  }
  openStreams_ = 0;
  camera_.ReportDeviceReady(true);
  camera_.ReportStreamOpen(false);
  status = camera_.StartButtons();
  if (!NT_SUCCESS(status)) {
    // A camera whose button thread could not start is not started.
    camera_.ReportDeviceReady(false);
    // Cleared before the camera layer lets go, so vendor requests are refused from here on.
    started_ = false;
    camera_.Uninitialize();
    Undo();
    return status;
  }
  return STATUS_SUCCESS;
}

NTSTATUS UsbCameraDevice::SelectAlternateSetting(std::uint8_t alternate) {
  if (!started_) return STATUS_DEVICE_DATA_ERROR;
  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::SelectInterface;
  InterfaceInformation info;
  info.InterfaceNumber = interface_.InterfaceNumber;
  info.AlternateSetting = alternate;
  for (const PipeInformation& p : interface_.Pipes) {
    PipeInformation keep;
    // Only the transfer size limit is carried over from the current pipes; the pipe table is later
    // filled from what the request brings back.
    keep.MaximumTransferSize = p.MaximumTransferSize;
    info.Pipes.push_back(keep);
  }
  urb->Interfaces.push_back(info);
  const NTSTATUS status = SyncRequest(urb);
  if (layout_.allInterfaces) {
    for (InterfaceInformation& i : interfaces_) {
      if (i.InterfaceNumber != info.InterfaceNumber) continue;
      if (NT_SUCCESS(status)) i = urb->Interfaces[0];
      else i.Pipes.clear();
      interface_ = i;
    }
    // Rebuilt after a refusal too, so that the interface's former handles leave the table and the
    // video pipe is chosen again.
    ListAllPipes();
    return status;
  }
  // A refused selection leaves the table as it was. roles_ is not assigned again, so the indexes
  // found at start must also suit the pipe order of the new setting.
  if (NT_SUCCESS(status)) TakePipes(urb->Interfaces[0]);
  return status;
}

void UsbCameraDevice::AttachChannel(ChannelPower* channel) {
  // ChangePowerState calls the channel under this same lock. Once a detach with null returns, no
  // power change is still using the old channel.
  WaitGuard hold(powerLock_);
  channel_ = channel;
  if (channel_ && power_ != DevicePowerState::D0) channel_->PowerDown();
}

NTSTATUS UsbCameraDevice::ChangePowerState(DevicePowerState state) {
  WaitGuard hold(powerLock_);
  if (state == power_) return STATUS_SUCCESS;
  const DevicePowerState previous = power_;
  // Recorded before the callbacks run, so PowerState already gives the new state while they do.
  power_ = state;
  switch (state) {
    case DevicePowerState::D0:
      if (previous == DevicePowerState::D3) {
        // The camera gets its state back before the channel starts frames again. On the way down
        // the channel stops first, then the capture.
        camera_.RestoreState();
        // Frames come again without waiting for a read's time-out.
        if (channel_) channel_->PowerUp();
      }
      return STATUS_SUCCESS;
    case DevicePowerState::D3:
      if (previous == DevicePowerState::D0) {
        if (channel_) channel_->PowerDown();
        camera_.StopCapture();
      }
      return STATUS_SUCCESS;
    case DevicePowerState::D1:
    case DevicePowerState::D2:
      return STATUS_SUCCESS;
    default:
      return STATUS_INVALID_PARAMETER;
  }
}

void UsbCameraDevice::Uninitialize() {
  camera_.StopButtons();
  // The exchange lets only the first call after a start reach the camera layer's Uninitialize; the
  // buttons are stopped on every call.
  if (!started_.exchange(false)) return;
  camera_.Uninitialize();
}

void UsbCameraDevice::SurpriseRemoval() {
  // Set first, so new requests fail while the buttons are being stopped. started_ stays true, so a
  // later Uninitialize still reaches the camera layer.
  removed_ = true;
  camera_.StopButtons();
}

}  // namespace usbcamera
