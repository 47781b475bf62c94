#pragma once
// CUnknown: the reference count and interface lookup every COM object of the base classes
// shares, and the count of live objects and server locks that decides when the server unloads.
#include <windows.h>
#include <unknwn.h>

namespace dshowbase {

class CUnknown {
 public:
  // An object with an owner (a filter's pin) shares the owner's reference count: it lives as
  // long as the owner does.
  explicit CUnknown(IUnknown* owner = nullptr) : owner_(owner) { InterlockedIncrement(&objects_); }
  virtual ~CUnknown() { InterlockedDecrement(&objects_); }
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;

  // The object's own IUnknown: its interfaces forward here (DECLARE_IUNKNOWN).
  ULONG ObjectAddRef() { return owner_ ? owner_->AddRef() : static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG ObjectRelease();
  HRESULT ObjectQueryInterface(REFIID riid, void** out);

  // Looks up one interface of the derived object; IUnknown is answered by the base.
  virtual HRESULT NonDelegatingQueryInterface(REFIID riid, void** out);
  // The IUnknown that stands for the object's identity.
  virtual IUnknown* Identity() = 0;

  // Live objects and server locks: the server may unload when both are 0.
  static LONG ObjectCount() { return objects_; }
  static void LockServer(bool lock);
  static LONG ServerLocks() { return locks_; }

 private:
  IUnknown* const owner_;
  volatile LONG refs_ = 0;
  static inline volatile LONG objects_ = 0;
  static inline volatile LONG locks_ = 0;
};

// Hands out one interface pointer with a reference.
HRESULT GetInterface(IUnknown* unknown, void** out);

}  // namespace dshowbase

// The three IUnknown methods of an interface of a CUnknown-derived class.
#define DECLARE_IUNKNOWN                                                                          \
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {                                \
    return ObjectQueryInterface(riid, out);                                                       \
  }                                                                                               \
  STDMETHODIMP_(ULONG) AddRef() override { return ObjectAddRef(); }                               \
  STDMETHODIMP_(ULONG) Release() override { return ObjectRelease(); }
