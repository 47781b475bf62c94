#include "drivers/zentra3/zentra3_camera.h"

#include "drivers/zentra3/control_table.h"
#include "drivers/zentra3/microphone_role.h"
#include "drivers/zentra3/stored_settings.h"

#include <algorithm>


namespace zentrax {

using namespace kernel;
using namespace kernel::usb;

namespace {

constexpr std::uint16_t kVideoPacketSize = 1023;
constexpr std::uint32_t kVideoTransferSize = 0x8000;
constexpr std::uint32_t kRawFrame640 = 614'400;
constexpr std::uint32_t kRawFrame320 = 153'600;

}  // namespace

Zentra3Camera::Zentra3Camera(DriverState& driver, CameraOperations& operations, ControlEffects& effects,
                             zentra3::road::PictureStages* stages)
    : driver_(driver),
      operations_(operations),
      effects_(effects),
      road_(driver.frameRoad, stages),
      controls_(driver.controls, settings_, chip_, effects, *this) {
  controls_.Facts().frameCount = [this] { return road_.FrameCounter() - frameCountBase_.load(); };
}

Zentra3Camera::~Zentra3Camera() { powerChanges_.WaitIdle(); }

void Zentra3Camera::RequestPowerState(PowerState state) {
  powerChanges_.Queue(state == PowerState::D3 ? kernel::stream::DevicePowerState::D3
                                              : kernel::stream::DevicePowerState::D0);
}

const FormatList& Zentra3Camera::OfferedFormats() {
  return FormatListFor((variant_ & kVariantQvgaOnly) != 0, SensorResolution());
}

std::uint32_t Zentra3Camera::SensorResolution() {
  std::uint32_t value = settings_.DwordOrZero(SettingsKey::DefaultSetting, SensorCode(), value::SensorResolution);
  if (value != 2) value = 0;  // any other value counts as 0
  if (value == 0 && (variant_ & kVariantQvgaOnly) != 0) value = 2;
  return value;
}

NTSTATUS Zentra3Camera::Configure(InterfaceInformation* interface, const DeviceDescriptor* device,
                                  std::vector<std::uint16_t>& pipeConfiguration) {
  if (!interface) {
    keptInterface_.reset();
    return STATUS_SUCCESS;
  }
  interface->AlternateSetting = 0;
  if (!interface->Pipes.empty()) {
    interface->Pipes[0].MaximumPacketSize = kVideoPacketSize;
    interface->Pipes[0].MaximumTransferSize = kVideoTransferSize;
  }
  keptInterface_ = *interface;

  productId_ = device ? device->idProduct : 0;
  const FamilyCamera* camera = FindFamilyCamera(productId_);
  variant_ = camera && camera->qvgaOnly ? kVariantQvgaOnly : kVariantNormal;
  if (camera && camera->microphone) {
    variant_ |= kVariantMicrophone;
    settings_.WriteDword(SettingsKey::Capture, 0, value::AudioDevice, 1);
  }
  transfers_.UnmuteMicrophone((variant_ & kVariantMicrophone) != 0);
  controls_.Facts().microphone = (variant_ & kVariantMicrophone) != 0;
  streams_ = 1;
  pipeConfiguration.assign(interface->Pipes.size(), 0);
  for (std::size_t i = 0; i < pipeConfiguration.size() && i < std::size(INTELCAM_PipeConfigArray1); ++i) {
    pipeConfiguration[i] = INTELCAM_PipeConfigArray1[i];
  }
  return STATUS_SUCCESS;
}

NTSTATUS Zentra3Camera::Initialize() {
  kernel::WaitGuard hold(controls_.Lock());
  const int code = operations_.DetectSensor();
  chip_.SetSensorCode(code);
  controls_.Facts().sensorCode = code;
  settings_.WriteDword(SettingsKey::Capture, 0, value::SensorID, static_cast<std::uint32_t>(code));
  operations_.LoadGammaFile();
  settingsApplied_ = false;
  streamOpen_ = false;
  frameCountBase_ = road_.FrameCounter();
  controls_.State().snapshotRequested = false;
  controls_.State().monochrome = false;
  buttons_.ClearZoomPresses();
  if (!counted_) {
    ++driver_.cameraInstances;
    counted_ = true;
  }
  settings_.WriteDword(SettingsKey::Capture, 0, value::Resolution, 0);
  const NTSTATUS status = ApplyStoredSettings();
  if (code == 14) operations_.ProgramDeviceParameters(0);
  chip_.SetPowerStatus(false);
  MakeMicrophoneDefault(productId_);
  return status;
}

NTSTATUS Zentra3Camera::Uninitialize() {
  keptInterface_.reset();
  if (counted_) {
    counted_ = false;
    if (--driver_.cameraInstances == 0) ReportDeviceReady(false);
  }
  return STATUS_SUCCESS;
}

NTSTATUS Zentra3Camera::ApplyStoredSettings() {
  kernel::WaitGuard hold(controls_.Lock());
  ReadStoredSettings(settings_, controls_, driver_.controls.defaults);
  // The edge enhancement and the LED are programmed whether or not the key can be read yet.
  effects_.ProgramEdgeEnhancement();
  effects_.SetLedLight(controls_.State().led);
  if (!settings_.KeyExists(SettingsKey::CurrentSetting, 0)) return STATUS_SUCCESS;  // tried again later
  settingsApplied_ = true;
  // The driver itself writes single values into the key (pan offsets, face tracking, the zoom
  // button's zoom), so a control missing from it keeps its value.
  ControlState& state = controls_.State();
  for (const ControlRow& row : kControls) {
    const auto stored = settings_.ReadDword(SettingsKey::CurrentSetting, 0, row.storedName);
    if (!stored) continue;
    // A stored value out of range is refused like a host's and the control keeps its value,
    // unless its row clamps it.
    std::int32_t value = static_cast<std::int32_t>(*stored);
    if (row.clampedWhenStored) value = std::clamp(value, row.range.minimum, row.range.maximum);
    // Hue is only kept: the colour matrix takes it with the saturation that follows.
    if (row.id == kCtlHue) {
      state.hue = value;
      continue;
    }
    const bool automatic = row.automatic && state.*row.automatic;
    // With automatic exposure the stored Exposure is the step that was in use (a save writes it
    // so): the engine takes it up again rather than starting over from step 1.
    if (row.id == kCtlExposure && automatic && InRange(value, row.range)) {
      state.exposureStep = value;
    }
    controls_.Set(row.id, value, automatic ? kFlagAuto : kFlagManual);
  }
  chip_.WriteRegister(chip::kAudioSpeed,
                      AudioSpeedCode(settings_.DwordOrZero(SettingsKey::Capture, 0, value::AudioSpeed)));
  return STATUS_SUCCESS;
}

NTSTATUS Zentra3Camera::AllocateBandwidth(std::span<const std::uint8_t> format, std::uint32_t& rawFrameLength) {
  rawFrameLength = 0;
  kernel::WaitGuard hold(controls_.Lock());
  chip_.SetPowerStatus(true);
  output_ = FormatFrameSize(format);
  controls_.Facts().outputWidth = output_.width;
  const std::uint32_t sensorResolution = SensorResolution();
  const bool small = sensorResolution == 2 || output_.width < 640;
  windowWidth_ = small ? 320 : 640;
  const std::uint32_t rawBuffer = small ? kRawFrame320 : kRawFrame640;
  std::atomic<std::int32_t>& snapshot = controls_.State().snapshotHeight;
  if (sensorResolution != 2 || snapshot < 120 || snapshot > 600) {
    snapshot = static_cast<std::int32_t>(output_.height);
    settings_.WriteDword(SettingsKey::Capture, 0, value::SnapShotSize, static_cast<std::uint32_t>(snapshot.load()));
  }
  settings_.WriteDword(SettingsKey::Capture, 0, value::Resolution, small ? 240u : 480u);

  // Alternate setting 6 for the only camera, 3 when the driver serves more; each refusal steps
  // one setting down until setting 1 has been tried.
  const std::uint8_t first = driver_.cameraInstances > 1 ? 3 : 6;
  std::uint8_t alternate = first;
  NTSTATUS status = STATUS_UNSUCCESSFUL;
  for (;; --alternate) {
    status = framework_.SelectAlternateSetting(alternate);
    if (NT_SUCCESS(status) || alternate == 1) break;
  }
  chip_.WriteRegister(chip::kAlternateSetting, alternate);
  if (NT_SUCCESS(status)) {
    const int video = framework_.Roles().videoPipe;
    const std::uint32_t packet = video >= 0 ? framework_.Pipes()[static_cast<std::size_t>(video)].maximumPacketSize : 0;
    rawFrameLength = packet ? (rawBuffer + packet - 1) / packet * packet : rawBuffer;
    if (!settingsApplied_) status = ApplyStoredSettings();
    road_.StartStream({windowWidth_, windowWidth_ * 3 / 4, static_cast<int>(output_.width),
                       static_cast<int>(output_.height)},
                      SensorCode());
  }
  operations_.ReloadOverlays();
  return status;
}

NTSTATUS Zentra3Camera::FreeBandwidth() {
  road_.StopStream();
  framework_.SelectAlternateSetting(0);
  chip_.SetPowerStatus(false);
  settings_.WriteDword(SettingsKey::Capture, 0, value::Resolution, 0);
  return STATUS_SUCCESS;
}

NTSTATUS Zentra3Camera::StartCapture() {
  kernel::WaitGuard hold(controls_.Lock());
  // The file is read and the curves go up at every start, so a replaced gamma file counts from
  // the next capture.
  operations_.LoadGammaFile();
  effects_.ForceGammaUpload();
  chip_.WriteRegister(chip::kVariant, (variant_ & kVariantQvgaOnly) != 0 ? 0x01 : 0x11);
  operations_.ProgramDeviceParameters(1);
  NTSTATUS status = STATUS_SUCCESS;
  if (!settingsApplied_) status = ApplyStoredSettings();
  frameCountBase_ = road_.FrameCounter();
  buttons_.ClearZoomPresses();
  effects_.ProgramSensorFlip();
  if (controls_.State().autoWhiteBalance) controls_.State().whiteBalance = 6500;
  effects_.ProgramSharpness();
  effects_.ProgramColorMatrix();
  effects_.SetLedLight(controls_.State().led);
  if (controls_.State().autoExposure) effects_.RerunExposure(controls_.State().exposureStep);
  if (controls_.State().autoWhiteBalance) effects_.ProgramWhiteBalanceGains();
  chip_.WriteRegister(chip::kStreamOn, 1);
  return status;
}

NTSTATUS Zentra3Camera::StopCapture() {
  kernel::WaitGuard hold(controls_.Lock());
  effects_.SaveSettings(SaveTarget::CurrentSetting);
  // Off for as long as no capture runs; the stored state, which the next start applies and a
  // save keeps, stays as the user chose it.
  effects_.SetLedLight(2);
  chip_.WriteRegister(chip::kStreamOn, 0);
  return STATUS_SUCCESS;
}

NTSTATUS Zentra3Camera::SaveState() {
  kernel::WaitGuard hold(controls_.Lock());
  effects_.SaveSettings(SaveTarget::CurrentSetting);
  return STATUS_SUCCESS;
}

NTSTATUS Zentra3Camera::RestoreState() {
  kernel::WaitGuard hold(controls_.Lock());
  operations_.ResetSensor();
  chip_.SetPowerStatus(true);
  effects_.ForceGammaUpload();
  settingsApplied_ = false;
  operations_.ReloadOverlays();
  effects_.ForgetSensorTiming();
  effects_.RerunExposure(controls_.State().exposureStep);
  return STATUS_SUCCESS;
}

void Zentra3Camera::ReportDeviceReady(bool ready) {
  settings_.WriteDword(SettingsKey::Capture, 0, value::DeviceReady, ready ? 1 : 0);
}

void Zentra3Camera::ReportStreamOpen(bool open) {
  settings_.WriteDword(SettingsKey::Capture, 0, value::TWAINRunning, open ? 1 : 0);
}

std::size_t Zentra3Camera::ProcessRawFrame(std::span<std::uint8_t> output,
                                           std::span<const std::uint8_t> rawBuffer,
                                           std::size_t collected) {
  return road_.ProcessRawFrame(output, rawBuffer, collected);
}

}  // namespace zentrax
