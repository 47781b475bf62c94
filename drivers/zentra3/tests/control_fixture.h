/*
 * Lets control code run without hardware: register accesses become control transfers on a
 * simulated camera, stored settings live in a map, and requests for further chip work end up as
 * text in a list. ControlFixture owns these parts and passes them to CameraControls, so a test
 * drives the controls and then compares the chip, the change list and the effect list. The
 * settings store keeps the current values apart from the ordered history of writes, so a test can
 * prepare values without disturbing what it later compares.
 */
#pragma once
// A camera's controls wired to the simulated camera's chip (through its vendor requests), an
// in-memory settings store that notes every change, and a recorder of the effects set off.
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "drivers/zentra3/camera_controls.h"
#include "sim/zentra3/camera.h"

namespace zentrax::testing {

using SettingValue = std::variant<std::uint32_t, std::u16string>;

// The defaulted comparison includes which alternative value holds, so a number never equals a
// string. Whole change lists can therefore be compared, order included.
struct SettingChange {
  SettingsKey key;
  int sensorCode;  // DefaultSetting only, else 0
  std::u16string name;
  SettingValue value;
  bool operator==(const SettingChange&) const = default;
};

class MemorySettings final : public SettingsStore {
 public:
  // A value stored as a string reads as missing here, just like an absent one; the type test also
  // keeps std::get from throwing.
  std::optional<std::uint32_t> ReadDword(SettingsKey key, int code, std::u16string_view name) override {
    auto it = values_.find(Key(key, code, name));
    if (it == values_.end() || !std::holds_alternative<std::uint32_t>(it->second)) return std::nullopt;
    return std::get<std::uint32_t>(it->second);
  }
  kernel::NTSTATUS WriteDword(SettingsKey key, int code, std::u16string_view name, std::uint32_t v) override {
    return Write(key, code, name, v);
  }
  std::optional<std::u16string> ReadString(SettingsKey key, int code, std::u16string_view name) override {
    auto it = values_.find(Key(key, code, name));
    if (it == values_.end() || !std::holds_alternative<std::u16string>(it->second)) return std::nullopt;
    return std::get<std::u16string>(it->second);
  }
  kernel::NTSTATUS WriteString(SettingsKey key, int code, std::u16string_view name, std::u16string_view v) override {
    return Write(key, code, name, std::u16string(v));
  }
  bool KeyExists(SettingsKey key, int code) override {
    // A key has no entry of its own: it exists once one value is stored under it. Values outside
    // DefaultSetting are stored with code 0, so the caller must ask for those with code 0.
    for (const auto& [k, v] : values_) {
      if (std::get<0>(k) == key && std::get<1>(k) == code) return true;
    }
    return false;
  }
  // Sets a value without noting it as a change (the state before a test).
  void Preset(SettingsKey key, int code, std::u16string_view name, SettingValue v) {
    values_[Key(key, code, name)] = std::move(v);
  }
  // Holds writes in the order they were made, including those that store the same value again. It
  // grows until a test clears it.
  std::vector<SettingChange> changes;

