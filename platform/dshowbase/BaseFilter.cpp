/*
 * Moves a filter through the stopped, paused and running states by calling its pins in turn, and
 * keeps the clock, graph link and name that other objects ask it for. State changes, pin lookups
 * and graph membership are serialized by the filter lock. The start time, clock and event sink sit
 * behind a second lock, so a streaming thread can reach them while Stop holds the first. Where
 * both are needed, the filter lock is taken first and the timing lock is held only briefly inside
 * it.
 */
#include "platform/dshowbase/BaseFilter.h"

#include <cwchar>
#include <new>

#include "platform/dshowbase/BasePin.h"
#include "platform/dshowbase/EnumPins.h"

namespace dshowbase {

CBaseFilter::CBaseFilter(const CLSID& clsid, CCritSec* lock) : lock_(lock), clsid_(clsid) {}

CBaseFilter::~CBaseFilter() {
  if (clock_) clock_->Release();
}

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  // The three interfaces form one inheritance chain, IPersist, IMediaFilter, IBaseFilter, so one
  // pointer serves them all.
  if (IsEqualIID(riid, IID_IBaseFilter) || IsEqualIID(riid, IID_IMediaFilter) || IsEqualIID(riid, IID_IPersist))
    return GetInterface(static_cast<IBaseFilter*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CBaseFilter::GetClassID(CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

STDMETHODIMP CBaseFilter::Stop() {
  CAutoLock guard(lock_);
  HRESULT result = S_OK;
  if (state_ != State_Stopped) {
    // A failing pin does not end the loop: the remaining pins are still made inactive, and the
    // first error is the one returned.
    for (int i = 0; i < GetPinCount(); ++i) {
      const HRESULT hr = GetPin(i)->Inactive();
      if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    }
  }
  // Changed only after the pins have gone inactive, so a streaming thread reading the state during
  // the loop still sees the old one.
  state_ = State_Stopped;
  return result;
}

STDMETHODIMP CBaseFilter::Pause() {
  CAutoLock guard(lock_);
  for (int i = 0; i < GetPinCount(); ++i) {
    CBasePin* pin = GetPin(i);
    if (!pin->IsConnected()) continue;
    HRESULT hr = S_OK;
    // The old state picks the call: Active when coming from stopped, Pause when coming from
    // running, and nothing when already paused.
    if (state_ == State_Stopped) hr = pin->Active();
    else if (state_ == State_Running) hr = pin->Pause();
    if (FAILED(hr)) return hr;
  }
  state_ = State_Paused;
  return S_OK;
}

STDMETHODIMP CBaseFilter::Run(REFERENCE_TIME start) {
  CAutoLock guard(lock_);
  if (state_ == State_Stopped) {
    // Pins go from stopped to running by way of paused, so Active has been called before Run.
    // Pause takes the filter lock again on this thread, which requires that lock to be re-entrant.
    const HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  {
    // The new start time is stored before any pin runs, so a pin that asks ReferenceClock from its
    // Run already gets it. On a filter already running, this is the only change: the pins are not
    // called again.
    CAutoLock timing(&timingLock_);
    start_ = start;
  }
  if (state_ != State_Running) {
    for (int i = 0; i < GetPinCount(); ++i) {
      CBasePin* pin = GetPin(i);
      if (!pin->IsConnected()) continue;
      const HRESULT hr = pin->Run(start);
      if (FAILED(hr)) return hr;
    }
  }
  state_ = State_Running;
  return S_OK;
}

STDMETHODIMP CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
  if (!state) return E_POINTER;
  // The timeout goes unused because Stop, Pause and Run finish their transition before they
  // return.
  CAutoLock guard(lock_);
  *state = state_;
  return S_OK;
}

STDMETHODIMP CBaseFilter::SetSyncSource(IReferenceClock* clock) {
  CAutoLock guard(&timingLock_);
  // The new clock is referenced before the old one is released; if both are the same object, its
  // count goes up and back down and cannot touch zero between.
  if (clock) clock->AddRef();
  if (clock_) clock_->Release();
  clock_ = clock;
  return S_OK;
}

STDMETHODIMP CBaseFilter::GetSyncSource(IReferenceClock** clock) {
  if (!clock) return E_POINTER;
  CAutoLock guard(&timingLock_);
  *clock = clock_;
  if (clock_) clock_->AddRef();
  return S_OK;
}

IReferenceClock* CBaseFilter::ReferenceClock(REFERENCE_TIME* start) {
  CAutoLock guard(&timingLock_);
  if (start) *start = start_;
  // The reference is added under the lock, so a concurrent SetSyncSource cannot release the clock
  // before the caller owns its share.
  if (clock_) clock_->AddRef();
  return clock_;
}

STDMETHODIMP CBaseFilter::EnumPins(IEnumPins** pins) {
  if (!pins) return E_POINTER;
  *pins = nullptr;
  auto* enumerator = new (std::nothrow) CEnumPins(this, 0);
  if (!enumerator) return E_OUTOFMEMORY;
  return GetInterface(static_cast<IEnumPins*>(enumerator), reinterpret_cast<void**>(pins));
}

STDMETHODIMP CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (!id || !pin) return E_POINTER;
  *pin = nullptr;
  CAutoLock guard(lock_);
  for (int i = 0; i < GetPinCount(); ++i) {
    CBasePin* candidate = GetPin(i);
    // Pin names double as pin ids: the match is exact and case-sensitive, and the first pin with
    // the name wins.
    if (std::wcscmp(candidate->Name(), id) == 0)
      return GetInterface(static_cast<IPin*>(candidate), reinterpret_cast<void**>(pin));
  }
  return VFW_E_NOT_FOUND;
}

STDMETHODIMP CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (!info) return E_POINTER;
  CAutoLock guard(lock_);
  wcsncpy(info->achName, name_, MAX_FILTER_NAME - 1);
  info->achName[MAX_FILTER_NAME - 1] = L'\0';
  info->pGraph = graph_;
  // The caller receives its own reference to the graph and must release it, although the filter
  // itself holds none.
  if (graph_) graph_->AddRef();
  return S_OK;
}

STDMETHODIMP CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  CAutoLock guard(lock_);
  graph_ = graph;
  IMediaEventSink* sink = nullptr;
  if (graph && SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&sink))))
    sink->Release();  // kept without a reference: the graph outlives its membership and holds the filter
  {
    CAutoLock timing(&timingLock_);
    sink_ = sink;
  }
  name_[0] = L'\0';
  if (name) {
    wcsncpy(name_, name, MAX_FILTER_NAME - 1);
    // wcsncpy writes no terminator when the source fills the space, so the last element is set by
    // hand; a longer name is cut to MAX_FILTER_NAME - 1 characters.
    name_[MAX_FILTER_NAME - 1] = L'\0';
  }
  return S_OK;
}

STDMETHODIMP CBaseFilter::QueryVendorInfo(LPWSTR* info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  return E_NOTIMPL;
}

HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR param1, LONG_PTR param2) {
  IMediaEventSink* sink = nullptr;
  {
    CAutoLock guard(&timingLock_);
    sink = sink_;
    // A temporary reference keeps the sink alive for the call, which is made after the lock is
    // dropped so that Notify can re-enter the filter or take its time without blocking the timing
    // lock.
    if (sink) sink->AddRef();
  }
  if (!sink) return E_NOTIMPL;
  const HRESULT hr = sink->Notify(code, param1, param2);
  sink->Release();
  return hr;
}

}  // namespace dshowbase
