#pragma once
// The callback a test gives a sample grabber, apart from what it does with each sample: the
// grabber's references do not own it (a test keeps it as a member or on its stack, outliving
// the graph), and samples come only through SampleCB.
#include <windows.h>
#include <dshow.h>
#include <qedit.h>

namespace testsupport {

class GrabberCallback : public ISampleGrabberCB {
 public:
  virtual ~GrabberCallback() = default;
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISampleGrabberCB)) {
      *out = static_cast<ISampleGrabberCB*>(this);
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return E_NOTIMPL; }
};

}  // namespace testsupport
