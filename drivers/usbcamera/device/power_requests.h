#pragma once
// The power states a camera's controls may ask for, the power manager as they reach it, and the
// command channel's power toggle.
namespace usbcamera {

enum class PowerState { D0, D3 };

// The power manager as the controls reach it: the requested state comes back to the driver as a
// power change of its device.
class PowerRequests {
 public:
  virtual ~PowerRequests() = default;
  virtual void RequestPowerState(PowerState state) = 0;
};

// The command channel's power toggle, one for every camera the driver serves: its first use asks
// for D3, each later one for the state the one before did not ask for.
class PowerToggle {
 public:
  void Toggle(PowerRequests& power) {
    last_ = !used_ || last_ == PowerState::D0 ? PowerState::D3 : PowerState::D0;
    used_ = true;
    power.RequestPowerState(last_);
  }

 private:
  bool used_ = false;
  PowerState last_ = PowerState::D0;
};

}  // namespace usbcamera
