/*
 * Runs a camera settings page from three tables: sliders, switches and tuning values. Initialise
 * fills the sliders from the camera and the rest from the registry, then starts a timer. A slider
 * move is only noted in moves_ and goes out at the next tick or on Apply, while check boxes and
 * frequency buttons send at once. LoadStoredSettings replays a registry key into the controls and
 * the camera. A row's place in its table is also its index in rows_, switches_ or tuning_; in
 * moves_ the tuning rows follow the slider rows.
 */
#include "proppages/CustPropertyPage.h"

#include <commctrl.h>
#include <strsafe.h>

#include <string>

#include "drivers/zentra3/control_contract.h"
#include "proppages/resource.h"

namespace tunepane {

namespace {

// Selects the interface that LoadFromCamera reads a row from and SendRow writes it to.
enum class Channel { ProcAmp, CameraControl };

// The slider rows: registry name, interface and property, controls. `moveFlags` is what a
// slider move sends as flags (0: the row's own automatic/manual flags). `defaultName` is the
// name DefaultSetting keeps the value under when it is not the row's own.
struct SliderRowSpec {
  const wchar_t* name;
  Channel channel;
  long property;
  int slider;
  int valueBox;
  // 0 marks a row without an automatic mode; its flags then play no part in the check boxes.
  int autoBox;
  bool signedValue;
  long moveFlags;
  const wchar_t* defaultName;
};

// These are positions in kSliderTable, so they must change along with any reordering of its rows.
constexpr int kWhiteBalanceRow = 7;
constexpr int kExposureRow = 8;
constexpr int kHueRow = 2;
constexpr int kSaturationRow = 3;
constexpr int kGammaRow = 5;

// White balance, exposure and zoom have 0 as moveFlags, so a move keeps the mode last read or
// chosen. The other rows turn to manual when their slider is moved.
constexpr SliderRowSpec kSliderTable[CustPropertyPage::kSliderRows] = {
    {L"Brightness", Channel::ProcAmp, zentrax::kProcAmpBrightness, IDC_BRIGHTNESS_SLIDER, IDC_BRIGHTNESS_VALUE, 0,
     false, zentrax::kFlagManual, nullptr},
    {L"Contrast", Channel::ProcAmp, zentrax::kProcAmpContrast, IDC_CONTRAST_SLIDER, IDC_CONTRAST_VALUE, 0, false,
     zentrax::kFlagManual, nullptr},
    {L"Hue", Channel::ProcAmp, zentrax::kProcAmpHue, IDC_HUE_SLIDER, IDC_HUE_VALUE, 0, false, zentrax::kFlagManual,
     nullptr},
    {L"Saturation", Channel::ProcAmp, zentrax::kProcAmpSaturation, IDC_SATURATION_SLIDER, IDC_SATURATION_VALUE, 0,
     false, zentrax::kFlagManual, nullptr},
    {L"Sharpness", Channel::ProcAmp, zentrax::kProcAmpSharpness, IDC_SHARPNESS_SLIDER, IDC_SHARPNESS_VALUE, 0, false,
     zentrax::kFlagManual, nullptr},
    {L"Gamma", Channel::ProcAmp, zentrax::kProcAmpGamma, IDC_GAMMA_SLIDER, IDC_GAMMA_VALUE, 0, false,
     zentrax::kFlagManual, nullptr},
    {L"ImageQuality", Channel::CameraControl, zentrax::kCamImageQuality, IDC_QUALITY_SLIDER, IDC_QUALITY_VALUE,
     IDC_QUALITY_AUTO, false, zentrax::kFlagManual, L"Quality"},
    {L"WhiteBalance", Channel::ProcAmp, zentrax::kProcAmpWhiteBalance, IDC_WHITEBALANCE_SLIDER,
     IDC_WHITEBALANCE_VALUE, IDC_WHITEBALANCE_AUTO, false, 0, nullptr},
    {L"Exposure", Channel::CameraControl, zentrax::kCamExposure, IDC_EXPOSURE_SLIDER, IDC_EXPOSURE_VALUE,
     IDC_EXPOSURE_AUTO, true, 0, L"ExposureDefault"},
    {L"Zoom", Channel::CameraControl, zentrax::kCamZoom, IDC_ZOOM_SLIDER, IDC_ZOOM_VALUE, IDC_ZOOM_AUTO, false, 0,
     nullptr},
};

// The switch rows: a radio group (value = button - first), a check box, or no control.
enum class SwitchControl { Radio, Check, None };
// A check box has the same id as first and last. A row with no control still has its value loaded
// and sent from the registry.
struct SwitchRowSpec {
  const wchar_t* name;
  long subCommand;
  SwitchControl control;
  int first;
  int last;
};

// Frequency has to stay the first row, because the button handler writes it as switches_[0].
constexpr SwitchRowSpec kSwitchTable[CustPropertyPage::kSwitchRows] = {
    {L"Frequency", zentrax::kCamCmdPowerLine, SwitchControl::Radio, IDC_FREQUENCY_50HZ, IDC_FREQUENCY_OUTDOOR},
    {L"FlipImageH", zentrax::kCamCmdFlipH, SwitchControl::Check, IDC_FLIP_H, IDC_FLIP_H},
    {L"FlipImageV", zentrax::kCamCmdFlipV, SwitchControl::Check, IDC_FLIP_V, IDC_FLIP_V},
    {L"BackLightComp", zentrax::kCamCmdBacklight, SwitchControl::Check, IDC_BACKLIGHT, IDC_BACKLIGHT},
    {L"Monochrome", zentrax::kCamCmdMonochrome, SwitchControl::Check, IDC_MONOCHROME, IDC_MONOCHROME},
    {L"LedLightStatus", zentrax::kCamCmdLed, SwitchControl::Radio, IDC_LED_FIRST, IDC_LED_LAST},
    {L"FaceTracking", zentrax::kCamCmdFaceTracking, SwitchControl::None, 0, 0},
};

// The tuning rows: engineering values sent through the command channel.
struct TuningRowSpec {
  const wchar_t* name;
  long subCommand;
  int slider;
  int valueBox;
  long minimum;
  long maximum;
};

// The camera is not asked for the limits of these rows; the two numbers at the end of each are the
// slider's range.
constexpr TuningRowSpec kTuningTable[CustPropertyPage::kTuningRows] = {
    {L"AEThreshold", zentrax::kCamCmdAeThreshold, IDC_AETHRESHOLD_SLIDER, IDC_AETHRESHOLD_VALUE, 100, 200},
    {L"AWBFactor0", zentrax::kCamCmdAwbFactor0, IDC_AWB0_SLIDER, IDC_AWB0_VALUE, 0, 200},
    {L"AWBFactor1", zentrax::kCamCmdAwbFactor1, IDC_AWB1_SLIDER, IDC_AWB1_VALUE, 0, 200},
    {L"AWBFactor2", zentrax::kCamCmdAwbFactor2, IDC_AWB2_SLIDER, IDC_AWB2_VALUE, 0, 200},
};

// The controls hidden unless the Capture value DesignInMode is set.
constexpr int kEngineeringControls[] = {IDC_AETHRESHOLD_LABEL, IDC_AETHRESHOLD_SLIDER, IDC_AWB0_SLIDER,
                                        IDC_AWB1_SLIDER,       IDC_AWB2_SLIDER,        IDC_AETHRESHOLD_VALUE,
                                        IDC_AWB0_VALUE,        IDC_AWB1_VALUE,         IDC_AWB2_VALUE};

// The sensor whose gamma, white balance and exposure the page leaves alone.
constexpr long kSensorWithoutGamma = 20;
// It also picks the DefaultSetting subkey, and the error text in Initialise spells the same number
// out.
constexpr long kSensorCodeOnFailure = 3;

void EnableItem(HWND dialog, int id, bool enabled) {
  if (HWND item = GetDlgItem(dialog, id)) EnableWindow(item, enabled);
}

// The two limits go as separate messages because TBM_SETRANGE would squeeze both into 16-bit
// halves. Only the last message asks for a redraw. A step of 0 or less becomes 1, so the arrow
// keys still move the slider.
void SetSlider(HWND slider, long minimum, long maximum, long step, long position) {
  if (!slider) return;
  SendMessageW(slider, TBM_SETRANGEMIN, FALSE, minimum);
  SendMessageW(slider, TBM_SETRANGEMAX, FALSE, maximum);
  SendMessageW(slider, TBM_SETLINESIZE, 0, step > 0 ? step : 1);
  SendMessageW(slider, TBM_SETPAGESIZE, 0, step > 0 ? step : 1);
  SendMessageW(slider, TBM_SETPOS, TRUE, position);
}

}  // namespace

CustPropertyPage::CustPropertyPage() : CustPropertyPage(GetSystemDefaultLangID()) {}

// The language picks the dialog template here and is kept for the texts of the questions asked
// later.
CustPropertyPage::CustPropertyPage(LANGID language) : CameraPage(VideoPageTemplate(language)), language_(language) {}

// Once the base destructor runs, virtual calls no longer reach this class, and a WM_DESTROY
// arriving then would bypass Destroy.
CustPropertyPage::~CustPropertyPage() {
  // The dialog ends while this page still handles its messages (its end may send values back).
  if (Window()) Deactivate();
}

HRESULT CustPropertyPage::OnApplyChanges() {
  // A move still waiting for its tick is the person's last word: it goes before the save.
  if (Window()) ApplyPendingMoves(Window());
  // This follows the pending moves because ApplySlider changes row.value.
  for (SliderState& row : rows_) row.applied = row.value;
  // The command carries no settings, only the place to save to, so whatever is to be saved must
  // have been sent before it.
  camera_.SendCommand(zentrax::kCamCmdSaveSettings, zentrax::kSaveToCurrentSetting);
  return S_OK;
}

// Returning TRUE ends a message here, while a break passes it on to the base page. WM_DESTROY gets
// both: this page's own cleanup and then the base's handling.
INT_PTR CustPropertyPage::OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise(dialog);
      return TRUE;
    case WM_HSCROLL:
      // lParam is null when the message comes from a window's own scroll bar and not from a slider
      // control.
      if (lParam) SliderMoved(dialog, reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam != kApplyTimer) break;
      ApplyPendingMoves(dialog);
      return TRUE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) break;
      const int id = LOWORD(wParam);
      // The frequency ids must be consecutive, since the value sent is the distance from the
      // first: the third button sends 2.
      if (id >= IDC_FREQUENCY_50HZ && id <= IDC_FREQUENCY_OUTDOOR) {
        switches_[0] = id - IDC_FREQUENCY_50HZ;
        CheckGroupButton(dialog, IDC_FREQUENCY_50HZ, IDC_FREQUENCY_OUTDOOR, switches_[0]);
        camera_.SendCommand(zentrax::kCamCmdPowerLine, switches_[0]);
        SetDirty();
        return TRUE;
      }
      for (int i = 0; i < kSwitchRows; ++i) {
        if (kSwitchTable[i].control != SwitchControl::Check || kSwitchTable[i].first != id) continue;
        // The box must be of the automatic kind, whose mark has already changed when BN_CLICKED
        // arrives.
        switches_[i] = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
        camera_.SendCommand(kSwitchTable[i].subCommand, switches_[i]);
        SetDirty();
        return TRUE;
      }
      for (int i = 0; i < kSliderRows; ++i) {
        if (kSliderTable[i].autoBox != id) continue;
        AutoClicked(dialog, i);
        return TRUE;
      }
      if (id == IDC_DEFAULT) {
        const Question question = ReloadDefaultsQuestion(language_);
        if (MessageBoxW(dialog, question.text, question.caption, MB_YESNO | MB_ICONWARNING) == IDYES) {
          // The last argument allows the alternative value names that DefaultSetting uses for some
          // rows.
          LoadStoredSettings(dialog, defaultSetting_, true);
          SetDirty();
        }
        return TRUE;
      }
      if (id == IDC_SAVE) {
        const Question question = SaveDefaultsQuestion(language_);
        // Nothing on the page changes here, so it is not marked dirty.
        if (MessageBoxW(dialog, question.text, question.caption, MB_YESNO | MB_ICONWARNING) == IDYES)
          camera_.SendCommand(zentrax::kCamCmdSaveSettings, zentrax::kSaveToDefaultSetting);
        return TRUE;
      }
      if (id == IDC_RESET) {
        // Reset goes back to the CurrentSetting key and asks no question first.
        LoadStoredSettings(dialog, currentSetting_, false);
        SetDirty();
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      // A parent gets WM_DESTROY before its children are destroyed, so Destroy can still write to
      // the controls.
      Destroy(dialog);
      break;
    default:
      break;
  }
  return CBasePropertyPage::OnReceiveMessage(dialog, message, wParam, lParam);
}

