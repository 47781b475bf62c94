#pragma once
// EffectPropertyPage: the effects and photo-frame page. One image effect and one photo frame
// (or ruler) chosen with radio buttons, sent to the camera at once; Apply has the driver store
// them, and a page closed without Apply sends the applied ones back.
#include <windows.h>

#include "platform/dshowbase/BasePropertyPage.h"
#include "proppages/CameraLink.h"

namespace tunepane {

class EffectPropertyPage final : public dshowbase::CBasePropertyPage {
 public:
  EffectPropertyPage();
  ~EffectPropertyPage() override;
  static dshowbase::CUnknown* Create(HRESULT* hr);

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override { return S_OK; }
  HRESULT OnDeactivate() override { return S_OK; }
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  explicit EffectPropertyPage(LANGID language);

  void Initialise(HWND dialog);
  void Destroy();

  CameraLink camera_;
  SettingsKey capture_, currentSetting_;
  long effect_ = 0, frame_ = 0;
  long appliedEffect_ = 0, appliedFrame_ = 0;
};

}  // namespace tunepane
