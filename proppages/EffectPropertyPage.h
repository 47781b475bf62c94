#pragma once
// EffectPropertyPage: the effects and photo-frame page. One image effect and one photo frame
// (or ruler) chosen with radio buttons, sent to the camera at once; Apply has the driver store
// them, and a page closed without Apply sends the applied ones back.
#include <windows.h>

#include "proppages/CameraLink.h"
#include "proppages/CameraPage.h"

namespace tunepane {

class EffectPropertyPage final : public CameraPage {
 public:
  EffectPropertyPage();
  ~EffectPropertyPage() override;

  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit EffectPropertyPage(LANGID language);

  void Initialise(HWND dialog);
  void Destroy();

  SettingsKey capture_, currentSetting_;
  long effect_ = 0, frame_ = 0;
  long appliedEffect_ = 0, appliedFrame_ = 0;
};

}  // namespace tunepane
