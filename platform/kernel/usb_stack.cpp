/*
 * Takes USB requests (URBs) from drivers, checks them and hands them to a UsbDevice. Submit
 * branches on the function: transfers are resolved to an endpoint and passed on, while selecting a
 * configuration or interface and resetting a pipe issue a control URB whose completion finishes
 * the caller's URB. Pipe handles come from a successful selection, so one must complete before any
 * request that names a pipe. The pipe table and the current configuration are shared state guarded
 * by mutex_. A request that completes during the call returns its final status, otherwise
 * STATUS_PENDING.
 */
#include <limits>
#include <map>

#include "kernel/irql.h"
#include "kernel/usb.h"

namespace kernel::usb {

// DataError and NotAccessed share one NTSTATUS, so only the URB's Usb field tells them apart. The
// return after the switch covers values outside the enum.
NTSTATUS StatusFromUsb(UsbStatus s) {
  switch (s) {
    case UsbStatus::Success: return STATUS_SUCCESS;
    case UsbStatus::Pending: return STATUS_PENDING;
    case UsbStatus::Stall: return STATUS_UNSUCCESSFUL;
    case UsbStatus::DataError:
    case UsbStatus::NotAccessed: return STATUS_DEVICE_DATA_ERROR;
    case UsbStatus::Cancelled: return STATUS_CANCELLED;
    case UsbStatus::DeviceGone: return STATUS_DEVICE_NOT_CONNECTED;
    case UsbStatus::BadRequest: return STATUS_INVALID_PARAMETER;
  }
  return STATUS_UNSUCCESSFUL;
}

bool Urb::Complete(UsbStatus status, std::uint32_t transferred) {
  bool expected = false;
  // Only the first caller gets past the exchange, so when a cancel races with a normal completion
  // the results are written once and Completion runs once.
  if (!completed_.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) return false;
  Usb = status;
  Status = StatusFromUsb(status);
  TransferredLength = transferred;
  // Set after the results and with release order, so a thread that reads the flag with acquire
  // order and finds it true also sees them. It is already true while Completion runs.
  resultsSet_.store(true, std::memory_order_release);
  if (Completion) {
    IrqlScope dispatch(Irql::Dispatch);
    Completion(*this);
  }
  return true;
}

std::shared_ptr<Urb> MakeControlUrb(Direction dir, RequestKind kind, Recipient recipient,
                                    std::uint8_t request, std::uint16_t value, std::uint16_t index,
                                    std::span<std::uint8_t> data) {
  auto urb = std::make_shared<Urb>();
  urb->Function = UrbFunction::ControlTransfer;
  urb->Setup.bmRequestType = RequestType(dir, kind, recipient);
  urb->Setup.bRequest = request;
  urb->Setup.wValue = value;
  urb->Setup.wIndex = index;
  urb->Buffer = data;
  return urb;
}

std::shared_ptr<Urb> MakeGetDescriptorUrb(std::uint8_t type, std::uint8_t index,
                                          std::span<std::uint8_t> data) {
  // The descriptor type goes in the high byte of wValue and the index in the low byte: type 2,
  // index 0 gives 0x0200.
  return MakeControlUrb(Direction::In, RequestKind::Standard, Recipient::Device, kGetDescriptor,
                        static_cast<std::uint16_t>(type << 8 | index), 0, data);
}

std::uint32_t FrameNumberAt(TimePoint t) {
  // There is one frame per millisecond; the cast keeps the low 32 bits, so the number wraps to 0
  // after 4,294,967,296 ms, about 49.7 days.
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(t).count());
}

struct UsbStack::Pipe {
  std::uint8_t interface_number = 0;
  std::uint8_t endpoint = 0;
  EndpointType type = EndpointType::Bulk;
  std::uint32_t max_transfer = 0;
};

struct UsbStack::State {
  std::optional<ConfigurationDescriptor> configuration;
  std::map<PipeHandle, Pipe> pipes;
  // Not reset by a new selection, so a handle from an earlier one does not come to name a new
  // pipe.
  PipeHandle next_handle = 1;
};

UsbStack::UsbStack(UsbDevice& device) : device_(device), state_(std::make_unique<State>()) {}
UsbStack::~UsbStack() = default;

NTSTATUS UsbStack::Refuse(Urb& urb, UsbStatus status) {
  urb.Complete(status, 0);
  return urb.Status;
}

std::optional<UsbStack::Pipe> UsbStack::FindPipe(PipeHandle handle) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = state_->pipes.find(handle);
  if (it == state_->pipes.end()) return std::nullopt;
  // Returns a copy, so that the caller can use it after mutex_ is released, even if a selection
  // erases the entry meanwhile.
  return it->second;
}

