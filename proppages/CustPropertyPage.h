#pragma once
// CustPropertyPage: the video-settings page. The camera's image controls as sliders and
// switches; a slider's move reaches the camera on the page's next 500 ms tick, a switch's at
// once; Apply has the driver store the controls, and a page closed without Apply sends the
// stored CurrentSetting values back.
#include <windows.h>
#include <dshow.h>

#include <optional>

#include "proppages/CameraLink.h"
#include "proppages/CameraPage.h"
#include "proppages/PageLanguage.h"

namespace tunepane {

class CustPropertyPage final : public CameraPage {
 public:
  CustPropertyPage();
  ~CustPropertyPage() override;

  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

  static constexpr int kSliderRows = 10;
  static constexpr int kSwitchRows = 7;
  static constexpr int kTuningRows = 4;
  static constexpr UINT_PTR kApplyTimer = 1;
  static constexpr UINT kApplyPeriodMs = 500;

 private:
  // A slider row's camera state (its fixed part is the page's table).
  struct SliderState {
    long minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
    long flags = 0;
    long value = 0;
    long applied = 0;
    HWND slider = nullptr;
  };
  // A slider moved since the last tick, and where to.
  struct PendingMove {
    bool moved = false;
    long position = 0;
  };

  explicit CustPropertyPage(LANGID language);

  void Initialise(HWND dialog);
  void LoadFromCamera(HWND dialog);
  void ShowAutoStates(HWND dialog);
  void ShowSwitches(HWND dialog);
  void ShowEngineeringControls(HWND dialog, bool shown);

  void SliderMoved(HWND dialog, HWND slider, int code);
  void ApplyPendingMoves(HWND dialog);
  void ApplySlider(HWND dialog, int row, long position);
  void ApplyTuning(HWND dialog, int row, long position);
  // The row's property set on its interface.
  void SendRow(int row, long value, long flags);

  void SwitchClicked(HWND dialog, int control);
  void AutoClicked(HWND dialog, int row);
  void EnableAutoControlled(HWND dialog, int row, bool automatic);
  // Reset (CurrentSetting) and Default (DefaultSetting\<sensor>) are one routine over a key;
  // a value missing from the key leaves its control as it is.
  void LoadStoredSettings(HWND dialog, const SettingsKey& key, bool defaults);

  void Destroy(HWND dialog);

  const LANGID language_;
  SettingsKey capture_, currentSetting_, defaultSetting_;
  bool keysOpened_ = false;
  long sensorCode_ = 3;
  SliderState rows_[kSliderRows];
  long switches_[kSwitchRows] = {};
  long tuning_[kTuningRows] = {};
  // One entry per slider row, then one per tuning row: every slider moved within a tick is
  // applied on that tick.
  PendingMove moves_[kSliderRows + kTuningRows];
};

}  // namespace tunepane
