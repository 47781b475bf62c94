#pragma once
// The exposure engine: turns an exposure step into the sensor's shutter, clock and gain from the
// sensor's tables for 60 Hz or 50 Hz lighting (or computed with flicker suppression off),
// rewrites the edge set-up of dark scenes and drives the LED.
#include <cstdint>
#include <functional>
#include <span>

#include "drivers/zentra3/camera_controls.h"
#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/control_effects.h"
#include "drivers/zentra3/exposure/exposure_tables.h"
#include "drivers/zentra3/settings_store.h"

namespace zentrax::exposure {

// Callers hold the controls' lock.
class ExposureEngine {
 public:
  using Tables = std::function<const ExposureTablePair*(int code)>;

  ExposureEngine(ChipProtocol& chip, CameraControls& controls, ControlEffects& effects,
                 Tables tables = &ExposureTablesFor);

  // Programs the step; answers the last register write's status.
  kernel::NTSTATUS SetExposure(int step);
  // Programs the step in use again, whatever was programmed last.
  void SetFrameRate();
  // The next SetExposure programs the sensor whatever step it was given.
  void ForgetSensorTiming() { lastStep_ = -1; }
  // The LED rule for LED state 0 (automatic), 1 (on) or 2 (off).
  void SetLedLight(int state);

  int LastProgrammedStep() const { return lastStep_; }

 private:
  struct Rows {
    std::span<const std::uint8_t> row;   // of the step in use
    std::span<const std::uint8_t> last;  // of the last programmed step, empty when none
  };
  void Program(int code, int step, int hz);
  void ProgramTable(int code, int step, int hz, const Rows& rows, bool bandChange);
  void ProgramFlickerOff(int code, int step);
  void DarkSceneEdges(int code, int step);
  int RaisedGain(std::uint8_t gain) const;

  void Clock(std::uint8_t value);
  void Byte(std::uint8_t address, std::uint8_t reg, int value);
  void Sync(std::uint8_t address, std::uint8_t reg, int value);
  void Word(std::uint8_t address, std::uint8_t reg, int value);
  // Code 14's word writes, each tried again while it times out.
  void WordRetried(std::uint8_t reg, int value);
  void Ccd(std::uint8_t reg, int b1, int b2, int b3);
  void Drop(int frames);
  void SetSensorBits(std::uint8_t address, std::uint8_t reg, std::uint8_t set, std::uint8_t clear);
  void WriteEdge(int code, std::u16string_view name, std::uint32_t value);

  ChipProtocol& chip_;
  CameraControls& controls_;
  ControlEffects& effects_;
  Tables tables_;
  SettingsStore settings_;
  int lastStep_ = 0;
  std::uint8_t lastA2_ = 0;
  bool a2Known_ = false;
  int ledThreshold_ = 0;
  kernel::NTSTATUS status_ = kernel::STATUS_SUCCESS;
};

}  // namespace zentrax::exposure
