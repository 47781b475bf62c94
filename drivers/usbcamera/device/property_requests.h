#pragma once
// The property requests both camera families answer alike: the camera-control and proc-amp
// items, the video-control set and the compression set, and the items those sets register.
// Each structure is checked for size before use; what it asks goes to the family's controls,
// which offer
//   SetCameraControl / SetProcAmp (id, value, flags), GetCameraControl / GetProcAmp (id,
//   ControlValue&), SetCompression / GetCompression (item, value).
#include <cstdint>
#include <optional>
#include <vector>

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

// The compression items a camera's controls keep: the quality as it was set; a get of the
// key-frame rate answers 15, of the P frames per key frame 3. Other items: STATUS_NOT_SUPPORTED.
kernel::NTSTATUS SetCompressionItem(std::int32_t& quality, std::uint32_t item, std::int32_t value);
kernel::NTSTATUS GetCompressionItem(std::int32_t quality, std::uint32_t item, std::int32_t& value);

// A get or set of a device property in the camera-control, proc-amp, video-control or
// compression set; `returned` is the byte count written to the data buffer. Other sets answer
// STATUS_NOT_SUPPORTED.
template <typename Controls>
kernel::NTSTATUS CameraPropertyRequest(Controls& controls, const kernel::stream::PropertyRequest& request, bool set,
                                       bool streamOpen, const FrameRateAnswer& rate, std::uint32_t& returned) {
  using namespace kernel::ks;
  returned = 0;
  if (request.Set == PROPSETID_VIDCAP_VIDEOPROCAMP) return ControlPropertyRequest(controls, request, set, true, returned);
  if (request.Set == PROPSETID_VIDCAP_CAMERACONTROL) {
    return ControlPropertyRequest(controls, request, set, false, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_VIDEOCONTROL) {
    return VideoControlPropertyRequest(request, set, streamOpen, rate, returned);
  }
  if (request.Set == PROPSETID_VIDCAP_VIDEOCOMPRESSION) {
    return CompressionPropertyRequest(controls, request, set, returned);
  }
  return kernel::STATUS_NOT_SUPPORTED;
}

// A registered item without a range, with the smallest property and data buffers it takes
// (the 40-byte control structure unless said).
kernel::stream::PropertyItem PlainPropertyItem(std::uint32_t id, bool get, bool set, std::uint32_t property = 40,
                                               std::uint32_t data = 40);
// A ranged control item: set always served, the 40-byte control structure, the default read
// live from the driver's defaults table.
kernel::stream::PropertyItem RangedPropertyItem(std::uint32_t id, bool get, kernel::stream::SteppingRange range,
                                                const std::int32_t* byDefault);
// The video-control set as both families register it: caps, actual frame rate and frame rates
// (get) and mode (get and set).
kernel::stream::PropertySet VideoControlPropertySet();
// The compression set as both families register it: its info (get) and quality (get and set).
kernel::stream::PropertySet CompressionPropertySet();

}  // namespace usbcamera
