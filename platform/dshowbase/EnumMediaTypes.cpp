/*
 * Walks a pin's media types by asking GetMediaType for one position after another, so no list is
 * kept and position_ is the only state that changes. The end is wherever the pin stops answering
 * S_OK. The reference held on the pin keeps it alive as long as the enumerator.
 */
#include "platform/dshowbase/EnumMediaTypes.h"

#include <new>

#include "platform/dshowbase/BasePin.h"

namespace dshowbase {

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position) : pin_(pin), position_(position) {
  pin_->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() { pin_->Release(); }

HRESULT CEnumMediaTypes::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IEnumMediaTypes)) return GetInterface(static_cast<IEnumMediaTypes*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
  if (!types) return E_POINTER;
  // With several types wanted, the caller could not tell how many entries were filled without the
  // count.
  if (count > 1 && !fetched) return E_INVALIDARG;
  ULONG got = 0;
  while (got < count) {
    CMediaType type;
    if (pin_->GetMediaType(position_, &type) != S_OK) break;
    types[got] = CreateMediaType(&type);
    if (!types[got]) {
      while (got > 0) DeleteMediaType(types[--got]);
      if (fetched) *fetched = 0;
      return E_OUTOFMEMORY;
    }
    ++position_;
    ++got;
  }
  if (fetched) *fetched = got;
  // If the pin offers 3 types, Next(5) from the start hands out 3, sets fetched to 3 and returns
  // S_FALSE.
  return got == count ? S_OK : S_FALSE;
}

STDMETHODIMP CEnumMediaTypes::Skip(ULONG count) {
  while (count > 0) {
    CMediaType type;
    if (pin_->GetMediaType(position_, &type) != S_OK) return S_FALSE;
    ++position_;
    --count;
  }
  return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Reset() {
  position_ = 0;
  return S_OK;
}

STDMETHODIMP CEnumMediaTypes::Clone(IEnumMediaTypes** clone) {
  if (!clone) return E_POINTER;
  *clone = nullptr;
  // The copy starts at the current position and then moves on its own.
  auto* copy = new (std::nothrow) CEnumMediaTypes(pin_, position_);
  if (!copy) return E_OUTOFMEMORY;
  return GetInterface(static_cast<IEnumMediaTypes*>(copy), reinterpret_cast<void**>(clone));
}

}  // namespace dshowbase
