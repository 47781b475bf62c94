#pragma once
// CBaseFilter: IBaseFilter of a filter whose pins the derived class owns: state, reference
// clock, graph membership, the filter's name, pin enumeration and events to the graph.
#include <windows.h>
#include <dshow.h>

#include <atomic>

#include "platform/dshowbase/CritSec.h"
#include "platform/dshowbase/Unknown.h"

namespace dshowbase {

class CBasePin;

class CBaseFilter : public CUnknown, public IBaseFilter {
 public:
  CBaseFilter(const CLSID& clsid, CCritSec* lock);
  ~CBaseFilter() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  IUnknown* Identity() override { return static_cast<IBaseFilter*>(this); }

  // IPersist
  STDMETHODIMP GetClassID(CLSID* clsid) override;
  // IMediaFilter
  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  STDMETHODIMP GetState(DWORD timeout, FILTER_STATE* state) override;
  STDMETHODIMP SetSyncSource(IReferenceClock* clock) override;
  STDMETHODIMP GetSyncSource(IReferenceClock** clock) override;
  // IBaseFilter
  STDMETHODIMP EnumPins(IEnumPins** pins) override;
  STDMETHODIMP FindPin(LPCWSTR id, IPin** pin) override;
  STDMETHODIMP QueryFilterInfo(FILTER_INFO* info) override;
  STDMETHODIMP JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* info) override;

  // The derived filter's pins, by position; null past the end.
  virtual int GetPinCount() = 0;
  virtual CBasePin* GetPin(int n) = 0;

  // Sends an event to the graph's event sink; E_NOTIMPL outside a graph.
  HRESULT NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2);
  CCritSec* FilterLock() { return lock_; }
  FILTER_STATE State() const { return state_; }
  // The graph's clock with a reference (null in a free-running graph) and the clock time at
  // which stream time 0 falls. Safe on a streaming thread while the filter lock is held.
  IReferenceClock* ReferenceClock(REFERENCE_TIME* start);

 protected:
  CCritSec* lock_;
  const CLSID clsid_;
  // Written under lock_; streaming threads read it without the lock.
  std::atomic<FILTER_STATE> state_{State_Stopped};
  IFilterGraph* graph_ = nullptr;        // lock_; not held (the graph holds the filter)
  WCHAR name_[MAX_FILTER_NAME] = {};     // lock_
  // What a streaming thread reads while the graph thread holds lock_ (Stop waits for that
  // thread) has a lock of its own.
  CCritSec timingLock_;
  REFERENCE_TIME start_ = 0;             // timingLock_
  IReferenceClock* clock_ = nullptr;     // timingLock_; held
  IMediaEventSink* sink_ = nullptr;      // timingLock_; not held, like the graph it belongs to
};

}  // namespace dshowbase
