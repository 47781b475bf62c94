#pragma once
// The property requests both camera families answer alike: the camera-control and proc-amp
// items, the video-control set and the compression set. Each structure is checked for size
// before use; what it asks goes to the family's controls, which offer
//   SetCameraControl / SetProcAmp (id, value, flags), GetCameraControl / GetProcAmp (id,
//   ControlValue&), SetCompression / GetCompression (item, value).
#include <cstdint>
#include <optional>

#include "drivers/usbcamera/device/control_value.h"
#include "kernel/ks.h"
#include "kernel/status.h"
#include "kernel/stream.h"

namespace usbcamera {

// A get or set of a camera-control (procAmp false) or proc-amp item.
template <typename Controls>
kernel::NTSTATUS ControlPropertyRequest(Controls& controls, const kernel::stream::PropertyRequest& r, bool set,
                                        bool procAmp, std::uint32_t& returned) {
  using namespace kernel::ks;
  KsPropertyControl in{};
  if (!ReadStructure(r.Property, in) || r.Data.size() < sizeof(KsPropertyControl)) {
    return kernel::STATUS_BUFFER_TOO_SMALL;
  }
  if (set) {
    KsPropertyControl data{};
    ReadStructure(r.Data, data);
    return procAmp ? controls.SetProcAmp(r.Id, data.Value, data.Flags)
                   : controls.SetCameraControl(r.Id, data.Value, data.Flags);
  }
  ControlValue value;
  const kernel::NTSTATUS status = procAmp ? controls.GetProcAmp(r.Id, value) : controls.GetCameraControl(r.Id, value);
  if (!kernel::NT_SUCCESS(status)) return status;
  KsPropertyControl out = in;
  out.Value = value.value;
  out.Flags = value.flags;
  out.Capabilities = value.capabilities;
  returned = WriteStructure(r.Data, out);
  return kernel::STATUS_SUCCESS;
}

// What a family answers to the video-control set's actual frame rate.
struct FrameRateAnswer {
  std::int64_t currentActual;
  std::int64_t maxAvailable;
  // The stream the request must name, when the family checks it.
  std::optional<std::uint32_t> stream;
};

// A get or set of the video-control set's caps, actual frame rate, frame rates and mode.
kernel::NTSTATUS VideoControlPropertyRequest(const kernel::stream::PropertyRequest& r, bool set, bool streamOpen,
                                             const FrameRateAnswer& rate, std::uint32_t& returned);

// The compression set's defaults (get only): its other items go to the controls.
kernel::NTSTATUS CompressionInfoRequest(const kernel::stream::PropertyRequest& r, bool set, std::uint32_t& returned);

// A get or set of an item of the compression set.
template <typename Controls>
kernel::NTSTATUS CompressionPropertyRequest(Controls& controls, const kernel::stream::PropertyRequest& r, bool set,
                                            std::uint32_t& returned) {
  using namespace kernel::ks;
  constexpr std::uint32_t kGetInfoItem = 0;
  if (r.Id == kGetInfoItem) return CompressionInfoRequest(r, set, returned);
  KsPropertyStreamValue value{};
  if (!ReadStructure(r.Property, value) || r.Data.size() < sizeof(value)) return kernel::STATUS_BUFFER_TOO_SMALL;
  if (set) {
    KsPropertyStreamValue data{};
    ReadStructure(r.Data, data);
    return controls.SetCompression(r.Id, data.Value);
  }
  const kernel::NTSTATUS status = controls.GetCompression(r.Id, value.Value);
  if (!kernel::NT_SUCCESS(status)) return status;
  returned = WriteStructure(r.Data, value);
  return kernel::STATUS_SUCCESS;
}

}  // namespace usbcamera
