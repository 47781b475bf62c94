#pragma once
// The sensor set-up of a camera: the probe chain that finds the sensor, the per-sensor reset,
// the register and sensor tables written at capture start, and the sensor's mirror.
#include <cstdint>

#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/control_effects.h"
#include "drivers/zentra3/settings_store.h"

namespace zentrax::sensor {

// The sensor code when no sensor answers: the CCD, written without a bus address.
constexpr int kFallbackSensorCode = 1;

// Callers hold the controls' lock; each operation holds the chip's bridge lock while it runs,
// so no other transfer comes between its port changes and the sensor transfers they prepare.
class SensorSetup {
 public:
  using Pause = ChipProtocol::Pause;

  SensorSetup(ChipProtocol& chip, CameraControls& controls, ControlEffects& effects, Pause pause = {});

  // The probe chain (`GetSensorType`): answers the code of the first sensor that shows a known
  // identity, the fallback code 1 when none does, and leaves it with the chip.
  int GetSensorType();
  // The reset sequence of the current code, after a power-up.
  void ResetSensor();
  // Mode 1 at capture start; mode 0 at device initialisation (code 14).
  void SetDeviceParameters(int mode);
  // The sensor's mirror from the flip settings (codes 3 and 4; the frame road flips the others).
  void SetSensorFlip();

  bool SensorTablePending() const { return tablePending_; }

 private:
  void CommonBridgeSetUp();
  void SetPortBit(std::uint8_t bit, bool high);
  void Pulse(int highMs, int lowMs);
  void PauseMs(int ms);
  void Reg(std::uint8_t reg, std::uint8_t value);
  // Probe reads; false when the bus timed out.
  bool ReadPair(std::uint8_t address, std::uint8_t reg1, std::uint8_t reg2, std::uint8_t& first,
                std::uint8_t& second);
  bool ReadWord(std::uint8_t address, std::uint8_t reg, std::uint8_t& first, std::uint8_t& second);
  void WordWrite(std::uint8_t address, std::uint8_t reg, std::uint8_t first, std::uint8_t second);
  void EndProbe();
  int Probe(int index);
  int ProbeWordSensorAt(std::uint8_t address);
  int ProbeByd(bool line3High, int code);
  void WakeAdcm();
  void SendSensorTable(int code);
  void SendRecordTable();

  ChipProtocol& chip_;
  CameraControls& controls_;
  ControlEffects& effects_;
  Pause pause_;
  SettingsStore settings_;
  // Chip register 0xCC as last written by the set-up.
  std::uint8_t port_ = 0;
  bool tablePending_ = false;
};

}  // namespace zentrax::sensor