void UsbStack::FillPipes(InterfaceInformation& info, const InterfaceDescriptor& setting) {
  // Called with mutex_ held. The driver may have asked for a transfer size per pipe.
  std::vector<PipeInformation> requested = std::move(info.Pipes);
  info.Class = setting.bInterfaceClass;
  info.SubClass = setting.bInterfaceSubClass;
  info.Protocol = setting.bInterfaceProtocol;
  info.Pipes.clear();
  for (std::size_t i = 0; i < setting.endpoints.size(); ++i) {
    const EndpointDescriptor& e = setting.endpoints[i];
    PipeInformation p;
    if (i < requested.size()) {
      p.MaximumTransferSize = requested[i].MaximumTransferSize;
      p.PipeFlags = requested[i].PipeFlags;
    }
    // Bits 0 to 10 hold the packet size and the bits above them count extra transactions per
    // microframe: 0x1400 gives 0x400, 1024 bytes.
    p.MaximumPacketSize = static_cast<std::uint16_t>(e.wMaxPacketSize & 0x7FF);
    p.EndpointAddress = e.bEndpointAddress;
    p.Interval = e.bInterval;
    p.PipeType = e.Type();
    p.Handle = state_->next_handle++;
    state_->pipes[p.Handle] =
        Pipe{info.InterfaceNumber, e.bEndpointAddress, e.Type(), p.MaximumTransferSize};
    info.Pipes.push_back(p);
  }
}

namespace {

const InterfaceDescriptor* FindSetting(const ConfigurationDescriptor& c, std::uint8_t number,
                                       std::uint8_t alternate) {
  for (const InterfaceDescriptor& i : c.interfaces) {
    if (i.bInterfaceNumber == number && i.bAlternateSetting == alternate) return &i;
  }
  return nullptr;
}

}  // namespace

NTSTATUS UsbStack::Submit(std::shared_ptr<Urb> urb) {
  if (!urb) return STATUS_INVALID_PARAMETER;
  switch (urb->Function) {
    case UrbFunction::SelectConfiguration: return SubmitSelectConfiguration(urb);
    case UrbFunction::SelectInterface: return SubmitSelectInterface(urb);
    case UrbFunction::ControlTransfer:
      if (urb->Buffer.size() > std::numeric_limits<std::uint16_t>::max()) {
        return Refuse(*urb, UsbStatus::BadRequest);
      }
      // The length and direction are derived from the buffer and the setup packet, whatever the
      // caller put in these fields; 65,535 is the most that the 16-bit wLength can hold.
      urb->Setup.wLength = static_cast<std::uint16_t>(urb->Buffer.size());
      urb->Endpoint = 0;
      urb->Type = EndpointType::Control;
      urb->In = urb->Setup.IsIn();
      return SubmitToDevice(urb);
    case UrbFunction::BulkOrInterruptTransfer:
    case UrbFunction::IsochTransfer: {
      const std::optional<Pipe> pipe = FindPipe(urb->Pipe);
      if (!pipe) return Refuse(*urb, UsbStatus::BadRequest);
      const bool iso = urb->Function == UrbFunction::IsochTransfer;
      if (iso != (pipe->type == EndpointType::Isochronous) ||
          pipe->type == EndpointType::Control) {
        return Refuse(*urb, UsbStatus::BadRequest);
      }
      if (iso) {
        if (urb->Packets.empty()) return Refuse(*urb, UsbStatus::BadRequest);
        for (const IsoPacket& p : urb->Packets) {
          // The sum is done in 64 bits: offset 0xFFFFFFF0 with length 0x20 gives 0x100000010 and
          // is refused, where 32 bits would wrap to 0x10 and could pass.
          if (std::uint64_t{p.Offset} + p.Length > urb->Buffer.size()) {
            return Refuse(*urb, UsbStatus::BadRequest);
          }
        }
      }
      urb->Endpoint = pipe->endpoint;
      urb->Type = pipe->type;
      // Bit 7 of an endpoint address is the direction: 0x81 is IN, 0x01 is OUT.
      urb->In = (pipe->endpoint & 0x80) != 0;
      return SubmitToDevice(urb);
    }
    case UrbFunction::AbortPipe: {
      const std::optional<Pipe> pipe = FindPipe(urb->Pipe);
      if (!pipe) return Refuse(*urb, UsbStatus::BadRequest);
      device_.AbortEndpoint(pipe->endpoint);
      urb->Complete(UsbStatus::Success, 0);
      return STATUS_SUCCESS;
    }
    case UrbFunction::ResetPipe: {
      const std::optional<Pipe> pipe = FindPipe(urb->Pipe);
      if (!pipe) return Refuse(*urb, UsbStatus::BadRequest);
      auto clear = MakeControlUrb(Direction::Out, RequestKind::Standard, Recipient::Endpoint,
                                  kClearFeature, kFeatureEndpointHalt, pipe->endpoint, {});
      // The captured shared_ptr keeps the caller's URB alive until the clear request ends and
      // passes its result on.
      clear->Completion = [urb](Urb& done) { urb->Complete(done.Usb, 0); };
      Submit(clear);
      return urb->IsComplete() ? urb->Status : STATUS_PENDING;
    }
    case UrbFunction::GetCurrentFrameNumber:
      urb->FrameNumber = CurrentFrameNumber();
      urb->Complete(UsbStatus::Success, 0);
      return STATUS_SUCCESS;
  }
  return Refuse(*urb, UsbStatus::BadRequest);
}

