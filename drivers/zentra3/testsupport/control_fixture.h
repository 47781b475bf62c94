#pragma once
// A camera's controls wired to the simulated camera's chip through the driver's own road (the
// camera framework's transfers and the chip protocol), an in-memory settings store that notes
// every change, and a recorder of the effects and power requests set off.
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "drivers/usbcamera/device/usb_camera_device.h"
#include "drivers/usbcamera/testsupport/quiet_camera.h"
#include "drivers/usbcamera/transfer/camera_transfers.h"
#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "kernel/registry.h"
#include "kernel/usb.h"
#include "sim/zentra3/usb_camera.h"

namespace zentrax::testing {

using SettingValue = std::variant<std::uint32_t, std::u16string>;

struct SettingChange {
  SettingsKey key;
  int sensorCode;  // DefaultSetting only, else 0
  std::u16string name;
  SettingValue value;
  bool operator==(const SettingChange&) const = default;
};

// The in-memory registry, noting every value written (the state a test sets up beforehand
// goes in through Preset and is not noted).
class RecordingRegistry final : public kernel::RegistryBackend {
 public:
  RecordingRegistry() : inner_(kernel::MakeInMemoryRegistry()) {}
  kernel::NTSTATUS CreateKey(std::u16string_view path) override { return inner_->CreateKey(path); }
  kernel::NTSTATUS KeyExists(std::u16string_view path) override { return inner_->KeyExists(path); }
  kernel::NTSTATUS SetValue(std::u16string_view path, std::u16string_view name, kernel::RegistryType type,
                            std::span<const std::uint8_t> data) override {
    if (!presetting_) Note(path, name, type, data);
    return inner_->SetValue(path, name, type, data);
  }
  kernel::NTSTATUS QueryValue(std::u16string_view path, std::u16string_view name, kernel::RegistryValue& value) override {
    return inner_->QueryValue(path, name, value);
  }
  kernel::NTSTATUS DeleteValue(std::u16string_view path, std::u16string_view name) override {
    return inner_->DeleteValue(path, name);
  }
  kernel::NTSTATUS DeleteKey(std::u16string_view path) override { return inner_->DeleteKey(path); }
  kernel::NTSTATUS EnumerateSubkeys(std::u16string_view path, std::vector<std::u16string>& names) override {
    return inner_->EnumerateSubkeys(path, names);
  }
  kernel::NTSTATUS EnumerateValues(std::u16string_view path, std::vector<std::u16string>& names) override {
    return inner_->EnumerateValues(path, names);
  }

  void Preset(SettingsKey key, int code, std::u16string_view name, SettingValue v) {
    presetting_ = true;
    if (std::holds_alternative<std::uint32_t>(v)) {
      kernel::WriteRegistryDword(SettingsKeyPath(key, code), name, std::get<std::uint32_t>(v));
    } else {
      kernel::WriteRegistryString(SettingsKeyPath(key, code), name, std::get<std::u16string>(v));
    }
    presetting_ = false;
  }
  std::vector<SettingChange> changes;

 private:
  void Note(std::u16string_view path, std::u16string_view name, kernel::RegistryType type,
            std::span<const std::uint8_t> data) {
    SettingChange change{SettingsKey::Root, -1, std::u16string(name), std::uint32_t{0}};
    for (SettingsKey key : {SettingsKey::Root, SettingsKey::Capture, SettingsKey::CurrentSetting}) {
      if (SettingsKeyPath(key, 0) == path) change.key = key, change.sensorCode = 0;
    }
    for (int code = 0; code < kSensorCodeKeys; ++code) {
      if (SettingsKeyPath(SettingsKey::DefaultSetting, code) == path) {
        change.key = SettingsKey::DefaultSetting, change.sensorCode = code;
      }
    }
    if (type == kernel::RegistryType::Dword && data.size() == 4) {
      change.value = static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t{data[3]} << 24);
    } else {
      std::u16string text;
      for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (c == 0) break;
        text += c;
      }
      change.value = text;
    }
    changes.push_back(change);
  }
  std::unique_ptr<kernel::RegistryBackend> inner_;
  bool presetting_ = false;
};

