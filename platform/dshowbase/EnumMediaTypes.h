#pragma once
// IEnumMediaTypes over the types a CBasePin offers; holds the pin (and so its filter).
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

class CBasePin;

class CEnumMediaTypes final : public CUnknown, public IEnumMediaTypes {
 public:
  CEnumMediaTypes(CBasePin* pin, int position);
  ~CEnumMediaTypes() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  IUnknown* Identity() override { return static_cast<IEnumMediaTypes*>(this); }

  STDMETHODIMP Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
  STDMETHODIMP Skip(ULONG count) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumMediaTypes** clone) override;

 private:
  CBasePin* const pin_;
  int position_;
};

}  // namespace dshowbase
