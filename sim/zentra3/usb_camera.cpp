/*
 * Adapts the Camera model to the simulated bus: each bus callback becomes one call on the camera,
 * and the camera's own outcome is translated into the bus's status.
 */
#include "sim/zentra3/usb_camera.h"

namespace sim::zentra3 {

using namespace kernel::usb;

namespace {

sim::usb::Answer ToAnswer(UsbResult result) {
  switch (result.outcome) {
    case UsbOutcome::Ok: return {UsbStatus::Success, result.transferred};
    case UsbOutcome::Stall: return {UsbStatus::Stall, 0};
    case UsbOutcome::NotConnected: return {UsbStatus::DeviceGone, 0};
  }
  return {UsbStatus::Stall, 0};
}

}  // namespace

// BusDevice is constructed before model_, so its constructor may keep the reference but must not
// use the model yet.
UsbCamera::UsbCamera(CameraIdentity identity, int sensorCode) : BusDevice(model_), model_(identity, sensorCode) {}

// Runs while model_ still exists; the base destructor would come only after model_ is destroyed.
UsbCamera::~UsbCamera() { Shutdown(); }

sim::usb::Answer UsbCamera::Model::Control(const SetupPacket& setup, std::span<std::uint8_t> data) {
  return ToAnswer(camera.Control(setup, data));
}

sim::usb::Answer UsbCamera::Model::Transfer(std::uint8_t endpoint, std::span<std::uint8_t> data) {
  // Bit 7 of an endpoint address is the direction, so 0x81 reads from the camera and 0x01 writes
  // to it.
  return ToAnswer((endpoint & 0x80) != 0 ? camera.BulkIn(data) : camera.BulkOut(data));
}

sim::usb::StreamPacket UsbCamera::Model::Packet(std::uint8_t, std::uint32_t) {
  IsoPacket packet = camera.VideoPacket();
  return {packet.lost, std::move(packet.bytes)};
}

}  // namespace sim::zentra3
