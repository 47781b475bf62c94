/*
 * Declares the pin enumerator, which joins the shared reference counting of CUnknown to the
 * IEnumPins interface. The filter pointer is fixed at construction, so only the position changes
 * afterwards.
 */
#pragma once
// IEnumPins over a CBaseFilter's pins; holds the filter for its lifetime.
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

class CBaseFilter;

class CEnumPins final : public CUnknown, public IEnumPins {
 public:
  CEnumPins(CBaseFilter* filter, int position);
  ~CEnumPins() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  // One fixed interface pointer, so every query for IUnknown yields the same address.
  IUnknown* Identity() override { return static_cast<IEnumPins*>(this); }

  STDMETHODIMP Next(ULONG count, IPin** pins, ULONG* fetched) override;
  STDMETHODIMP Skip(ULONG count) override;
  STDMETHODIMP Reset() override;
  STDMETHODIMP Clone(IEnumPins** clone) override;

 private:
  CBaseFilter* const filter_;
  int position_;
};

}  // namespace dshowbase