// The order matters. The sensor code comes first because the defaults path and the locking of
// sliders depend on it. The keys are opened next because LoadFromCamera reads switches and tuning
// values from them, and the auto states need the flags it loads.
void CustPropertyPage::Initialise(HWND dialog) {
  for (int i = 0; i < kSliderRows; ++i) {
    // The page object can outlive a dialog, so window handles and moves from an earlier one must
    // not carry over.
    rows_[i] = SliderState{};
    rows_[i].slider = GetDlgItem(dialog, kSliderTable[i].slider);
  }
  for (PendingMove& move : moves_) move = PendingMove{};

  long sensor = 0, flags = 0;
  IAMCameraControl* control = camera_.Control();
  if (control && SUCCEEDED(control->Get(zentrax::kCamQuerySensor, &sensor, &flags))) {
    sensorCode_ = sensor;
  } else {
    const DWORD error = GetLastError();
    sensorCode_ = kSensorCodeOnFailure;
    wchar_t text[96];
    StringCchPrintfW(text, sizeof(text) / sizeof(text[0]), L"Get SensorID Fail %u, Deafult SensorID = 3\n",
                     static_cast<unsigned>(error));
    MessageBoxW(dialog, text, L"Error", MB_OK);
  }

  if (!capture_.IsOpen()) capture_.Open(kCaptureKey);
  if (!currentSetting_.IsOpen()) currentSetting_.Open(kCurrentSettingKey);
  // Sensor code 3 opens the subkey DefaultSetting\3.
  if (!defaultSetting_.IsOpen())
    defaultSetting_.Open(std::wstring(kDefaultSettingKey) + L"\\" + std::to_wstring(sensorCode_));

  LoadFromCamera(dialog);
  ShowAutoStates(dialog);
  ShowSwitches(dialog);
  // The gamma controls and the two auto boxes are disabled only here, and nothing later enables
  // them again. The white balance and exposure sliders are also held back in EnableAutoControlled,
  // which runs again after each load of stored settings.
  if (sensorCode_ == kSensorWithoutGamma) {
    for (int id : {IDC_GAMMA_SLIDER, IDC_GAMMA_VALUE, IDC_WHITEBALANCE_SLIDER, IDC_WHITEBALANCE_AUTO,
                   IDC_EXPOSURE_SLIDER, IDC_EXPOSURE_AUTO}) {
      EnableItem(dialog, id, false);
    }
  }
  // A missing key or value counts as 0 and hides the controls.
  ShowEngineeringControls(dialog, capture_.ReadDword(L"DesignInMode").value_or(0) != 0);
  // Dragging raises many scroll messages, but a row is sent at most once per tick.
  SetTimer(dialog, kApplyTimer, kApplyPeriodMs, nullptr);
}

