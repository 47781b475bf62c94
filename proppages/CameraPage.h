#pragma once
// CameraPage: what both of Tunepane's pages are: a page of the server's dialogs on the camera's
// capture filter, holding its own camera link from OnConnect to OnDisconnect.
#include <windows.h>

#include <new>

#include "platform/dshowbase/BasePropertyPage.h"
#include "proppages/CameraLink.h"
#include "proppages/PageLanguage.h"

namespace tunepane {

class CameraPage : public dshowbase::CBasePropertyPage {
 public:
  explicit CameraPage(PageTemplate page);

  // A filter without camera control or proc amp is refused with E_NOINTERFACE.
  HRESULT OnConnect(IUnknown* object) override { return camera_.Connect(object); }
  HRESULT OnDisconnect() override {
    camera_.Disconnect();
    return S_OK;
  }
  HRESULT OnActivate() override { return S_OK; }
  HRESULT OnDeactivate() override { return S_OK; }

  // The creation function of a factory template.
  template <class Page>
  static dshowbase::CUnknown* Create(HRESULT* hr) {
    auto* page = new (std::nothrow) Page;
    *hr = page ? S_OK : E_OUTOFMEMORY;
    return page;
  }

 protected:
  CameraLink camera_;
};

// Checks the button of `index` in the radio group first..last, or none when the index names no
// button of the group (a stored index out of range checks no other control).
void CheckGroupButton(HWND dialog, int first, int last, long index);

}  // namespace tunepane
