/*
 * Ties the framework's device and streaming callbacks to the UVC requests, the stored controls,
 * the frame road, the pictures and the button thread. Initialize leaves the camera stopped with
 * its settings loaded. AllocateBandwidth then negotiates the sensor window for a format, selects
 * an alternate setting and sets the size limit AcceptFrame applies, and FreeBandwidth takes these
 * back. During streaming ProcessUsbPacket classifies packets, AcceptFrame judges a collected frame
 * and ProcessRawFrame passes it to the road. The window size and the road's stopped flag change
 * under the controls' lock.
 */
#include "drivers/zentra5/camera/zentra5_camera.h"

#include "drivers/usbcamera/device/video_formats.h"
#include "drivers/zentra5/stream/payload_rules.h"
#include "drivers/zentra5/stream/still_files.h"
#include "drivers/zentra5/stream/stream_start.h"

namespace zentra5 {

using namespace kernel;
using namespace kernel::usb;

namespace {

constexpr std::uint8_t kButtonRegister = 1;
constexpr std::uint8_t kCaptureButtons = 0xEB;
constexpr int kLedOff = 2;
// The zoom value is three times the factor; the indicator has a step per 30 of the factor.
constexpr std::int32_t kZoomPerIndicatorStep = 90;

}  // namespace

// Members are built in the header's order, not in the order of this list. The controls are handed
// settings_ and uvc_, and the road is handed the controls' motionStill, so each must stay declared
// before its user.
Zentra5Camera::Zentra5Camera(DriverState& driver, CameraPictures& pictures, UvcRequests::Pause pause)
    : driver_(driver),
      pictures_(pictures),
      uvc_([this](const std::shared_ptr<Urb>& urb) { return framework_.SyncRequest(urb); }, std::move(pause)),
      controls_(driver.controls, settings_, uvc_, *this, pictures),
      road_(driver.frameRoad, pictures, controls_.State().motionStill,
            {[this] { RunStartup(); },
             [this](std::span<const std::uint8_t> frame) {
               WriteJpegStillFile(settings_, frame, controls_.State().fileCounter);
             }}),
      buttons_(uvc_, controls_, settings_, pictures, [this] { return road_.GoodFrameSeen(); },
               [this] { return road_.Stopped(); }) {}

// A queued power change runs later on a work item and acts on framework_, so the members may not
// go until none is pending.
Zentra5Camera::~Zentra5Camera() { powerChanges_.WaitIdle(); }

// Returns once the change is queued, so the device may still be in its old state. A state other
// than D3 is queued as D0.
void Zentra5Camera::RequestPowerState(PowerState state) {
  powerChanges_.Queue(state == PowerState::D3 ? kernel::stream::DevicePowerState::D3
                                              : kernel::stream::DevicePowerState::D0);
}

// A call without an interface succeeds before the device is looked at, so a null device is refused
// just when there is an interface. The pipe list comes back empty in each case.
NTSTATUS Zentra5Camera::Configure(InterfaceInformation* interface, const DeviceDescriptor* device,
                                  std::vector<std::uint16_t>& pipeConfiguration) {
  pipeConfiguration.clear();
  if (!interface) return STATUS_SUCCESS;
  // Only the family's cameras are started; the pipes and their roles come from the
  // configuration and the alternate settings.
  if (!device || !IsFamilyCamera(device->idVendor, device->idProduct)) return STATUS_INSUFFICIENT_RESOURCES;
  return STATUS_SUCCESS;
}

NTSTATUS Zentra5Camera::Initialize() {
  kernel::WaitGuard hold(controls_.Lock());
  road_.SetStopped(true);
  controls_.ForgetStoredControlsApplied();
  streamOpen_ = false;
  // Makes the ApplyStoredControls call below run with the camera not yet addressable; the next
  // one, at stream start, gets true.
  addressable_ = false;
  ControlState& s = controls_.State();
  s.snapshotRequested = false;
  s.monochrome = false;
  s.motionDetection = false;
  s.motionStill = false;
  buttons_.Poller().ClearPresses();
  settings_.WriteDword(Key::Capture, value::Resolution, 0);
  // Counts a camera once however often it is initialised: two Initialize calls and one
  // Uninitialize take the shared count 0, 1, 1, 0.
  if (!counted_) {
    ++driver_.cameraInstances;
    counted_ = true;
  }
  controls_.LoadSettings();
  const NTSTATUS status = controls_.ApplyStoredControls(addressable_);
  // The controls are sent once more at stream start, to a camera that may be addressed.
  controls_.ForgetStoredControlsApplied();
  addressable_ = true;
  return status;
}

// DeviceReady is cleared when the last counted camera goes. With two cameras the first to leave
// brings the count to 1 and the flag stays. A repeated call changes nothing.
NTSTATUS Zentra5Camera::Uninitialize() {
  if (counted_) {
    counted_ = false;
    if (--driver_.cameraInstances == 0) ReportDeviceReady(false);
  }
  return STATUS_SUCCESS;
}

// rawFrameLength stays 0 unless a setting was selected and its packet size gave a length. An 800 x
// 600 format takes window 640 and stores Resolution 480 and SnapShotSize 600; 176 x 144 takes
// window 320 and stores 240 and 144.
NTSTATUS Zentra5Camera::AllocateBandwidth(std::span<const std::uint8_t> format, std::uint32_t& rawFrameLength) {
  rawFrameLength = 0;
  kernel::WaitGuard hold(controls_.Lock());
  output_ = usbcamera::FormatFrameSize(format);
  windowWidth_ = zentra5::SensorWindowWidth(output_.width);
  const std::uint32_t rawSize = RawFrameSize(windowWidth_);
  ControlState& s = controls_.State();
  s.outputWidth = output_.width;
  s.snapshotHeight = output_.height;
  settings_.WriteDword(Key::Capture, value::SnapShotSize, static_cast<std::uint32_t>(output_.height));
  settings_.WriteDword(Key::Capture, value::Resolution, windowWidth_ < 640 ? 240u : 480u);

  // A camera that refuses the window would stream nothing the reads can take: the stream
  // does not open.
  const NTSTATUS negotiated = ProbeVideoStreaming(uvc_, windowWidth_);
  if (!NT_SUCCESS(negotiated)) return negotiated;
  NTSTATUS status = STATUS_UNSUCCESSFUL;
  // The pipes are read after this selection because an endpoint's packet size belongs to the
  // alternate setting in force.
  const std::optional<std::uint8_t> setting =
      SelectStreamingSetting([this](std::uint8_t alternate) { return framework_.SelectAlternateSetting(alternate); },
                             status);
  if (setting) {
    const int video = framework_.Roles().videoPipe;
    // A negative index means there is no video pipe, so 0 is passed on instead of indexing the
    // list.
    const std::uint16_t packet =
        video >= 0 ? framework_.Pipes()[static_cast<std::size_t>(video)].maximumPacketSize : std::uint16_t{0};
    const std::optional<std::uint32_t> length = RawFrameLength(packet, rawSize);
    if (!length) return STATUS_UNSUCCESSFUL;
    rawFrameLength = *length;
    // The road is started before the limit is stored; FreeBandwidth goes the other way, clearing
    // the limit before it stops the road.
    road_.StartStream(rawSize);
    acceptLimit_ = rawSize;
  }
  pictures_.StreamStarted(windowWidth_, output_);
  const PictureControls picture = s.PictureCopy();
  if (picture.photoFrame != 0) pictures_.LoadPhotoFrame(picture.photoFrame);
  if (!controls_.StoredControlsApplied()) {
    const NTSTATUS applied = controls_.ApplyStoredControls(addressable_);
    // A stream whose alternate setting was refused does not start, whatever the controls say.
    if (setting) status = applied;
  }
  // The division drops the remainder: zoom 150 (factor 50) gives step 1, zoom 87 (factor 29) gives
  // 0 and leaves the indicator alone.
  const int step = picture.zoom / kZoomPerIndicatorStep;
  if (step != 0) pictures_.SetZoomIndicator(step);
  // Programmed at each start that gets this far, also when the stored controls had already been
  // applied.
  controls_.ProgramMonochrome();
  controls_.ProgramMotionDetection();
  return status;
}

// The result of returning to alternate setting 0 is not used, so the road and pictures are stopped
// even when the device no longer answers.
NTSTATUS Zentra5Camera::FreeBandwidth() {
  acceptLimit_ = 0;
  framework_.SelectAlternateSetting(0);
  road_.StopStream();
  pictures_.StreamStopped();
  settings_.WriteDword(Key::Capture, value::Resolution, 0);
  return STATUS_SUCCESS;
}

// Also the second half of a pipe restart. The LED goes back to the mode held in the state, as
// StopCapture had programmed it off. A failed LED or register write does not fail the start.
NTSTATUS Zentra5Camera::StartCapture() {
  kernel::WaitGuard hold(controls_.Lock());
  road_.SetStopped(false);
  controls_.ProgramLed(controls_.State().led);
  uvc_.WriteChipRegister(kButtonRegister, kCaptureButtons);
  return STATUS_SUCCESS;
}

// Saves the controls in force, including the exposure the start-up sequence left.
// BeforePipeRestart comes through here too, so a pipe restart also saves.
NTSTATUS Zentra5Camera::StopCapture() {
  kernel::WaitGuard hold(controls_.Lock());
  controls_.Save(SaveTarget::CurrentSetting);
  controls_.ProgramLed(kLedOff);
  road_.SetStopped(true);
  return STATUS_SUCCESS;
}

// Forgetting that the controls were applied makes the next AllocateBandwidth send them again. The
// window is negotiated anew with the last width, 640 if no stream has opened yet, and its result
// does not affect the answer.
NTSTATUS Zentra5Camera::RestoreState() {
  kernel::WaitGuard hold(controls_.Lock());
  controls_.ForgetStoredControlsApplied();
  const PictureControls picture = controls_.State().PictureCopy();
  if (picture.photoFrame != 0) pictures_.LoadPhotoFrame(picture.photoFrame);
  const int step = picture.zoom / kZoomPerIndicatorStep;
  if (step != 0) pictures_.SetZoomIndicator(step);
  ProbeVideoStreaming(uvc_, windowWidth_);
  return STATUS_SUCCESS;
}

void Zentra5Camera::ReportDeviceReady(bool ready) {
  settings_.WriteDword(Key::Capture, value::DeviceReady, ready ? 1 : 0);
}

void Zentra5Camera::ReportStreamOpen(bool open) {
  settings_.WriteDword(Key::Capture, value::TWAINRunning, open ? 1 : 0);
}

usbcamera::PacketClass Zentra5Camera::ProcessUsbPacket(std::span<const std::uint8_t> packet) {
  const PacketClass c = zentra5::ProcessUsbPacket(packet, controls_.State().motionDetection);
  // Raised here and not lowered, so a later packet without motion leaves the request standing;
  // Initialize clears it.
  if (c.motionStill) controls_.State().motionStill = true;
  usbcamera::PacketClass out;
  out.payloadLength = c.payloadLength;
  out.startsFrame = c.startsFrame;
  out.payloadOffset = kPayloadHeaderLength;
  out.damaged = c.damaged;
  return out;
}

usbcamera::PacketClass Zentra5Camera::ProcessLostPacket() {
  usbcamera::PacketClass lost;
  lost.damaged = true;
  return lost;
}

// The limit is atomic, so judging a frame does not need the controls' lock.
bool Zentra5Camera::AcceptFrame(std::span<const std::uint8_t> frame, bool damaged) {
  return zentra5::AcceptFrame(frame, acceptLimit_.load(), damaged);
}

std::size_t Zentra5Camera::ProcessRawFrame(std::span<std::uint8_t> output, std::span<const std::uint8_t> rawBuffer,
                                           std::size_t collected) {
  return road_.ProcessRawFrame(output, rawBuffer, collected);
}

// The road calls this through the callback given in the constructor. The lock keeps the sequence
// from mixing with other control changes and covers windowWidth_.
void Zentra5Camera::RunStartup() {
  kernel::WaitGuard hold(controls_.Lock());
  RunStartupSequence(controls_, uvc_, windowWidth_);
}

}  // namespace zentra5