// Notes each effect set off by name in `log`.
class LoggedEffects final : public ControlEffects {
 public:
  explicit LoggedEffects(std::vector<std::string>& log) : log_(log) {}
  void ProgramColorMatrix() override { log_.push_back("ColorMatrix"); }
  void ProgramSharpness() override { log_.push_back("Sharpness"); }
  void ProgramEdgeEnhancement() override { log_.push_back("EdgeEnhancement"); }
  void ProgramWhiteBalanceGains() override { log_.push_back("WhiteBalanceGains"); }
  void ForceGammaUpload() override { log_.push_back("GammaUpload"); }
  void RerunExposure(int step) override { log_.push_back("Exposure " + std::to_string(step)); }
  void ForgetSensorTiming() override { log_.push_back("ForgetTiming"); }
  void SetLedLight(int state) override { log_.push_back("Led " + std::to_string(state)); }
  void LoadPhotoFrame(int index) override { log_.push_back("PhotoFrame " + std::to_string(index)); }
  void SetZoomIndicator(int step) override { log_.push_back("ZoomIndicator " + std::to_string(step)); }
  void ProgramSensorFlip() override { log_.push_back("SensorFlip"); }
  void SaveSettings(SaveTarget t) override {
    log_.push_back(t == SaveTarget::CurrentSetting ? "Save CurrentSetting" : "Save DefaultSetting");
  }

 private:
  std::vector<std::string>& log_;
};

// Notes each power request in `log`.
class LoggedPower final : public PowerRequests {
 public:
  explicit LoggedPower(std::vector<std::string>& log) : log_(log) {}
  void RequestPowerState(PowerState s) override { log_.push_back(s == PowerState::D3 ? "Power D3" : "Power D0"); }

 private:
  std::vector<std::string>& log_;
};

// A started camera framework on a simulated camera with the chip protocol over its transfers,
// as the driver has it. Pauses go to `pause` instead of the clock (by default they are skipped).
struct ChipRoad {
  explicit ChipRoad(sim::zentra3::CameraIdentity identity, int sensorCode = 8,
                    ChipProtocol::Pause pause = [](kernel::Duration) {})
      : usb(identity, sensorCode), chip(transfers, std::move(pause)) {
    device.Start(&stack);
    chip.SetSensorCode(sensorCode);
  }
  // The camera model, for tests that look at it while no transfer runs.
  sim::zentra3::Camera& Model() {
    return usb.With([](sim::zentra3::Camera& c) -> sim::zentra3::Camera& { return c; });
  }
  sim::zentra3::UsbCamera usb;
  kernel::usb::UsbStack stack{usb};
  usbcamera::testing::QuietCamera layer;
  usbcamera::UsbCameraDevice device{layer};
  usbcamera::CameraTransfers transfers{device};
  ChipProtocol chip;
};

struct ControlFixture {
  static constexpr int kSensor = 8;
  // The controls take `sensorCode` as their camera's sensor; the simulated camera carries the
  // model of sensor 8 until a test gives it another.
  explicit ControlFixture(int sensorCode = kSensor) { controls.Facts().sensorCode = sensorCode; }
  ChipRoad road{{0x2E1A, 0x0301, false}, kSensor};
  sim::zentra3::Camera& camera = road.Model();
  ChipProtocol& chip = road.chip;
  RecordingRegistry settings;
  kernel::ScopedRegistry registryScope{settings};
  SettingsStore store;
  std::vector<std::string> effectCalls;
  LoggedEffects effects{effectCalls};
  LoggedPower power{effectCalls};
  DriverWideControls driver;
  CameraControls controls{driver, store, chip, effects, power};
};

}  // namespace zentrax::testing