 private:
  using MapKey = std::tuple<SettingsKey, int, std::u16string>;
  // The sensor code separates entries only under DefaultSetting. Elsewhere it is dropped, so
  // (Capture, 8, "Resolution") and (Capture, 0, "Resolution") name the same entry.
  static MapKey Key(SettingsKey key, int code, std::u16string_view name) {
    return {key, key == SettingsKey::DefaultSetting ? code : 0, std::u16string(name)};
  }
  kernel::NTSTATUS Write(SettingsKey key, int code, std::u16string_view name, SettingValue v) {
    const int c = key == SettingsKey::DefaultSetting ? code : 0;
    // Copies v before the next line moves from it; in the reverse order a string would be noted
    // after its contents had gone.
    changes.push_back({key, c, std::u16string(name), v});
    values_[Key(key, code, name)] = std::move(v);
    return kernel::STATUS_SUCCESS;
  }
  std::map<MapKey, SettingValue> values_;
};

// Register access through the simulated camera's default pipe, as vendor requests.
class SimChipPort final : public ChipPort {
 public:
  explicit SimChipPort(sim::zentra3::Camera& camera) : camera_(camera) {}
  kernel::NTSTATUS ReadRegister(std::uint8_t reg, std::uint8_t& value) override { return ReadRegisterNow(reg, value); }
  kernel::NTSTATUS ReadRegisterNow(std::uint8_t reg, std::uint8_t& value) override {
    std::uint8_t byte = 0;
    // 0xC0 marks a device-to-host vendor request. The register number travels in the index field
    // and one byte comes back.
    const auto r = camera_.Control({0xC0, 0x0D, 0, reg, 1}, {&byte, 1});
    if (r.outcome != sim::zentra3::UsbOutcome::Ok) return kernel::STATUS_UNSUCCESSFUL;
    // Assigned only after a successful transfer, so a failed read leaves the caller's variable as
    // it was.
    value = byte;
    return kernel::STATUS_SUCCESS;
  }
  kernel::NTSTATUS WriteRegister(std::uint8_t reg, std::uint8_t value) override {
    // A write has no data stage: the new value travels in the request's value field and the length
    // is 0.
    const auto r = camera_.Control({0x40, 0x0E, value, reg, 0}, {});
    return r.outcome == sim::zentra3::UsbOutcome::Ok ? kernel::STATUS_SUCCESS : kernel::STATUS_UNSUCCESSFUL;
  }
  kernel::NTSTATUS CustomRead(std::uint16_t& word) override {
    std::uint8_t bytes[2] = {};
    const auto r = camera_.Control({0xC0, 0x03, 0, 0x0E, 2}, bytes);
    if (r.outcome != sim::zentra3::UsbOutcome::Ok) return kernel::STATUS_UNSUCCESSFUL;
    // The low byte comes first: bytes 0x34, 0x12 give 0x1234.
    word = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    return kernel::STATUS_SUCCESS;
  }

 private:
  sim::zentra3::Camera& camera_;
};

// Turns each effect into a line of text with its argument, so RerunExposure(0) leaves "Exposure
// 0". Nothing is carried out, and a test can check both which effects were asked for and their
// order.
class EffectRecorder final : public ControlEffects {
 public:
  void ProgramColorMatrix() override { calls.push_back("ColorMatrix"); }
  void ProgramEdgeEnhancement() override { calls.push_back("EdgeEnhancement"); }
  void ProgramWhiteBalanceGains() override { calls.push_back("WhiteBalanceGains"); }
  void ProgramHardwareQuality() override { calls.push_back("HardwareQuality"); }
  void ForceGammaUpload() override { calls.push_back("GammaUpload"); }
  void RerunExposure(int step) override { calls.push_back("Exposure " + std::to_string(step)); }
  void ForgetSensorTiming() override { calls.push_back("ForgetTiming"); }
  void ZoomWindowChanged() override { calls.push_back("ZoomWindow"); }
  void LoadPhotoFrame(int index) override { calls.push_back("PhotoFrame " + std::to_string(index)); }
  void ProgramSensorFlip() override { calls.push_back("SensorFlip"); }
  void SaveSettings(SaveTarget t) override {
    calls.push_back(t == SaveTarget::CurrentSetting ? "Save CurrentSetting" : "Save DefaultSetting");
  }
  // Any state other than D3 is recorded as "Power D0".
  void RequestPowerState(PowerState s) override { calls.push_back(s == PowerState::D3 ? "Power D3" : "Power D0"); }
  std::vector<std::string> calls;
};

// The order of the members matters, because they are constructed as declared and destroyed in
// reverse. The chip port keeps a reference to the camera, so the camera comes first; controls is
// given driver, settings, chip and effects, so it comes last.
struct ControlFixture {
  static constexpr int kSensor = 8;
  ControlFixture() : camera({0x2E1A, 0x0301, false}, kSensor), chip(camera), controls(driver, settings, chip, effects) {
    // No sensor detection runs here, so the code is filled in by hand to match the sensor the
    // simulated camera was built with.
    controls.Facts().sensorCode = kSensor;
  }
  sim::zentra3::Camera camera;
  SimChipPort chip;
  MemorySettings settings;
  EffectRecorder effects;
  DriverWideControls driver;
  CameraControls controls;
};

}  // namespace zentrax::testing
