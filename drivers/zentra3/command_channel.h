#pragma once
// The command channel of camera-control id 1291: Flags carries the sub-command, Value its
// argument.
#include <cstdint>

#include "drivers/zentra3/chip/chip_protocol.h"
#include "drivers/zentra3/control_effects.h"
#include "drivers/zentra3/settings_store.h"
#include "kernel/status.h"

namespace zentrax {

struct CameraFacts;
struct ControlState;
struct DriverWideControls;

class CommandChannel {
 public:
  CommandChannel(DriverWideControls& driver, SettingsStore& settings, ChipProtocol& chip, ControlEffects& effects,
                 PowerRequests& power, ControlState& state, const CameraFacts& facts)
      : driver_(driver), settings_(settings), chip_(chip), effects_(effects), power_(power), state_(state),
        facts_(facts) {}

  // Sub-commands the driver does not serve answer success without effect; those that carry an
  // address in the caller's memory are refused.
  kernel::NTSTATUS Command(std::uint32_t subCommand, std::int32_t value);

 private:
  void PanBy(std::int32_t step, bool horizontal);
  void TakeSnapshot(std::int32_t height);

  DriverWideControls& driver_;
  SettingsStore& settings_;
  ChipProtocol& chip_;
  ControlEffects& effects_;
  PowerRequests& power_;
  ControlState& state_;
  const CameraFacts& facts_;
};

}  // namespace zentrax