NTSTATUS UsbStack::SubmitToDevice(const std::shared_ptr<Urb>& urb) {
  device_.Submit(urb);
  return urb->IsComplete() ? urb->Status : STATUS_PENDING;
}

NTSTATUS UsbStack::SubmitSelectConfiguration(const std::shared_ptr<Urb>& urb) {
  std::uint8_t value = 0;
  if (urb->Configuration) {
    const ConfigurationDescriptor& c = *urb->Configuration;
    if (urb->Interfaces.empty()) {
      for (const InterfaceDescriptor& i : c.interfaces) {
        // With no interfaces named, each one is requested at its default setting: from settings
        // 0/0, 1/0 and 1/1 the list becomes interfaces 0 and 1, both at alternate 0.
        if (i.bAlternateSetting == 0) {
          InterfaceInformation info;
          info.InterfaceNumber = i.bInterfaceNumber;
          urb->Interfaces.push_back(info);
        }
      }
    }
    for (const InterfaceInformation& info : urb->Interfaces) {
      // Each requested setting is checked before anything is sent, because the completion
      // dereferences FindSetting without a null check. Configuration and Interfaces must therefore
      // stay unchanged until the URB completes.
      if (!FindSetting(c, info.InterfaceNumber, info.AlternateSetting)) {
        return Refuse(*urb, UsbStatus::BadRequest);
      }
    }
    value = c.bConfigurationValue;
  }
  // Without a configuration the value is still 0, which asks the device to return to its
  // unconfigured state.
  auto set = MakeControlUrb(Direction::Out, RequestKind::Standard, Recipient::Device,
                            kSetConfiguration, value, 0, {});
  set->Completion = [this, urb](Urb& done) {
    // If the device refuses, the old pipes and configuration stay in force.
    if (done.Usb == UsbStatus::Success) {
      std::lock_guard<std::mutex> guard(mutex_);
      state_->pipes.clear();
      state_->configuration = urb->Configuration;
      if (urb->Configuration) {
        for (InterfaceInformation& info : urb->Interfaces) {
          FillPipes(info, *FindSetting(*urb->Configuration, info.InterfaceNumber,
                                       info.AlternateSetting));
        }
      }
    }
    // mutex_ is released by now, so the caller's Completion may submit to this stack again without
    // deadlocking on it.
    urb->Complete(done.Usb, 0);
  };
  Submit(set);
  return urb->IsComplete() ? urb->Status : STATUS_PENDING;
}

NTSTATUS UsbStack::SubmitSelectInterface(const std::shared_ptr<Urb>& urb) {
  if (urb->Interfaces.size() != 1) return Refuse(*urb, UsbStatus::BadRequest);
  const InterfaceInformation& wanted = urb->Interfaces[0];
  {
    std::lock_guard<std::mutex> guard(mutex_);
    if (!state_->configuration ||
        !FindSetting(*state_->configuration, wanted.InterfaceNumber, wanted.AlternateSetting)) {
      return Refuse(*urb, UsbStatus::BadRequest);
    }
  }
  auto set = MakeControlUrb(Direction::Out, RequestKind::Standard, Recipient::Interface,
                            kSetInterface, wanted.AlternateSetting, wanted.InterfaceNumber, {});
  set->Completion = [this, urb](Urb& done) {
    if (done.Usb == UsbStatus::Success) {
      std::lock_guard<std::mutex> guard(mutex_);
      InterfaceInformation& info = urb->Interfaces[0];
      // Only this interface's pipes go; handles to the pipes of other interfaces stay valid.
      std::erase_if(state_->pipes, [&](const auto& entry) {
        return entry.second.interface_number == info.InterfaceNumber;
      });
      // The configuration may have changed while the request was under way, so the setting is
      // looked up again.
      const InterfaceDescriptor* setting =
          state_->configuration
              ? FindSetting(*state_->configuration, info.InterfaceNumber, info.AlternateSetting)
              : nullptr;
      if (setting) FillPipes(info, *setting);
    }
    urb->Complete(done.Usb, 0);
  };
  Submit(set);
  return urb->IsComplete() ? urb->Status : STATUS_PENDING;
}

void UsbStack::Cancel(Urb& urb) { device_.Cancel(urb); }

NTSTATUS UsbStack::GetPortStatus(PortStatus& status) {
  status = device_.GetPortStatus();
  return STATUS_SUCCESS;
}

NTSTATUS UsbStack::EnablePort() { return device_.EnablePort(); }
NTSTATUS UsbStack::ResetPort() { return device_.ResetPort(); }

// Computed from Now() alone, without asking device_.
std::uint32_t UsbStack::CurrentFrameNumber() const { return FrameNumberAt(Now()); }

}  // namespace kernel::usb
