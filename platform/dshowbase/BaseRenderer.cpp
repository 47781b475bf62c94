/*
 * Passes samples from the input pin to the derived renderer's RenderSample and keeps the upstream
 * thread waiting while the filter is paused. The pin lets its base class check a sample first,
 * then forwards it to Receive, which acts on the filter's state and blocks on wake_ during a
 * pause. Stop, Run and BeginFlush set that event; Pause and EndFlush reset it. Because Receive
 * takes no filter lock, the streaming thread and the state changes share cued_, endOfStream_ and
 * completed_ as atomics.
 */
#include "platform/dshowbase/BaseRenderer.h"

namespace dshowbase {

CRendererInputPin::CRendererInputPin(CBaseRenderer* renderer, const wchar_t* name)
    : CBaseInputPin(renderer, name), renderer_(renderer) {}

HRESULT CRendererInputPin::CheckMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  return renderer_->CheckMediaType(type);
}

HRESULT CRendererInputPin::SetMediaType(const CMediaType& type) {
  const HRESULT hr = CBaseInputPin::SetMediaType(type);
  return FAILED(hr) ? hr : renderer_->SetMediaType(type);
}

HRESULT CRendererInputPin::CompleteConnect(IPin* receivePin) { return S_OK; }

void CRendererInputPin::BreakConnect() {
  renderer_->BreakConnect();
  CBaseInputPin::BreakConnect();
}

STDMETHODIMP CRendererInputPin::Receive(IMediaSample* sample) {
  const HRESULT hr = CBaseInputPin::Receive(sample);
  // Anything but S_OK, S_FALSE included, means the sample is not rendered.
  if (hr != S_OK) return hr;
  return renderer_->Receive(sample);
}

STDMETHODIMP CRendererInputPin::EndOfStream() {
  if (CheckStreaming() != S_OK) return S_OK;
  return renderer_->EndOfStream();
}

STDMETHODIMP CRendererInputPin::BeginFlush() {
  // The base goes first because a Receive freed by the wake tests IsFlushing at once and must find
  // the flush already begun.
  CBaseInputPin::BeginFlush();
  renderer_->BeginFlush();
  return S_OK;
}

STDMETHODIMP CRendererInputPin::EndFlush() {
  // The other way round from BeginFlush: cued_ and the event are reset before samples are let in
  // again, so in a pause the next one is shown and held.
  renderer_->EndFlush();
  return CBaseInputPin::EndFlush();
}

// The event is manual-reset, so a wake that comes just before the wait is not lost.
CBaseRenderer::CBaseRenderer(const CLSID& clsid, const wchar_t* pinName)
    : CBaseFilter(clsid, &filterLock_), pin_(this, pinName), wake_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

CBaseRenderer::~CBaseRenderer() {
  if (wake_) CloseHandle(wake_);
}

HRESULT CBaseRenderer::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IAMFilterMiscFlags)) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), out);
  return CBaseFilter::NonDelegatingQueryInterface(riid, out);
}

void CBaseRenderer::Wake() {
  if (wake_) SetEvent(wake_);
}

STDMETHODIMP CBaseRenderer::Stop() {
  CAutoLock guard(FilterLock());
  const HRESULT hr = CBaseFilter::Stop();
  endOfStream_ = false;
  completed_ = false;
  cued_ = false;
  // Comes after the base call, so that a released Receive reads the new state.
  Wake();
  return hr;
}

STDMETHODIMP CBaseRenderer::Pause() {
  CAutoLock guard(FilterLock());
  if (!wake_) return E_OUTOFMEMORY;
  if (State() != State_Paused) {
    // A sample arriving from now on is shown once and then held.
    cued_ = false;
    ResetEvent(wake_);
  }
  return CBaseFilter::Pause();
}

STDMETHODIMP CBaseRenderer::Run(REFERENCE_TIME start) {
  CAutoLock guard(FilterLock());
  const HRESULT hr = CBaseFilter::Run(start);
  if (FAILED(hr)) return hr;
  Wake();
  // The exchange lets just one of Run and EndOfStream send EC_COMPLETE. EndOfStream sets its flag
  // before reading the state, and Run reads the flag after changing the state, so an end that
  // arrives in between is still reported.
  if (endOfStream_ && !completed_.exchange(true)) NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
  return hr;
}

HRESULT CBaseRenderer::Receive(IMediaSample* sample) {
  // The filter lock is never taken here: Stop holds it while the upstream thread is joined.
  for (;;) {
    if (pin_.IsFlushing()) return S_FALSE;
    switch (State()) {
      case State_Stopped:
        return VFW_E_WRONG_STATE;
      case State_Running:
        return RenderSample(sample);
      case State_Paused:
        if (!cued_.exchange(true)) {
          const HRESULT hr = RenderSample(sample);
          if (FAILED(hr)) return hr;
        }
        // Held until the state changes or a flush starts (wake_ is reset whenever a pause
        // begins); then the state is looked at again.
        WaitForSingleObject(wake_, INFINITE);
        break;
    }
  }
}

HRESULT CBaseRenderer::EndOfStream() {
  endOfStream_ = true;
  if (State() == State_Running && !completed_.exchange(true))
    NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
  return S_OK;
}

void CBaseRenderer::BeginFlush() {
  Wake();
}

void CBaseRenderer::EndFlush() {
  endOfStream_ = false;
  cued_ = false;
  if (State() == State_Paused && wake_) ResetEvent(wake_);
}

}  // namespace dshowbase
