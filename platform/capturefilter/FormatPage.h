#pragma once
// CFormatPage: the capture pin's format page. Lists the sizes the pin offers and takes a frame
// rate within the format's limits; Apply sets the chosen format through IAMStreamConfig.
#include <windows.h>
#include <dshow.h>

#include <vector>

#include "platform/dshowbase/BasePropertyPage.h"
#include "platform/dshowbase/MediaType.h"

namespace capturefilter {

class CFormatPage final : public dshowbase::CBasePropertyPage {
 public:
  CFormatPage();
  static dshowbase::CUnknown* Create(HRESULT* hr);

  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnApplyChanges() override;
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Choice {
    dshowbase::CMediaType type;
    VIDEO_STREAM_CONFIG_CAPS caps{};
  };

  IAMStreamConfig* config_ = nullptr;  // held from OnConnect to OnDisconnect
  std::vector<Choice> choices_;
};

}  // namespace capturefilter