// Sliders show what the camera reports, whereas switches and tuning values come from
// CurrentSetting, with 0 for a missing one. Without the interface, a row keeps the state
// Initialise gave it.
void CustPropertyPage::LoadFromCamera(HWND dialog) {
  for (int i = 0; i < kSliderRows; ++i) {
    const SliderRowSpec& spec = kSliderTable[i];
    SliderState& row = rows_[i];
    if (spec.channel == Channel::ProcAmp) {
      if (IAMVideoProcAmp* procAmp = camera_.ProcAmp()) {
        procAmp->GetRange(spec.property, &row.minimum, &row.maximum, &row.step, &row.defaultValue, &row.caps);
        procAmp->Get(spec.property, &row.value, &row.flags);
      }
    } else if (IAMCameraControl* control = camera_.Control()) {
      control->GetRange(spec.property, &row.minimum, &row.maximum, &row.step, &row.defaultValue, &row.caps);
      control->Get(spec.property, &row.value, &row.flags);
    }
    row.applied = row.value;
    SetSlider(row.slider, row.minimum, row.maximum, row.step, row.value);
    // The cast keeps the bits of a negative number: -5 travels as 4294967291 and is shown as -5
    // when signedValue is true.
    SetDlgItemInt(dialog, spec.valueBox, static_cast<UINT>(row.value), spec.signedValue);
  }
  for (int i = 0; i < kSwitchRows; ++i) switches_[i] = currentSetting_.ReadDword(kSwitchTable[i].name).value_or(0);
  // The tuning sliders take their ranges before their positions, which a slider would clamp
  // to the range it had.
  for (int i = 0; i < kTuningRows; ++i) {
    const TuningRowSpec& spec = kTuningTable[i];
    tuning_[i] = currentSetting_.ReadDword(spec.name).value_or(0);
    SetSlider(GetDlgItem(dialog, spec.slider), spec.minimum, spec.maximum, 1, tuning_[i]);
    SetDlgItemInt(dialog, spec.valueBox, static_cast<UINT>(tuning_[i]), TRUE);
  }
}

