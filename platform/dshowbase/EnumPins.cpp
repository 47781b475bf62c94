/*
 * Walks a filter's pins by index, asking the filter for its pin count and pins on each call rather
 * than keeping a list. The position is the only state that moves; Next and Skip advance it, Reset
 * rewinds it and Clone copies it.
 */
#include "platform/dshowbase/EnumPins.h"

#include <new>

#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/BasePin.h"

namespace dshowbase {

CEnumPins::CEnumPins(CBaseFilter* filter, int position) : filter_(filter), position_(position) {
  filter_->AddRef();
}

CEnumPins::~CEnumPins() { filter_->Release(); }

HRESULT CEnumPins::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IEnumPins)) return GetInterface(static_cast<IEnumPins*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
  if (!pins) return E_POINTER;
  // With a count of 1 the return code alone tells whether a pin came, so only larger requests need
  // `fetched`.
  if (count > 1 && !fetched) return E_INVALIDARG;
  ULONG got = 0;
  while (got < count && position_ < filter_->GetPinCount()) {
    pins[got] = filter_->GetPin(position_++);
    // Each pin handed out carries a reference that the caller releases.
    pins[got]->AddRef();
    ++got;
  }
  if (fetched) *fetched = got;
  return got == count ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumPins::Skip(ULONG count) {
  const int left = filter_->GetPinCount() - position_;
  if (static_cast<ULONG>(left) < count) {
    position_ = filter_->GetPinCount();
    return S_FALSE;
  }
  position_ += static_cast<int>(count);
  return S_OK;
}

STDMETHODIMP CEnumPins::Reset() {
  position_ = 0;
  return S_OK;
}

STDMETHODIMP CEnumPins::Clone(IEnumPins** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  auto* copy = new (std::nothrow) CEnumPins(filter_, position_);
  if (!copy) return E_OUTOFMEMORY;
  // The copy starts with a count of 0; this gives it its first reference.
  return GetInterface(static_cast<IEnumPins*>(copy), reinterpret_cast<void**>(clone));
}

}  // namespace dshowbase
