#include "proppages/EffectPropertyPage.h"

#include "drivers/zentra3/control_contract.h"
#include "proppages/PageLanguage.h"
#include "proppages/resource.h"

namespace tunepane {

namespace {

// The frame index that has no button.
constexpr int kFrameWithoutButton = 8;

}  // namespace

EffectPropertyPage::EffectPropertyPage() : EffectPropertyPage(GetSystemDefaultLangID()) {}

EffectPropertyPage::EffectPropertyPage(LANGID language) : CameraPage(EffectPageTemplate(language)) {}

EffectPropertyPage::~EffectPropertyPage() {
  // The dialog ends while this page still handles its messages (its end may send values back).
  if (Window()) Deactivate();
}

HRESULT EffectPropertyPage::OnApplyChanges() {
  appliedEffect_ = effect_;
  appliedFrame_ = frame_;
  camera_.SendCommand(zentrax::kCamCmdSaveSettings, zentrax::kSaveToCurrentSetting);
  return S_OK;
}

INT_PTR EffectPropertyPage::OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      Initialise(dialog);
      return TRUE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) break;
      const int id = LOWORD(wParam);
      if (id >= IDC_EFFECT_FIRST && id <= IDC_EFFECT_LAST) {
        effect_ = id - IDC_EFFECT_FIRST;
        camera_.SendCommand(zentrax::kCamCmdEffect, effect_);
        CheckGroupButton(dialog, IDC_EFFECT_FIRST, IDC_EFFECT_LAST, effect_);
        SetDirty();
        return TRUE;
      }
      if (id >= IDC_FRAME_FIRST && id <= IDC_FRAME_LAST && id != IDC_FRAME_FIRST + kFrameWithoutButton) {
        frame_ = id - IDC_FRAME_FIRST;
        camera_.SendCommand(zentrax::kCamCmdPhotoFrame, frame_);
        CheckGroupButton(dialog, IDC_FRAME_FIRST, IDC_FRAME_LAST, frame_);
        SetDirty();
        return TRUE;
      }
      break;
    }
    case WM_DESTROY:
      Destroy();
      break;
    default:
      break;
  }
  return CBasePropertyPage::OnReceiveMessage(dialog, message, wParam, lParam);
}

void EffectPropertyPage::Initialise(HWND dialog) {
  if (!capture_.IsOpen()) capture_.Open(kCaptureKey);
  if (!currentSetting_.IsOpen()) currentSetting_.Open(kCurrentSettingKey);
  frame_ = appliedFrame_ = currentSetting_.ReadDword(L"FrameFilterIndex").value_or(0);
  effect_ = appliedEffect_ = currentSetting_.ReadDword(L"EffectFilterIndex").value_or(0);
  // A stored index beyond the group's buttons checks none (it names no button of the group).
  CheckGroupButton(dialog, IDC_EFFECT_FIRST, IDC_EFFECT_LAST, effect_);
  CheckGroupButton(dialog, IDC_FRAME_FIRST, IDC_FRAME_LAST, frame_);
}

void EffectPropertyPage::Destroy() {
  capture_.Close();
  currentSetting_.Close();
  // Closed without Apply: the camera gets the applied choice back.
  if (!dirty_) return;
  camera_.SendCommand(zentrax::kCamCmdEffect, appliedEffect_);
  camera_.SendCommand(zentrax::kCamCmdPhotoFrame, appliedFrame_);
}

}  // namespace tunepane