void CustPropertyPage::ShowAutoStates(HWND dialog) {
  for (int i = 0; i < kSliderRows; ++i) {
    if (!kSliderTable[i].autoBox) continue;
    // The whole value is compared, so flags holding anything besides the automatic flag count as
    // manual.
    const bool automatic = rows_[i].flags == zentrax::kFlagAuto;
    CheckDlgButton(dialog, kSliderTable[i].autoBox, automatic ? BST_CHECKED : BST_UNCHECKED);
    EnableAutoControlled(dialog, i, automatic);
  }
}

void CustPropertyPage::ShowSwitches(HWND dialog) {
  for (int i = 0; i < kSwitchRows; ++i) {
    const SwitchRowSpec& spec = kSwitchTable[i];
    // A stored value outside the group leaves all its buttons unchecked.
    if (spec.control == SwitchControl::Radio) CheckGroupButton(dialog, spec.first, spec.last, switches_[i]);
    if (spec.control == SwitchControl::Check)
      CheckDlgButton(dialog, spec.first, switches_[i] != 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CustPropertyPage::ShowEngineeringControls(HWND dialog, bool shown) {
  for (int id : kEngineeringControls) {
    if (HWND item = GetDlgItem(dialog, id)) ShowWindow(item, shown ? SW_SHOW : SW_HIDE);
  }
}

void CustPropertyPage::EnableAutoControlled(HWND dialog, int row, bool automatic) {
  const SliderRowSpec& spec = kSliderTable[row];
  // For this sensor the two sliders stay disabled even in manual mode.
  const bool locked = sensorCode_ == kSensorWithoutGamma && (row == kWhiteBalanceRow || row == kExposureRow);
  EnableItem(dialog, spec.slider, !automatic && !locked);
  EnableItem(dialog, spec.valueBox, !automatic);
  // Only white balance governs other rows; exposure, quality and zoom stop here.
  if (row != kWhiteBalanceRow) return;
  // Automatic white balance owns the hue; the saturation stays the person's.
  EnableItem(dialog, kSliderTable[kHueRow].slider, !automatic);
  EnableItem(dialog, kSliderTable[kHueRow].valueBox, !automatic);
  EnableItem(dialog, kSliderTable[kSaturationRow].slider, true);
  EnableItem(dialog, kSliderTable[kSaturationRow].valueBox, true);
}

void CustPropertyPage::AutoClicked(HWND dialog, int row) {
  const SliderRowSpec& spec = kSliderTable[row];
  const bool automatic = IsDlgButtonChecked(dialog, spec.autoBox) == BST_CHECKED;
  rows_[row].flags = automatic ? zentrax::kFlagAuto : zentrax::kFlagManual;
  EnableAutoControlled(dialog, row, automatic);
  // The interface takes value and flags together, so a change of mode also resends the last known
  // value. Turning automatic off therefore sends row.value as the manual setting.
  SendRow(row, rows_[row].value, rows_[row].flags);
  SetDirty();
}

void CustPropertyPage::SliderMoved(HWND dialog, HWND slider, int code) {
  // The end message follows a key or mouse release, and the scroll messages before it have already
  // noted the position.
  if (code == SB_ENDSCROLL) return;
  // The slider's own position: the scroll message carries one only for thumb moves, and the
  // keyboard's Home and End move it too.
  long position = static_cast<long>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  for (int i = 0; i < kSliderRows; ++i) {
    if (rows_[i].slider != slider) continue;
    if (i == kWhiteBalanceRow && rows_[i].step > 0) {
      // White balance is cut down to a multiple of the step: 4370 with step 100 becomes 4300.
      // Setting the position raises no new scroll message, so this does not call itself again.
      position -= position % rows_[i].step;
      SendMessageW(slider, TBM_SETPOS, TRUE, position);
    }
    // A later move before the tick overwrites this one, so only the last position is sent. The
    // page turns dirty at once and does not wait for the tick.
    moves_[i] = {true, position};
    SetDirty();
    return;
  }
  // Handles are kept for the slider rows only, so a tuning slider is found by its control id.
  const int id = GetDlgCtrlID(slider);
  for (int i = 0; i < kTuningRows; ++i) {
    if (kTuningTable[i].slider != id) continue;
    moves_[kSliderRows + i] = {true, position};
    SetDirty();
    return;
  }
}

void CustPropertyPage::ApplyPendingMoves(HWND dialog) {
  for (int i = 0; i < kSliderRows + kTuningRows; ++i) {
    if (!moves_[i].moved) continue;
    // Clearing the mark before sending keeps a move that is noted during the send; it waits for
    // the next tick.
    moves_[i].moved = false;
    if (i < kSliderRows)
      ApplySlider(dialog, i, moves_[i].position);
    else
      ApplyTuning(dialog, i - kSliderRows, moves_[i].position);
  }
}

void CustPropertyPage::ApplySlider(HWND dialog, int row, long position) {
  const SliderRowSpec& spec = kSliderTable[row];
  // A hue move is sent as manual, while a zoom move carries the flags in rows_. The number beside
  // the slider changes here, at the tick, and not during the drag.
  SendRow(row, position, spec.moveFlags != 0 ? spec.moveFlags : rows_[row].flags);
  rows_[row].value = position;
  SetDlgItemInt(dialog, spec.valueBox, static_cast<UINT>(position), spec.signedValue);
}

// Without a connected interface nothing is sent, but the callers still update the page.
void CustPropertyPage::SendRow(int row, long value, long flags) {
  const SliderRowSpec& spec = kSliderTable[row];
  if (spec.channel == Channel::ProcAmp) {
    if (IAMVideoProcAmp* procAmp = camera_.ProcAmp()) procAmp->Set(spec.property, value, flags);
  } else if (IAMCameraControl* control = camera_.Control()) {
    control->Set(spec.property, value, flags);
  }
}

// The position comes from the slider, which has already held it within the row's limits.
void CustPropertyPage::ApplyTuning(HWND dialog, int row, long position) {
  camera_.SendCommand(kTuningTable[row].subCommand, position);
  tuning_[row] = position;
  SetDlgItemInt(dialog, kTuningTable[row].valueBox, static_cast<UINT>(position), TRUE);
}

// A row whose value is missing is skipped whole: its control, its state and the camera stay as
// they are. A key that is not open reads as empty throughout, so the call then changes nothing.
void CustPropertyPage::LoadStoredSettings(HWND dialog, const SettingsKey& key, bool defaults) {
  for (int i = 0; i < kSliderRows; ++i) {
    const SliderRowSpec& spec = kSliderTable[i];
    SliderState& row = rows_[i];
    std::optional<long> value = key.ReadDword(spec.name);
    // The row's own name is tried first: image quality looks for ImageQuality and then, for
    // defaults only, for Quality.
    if (!value && defaults && spec.defaultName) value = key.ReadDword(spec.defaultName);
    if (!value) continue;
    // A move still waiting would otherwise put the old position back over the stored value at the
    // next tick.
    moves_[i].moved = false;
    long flags = zentrax::kFlagAuto;
    if (spec.autoBox) {
      // For exposure this reads AutoExposure: 1 means automatic and any other number manual. When
      // it is missing, the row keeps its present mode.
      const std::optional<long> automatic = key.ReadDword((std::wstring(L"Auto") + spec.name).c_str());
      if (automatic) row.flags = *automatic == 1 ? zentrax::kFlagAuto : zentrax::kFlagManual;
      flags = row.flags;
      CheckDlgButton(dialog, spec.autoBox, flags == zentrax::kFlagAuto ? BST_CHECKED : BST_UNCHECKED);
      EnableAutoControlled(dialog, i, flags == zentrax::kFlagAuto);
    }
    row.value = *value;
    SetDlgItemInt(dialog, spec.valueBox, static_cast<UINT>(row.value), spec.signedValue);
    if (row.slider) SendMessageW(row.slider, TBM_SETPOS, TRUE, row.value);
    SendRow(i, row.value, flags);
  }
  for (int i = 0; i < kSwitchRows; ++i) {
    const SwitchRowSpec& spec = kSwitchTable[i];
    const std::optional<long> value = key.ReadDword(spec.name);
    // Only a missing value is skipped; a stored 0 is a setting and is sent.
    if (!value) continue;
    switches_[i] = *value;
    if (spec.control == SwitchControl::Radio) CheckGroupButton(dialog, spec.first, spec.last, *value);
    if (spec.control == SwitchControl::Check)
      CheckDlgButton(dialog, spec.first, *value != 0 ? BST_CHECKED : BST_UNCHECKED);
    // Face tracking has no control on the page, so this is where its stored value reaches the
    // camera.
    camera_.SendCommand(spec.subCommand, *value);
  }
  for (int i = 0; i < kTuningRows; ++i) {
    const TuningRowSpec& spec = kTuningTable[i];
    const std::optional<long> value = key.ReadDword(spec.name);
    if (!value) continue;
    moves_[kSliderRows + i].moved = false;
    tuning_[i] = *value;
    SetDlgItemInt(dialog, spec.valueBox, static_cast<UINT>(*value), TRUE);
    if (HWND slider = GetDlgItem(dialog, spec.slider)) SendMessageW(slider, TBM_SETPOS, TRUE, *value);
    camera_.SendCommand(spec.subCommand, *value);
  }
}

// The timer and the waiting moves go first, so that no unapplied position is sent after the stored
// settings are back.
void CustPropertyPage::Destroy(HWND dialog) {
  KillTimer(dialog, kApplyTimer);
  for (PendingMove& move : moves_) move = PendingMove{};
  // Closed without Apply: the camera gets the stored settings back.
  if (dirty_) LoadStoredSettings(dialog, currentSetting_, false);
  // The keys close only after that reload, which reads currentSetting_. Closing them also makes
  // the next Initialise open the defaults of the sensor it finds then.
  capture_.Close();
  currentSetting_.Close();
  defaultSetting_.Close();
}

}  // namespace tunepane
