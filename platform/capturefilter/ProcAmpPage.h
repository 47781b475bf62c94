#pragma once
// CProcAmpPage: the filter's page of the standard proc-amp items. Each slider takes the
// driver's range and value; a move reaches the camera at once, and a page closed without
// Apply puts back the values it found.
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/BasePropertyPage.h"

namespace capturefilter {

class CProcAmpPage final : public dshowbase::CBasePropertyPage {
 public:
  CProcAmpPage();
  static dshowbase::CUnknown* Create(HRESULT* hr);

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

  static constexpr int kRows = 10;  // VideoProcAmp_Brightness .. VideoProcAmp_Gain

 private:
  struct Row {
    bool supported = false;
    long minimum = 0, maximum = 0, step = 1, defaultValue = 0, caps = 0;
    long value = 0, flags = 0;
    long applied = 0, appliedFlags = 0;
  };
  void Send(int row);
  void ShowValue(int row);

  IAMVideoProcAmp* procAmp_ = nullptr;  // held from OnConnect to OnDisconnect
  Row rows_[kRows];
};

}  // namespace capturefilter
