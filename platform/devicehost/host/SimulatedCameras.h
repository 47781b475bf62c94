#pragma once
// The simulated camera a host plugs, of the family its address names: the device on the bus,
// what a stream's format tells it, and its buttons.
#include <cstdint>
#include <memory>

#include "kernel/ks.h"
#include "kernel/usb.h"
#include "platform/devicehost/client/CameraFamilies.h"

namespace devicehost {

class SimulatedCamera {
 public:
  virtual ~SimulatedCamera() = default;
  virtual kernel::usb::UsbDevice& Usb() = 0;
  // The camera is pulled from the bus.
  virtual void Unplug() = 0;
  // A stream of `format` is about to open.
  virtual void PrepareStream(const kernel::ks::KsDataFormatVideoInfoHeader& format) = 0;
  // Presses (down) or releases the snapshot or the zoom button.
  virtual void HoldButton(bool snapshot, bool down) = 0;
};

std::unique_ptr<SimulatedCamera> MakeSimulatedCamera(const CameraAddress& address);

}  // namespace devicehost
