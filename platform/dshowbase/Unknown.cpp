/*
 * Carries out the shared lifetime and lookup rules: an owned object passes its releases to the
 * owner, an unowned one deletes itself at 0. Interface queries go to the derived class first and
 * fall back to the base for IUnknown.
 */
#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

ULONG CUnknown::ObjectRelease() {
  if (owner_) return owner_->Release();
  // The result is kept in a local because refs_ is gone after the delete.
  const LONG refs = InterlockedDecrement(&refs_);
  if (refs == 0) delete this;
  return static_cast<ULONG>(refs);
}

HRESULT CUnknown::ObjectQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return NonDelegatingQueryInterface(riid, out);
}

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown)) return GetInterface(Identity(), out);
  *out = nullptr;
  return E_NOINTERFACE;
}

void CUnknown::LockServer(bool lock) {
  if (lock) InterlockedIncrement(&locks_);
  else InterlockedDecrement(&locks_);
}

HRESULT GetInterface(IUnknown* unknown, void** out) {
  if (!out) return E_POINTER;
  *out = unknown;
  unknown->AddRef();
  return S_OK;
}

}  // namespace dshowbase
