/*
 * Accepts a connection from an output pin, holds the allocator shared with it, and decides whether
 * a sample may be taken at the moment. Connection and allocator changes run under the filter lock.
 * The streaming calls go through CheckStreaming, which does without that lock and reads the flush
 * flag and filter state as atomics.
 */
#include "platform/dshowbase/BaseInputPin.h"

#include "platform/dshowbase/BaseFilter.h"

namespace dshowbase {

CBaseInputPin::CBaseInputPin(CBaseFilter* filter, const wchar_t* name) : CBasePin(filter, name, PINDIR_INPUT) {}

CBaseInputPin::~CBaseInputPin() {
  if (allocator_) allocator_->Release();
}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_IMemInputPin)) return GetInterface(static_cast<IMemInputPin*>(this), out);
  return CBasePin::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CBaseInputPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
  if (!connector || !type) return E_POINTER;
  CAutoLock guard(filter_->FilterLock());
  if (connected_) return VFW_E_ALREADY_CONNECTED;
  if (filter_->State() != State_Stopped) return VFW_E_NOT_STOPPED;
  // Starts as the direction that gets refused, so a peer that reports success without writing a
  // value is still turned down.
  PIN_DIRECTION direction = PINDIR_INPUT;
  if (FAILED(connector->QueryDirection(&direction)) || direction != PINDIR_OUTPUT) return VFW_E_INVALID_DIRECTION;
  // Only S_OK accepts the type; S_FALSE is a success code but counts as a refusal here.
  if (CheckMediaType(type) != S_OK) return VFW_E_TYPE_NOT_ACCEPTED;
  // The peer is recorded before SetMediaType and CompleteConnect so that both can see it, which is
  // why a failure in either has to undo it below.
  connected_ = connector;
  connected_->AddRef();
  HRESULT hr = SetMediaType(CMediaType(*type));
  if (SUCCEEDED(hr)) hr = CompleteConnect(connector);
  if (FAILED(hr)) {
    // Runs even when SetMediaType failed and CompleteConnect was never reached, so an override of
    // BreakConnect must cope with a connection that was only partly set up.
    BreakConnect();
    connected_->Release();
    connected_ = nullptr;
    type_.Clear();
  }
  return hr;
}

void CBaseInputPin::BreakConnect() {
  if (allocator_) {
    allocator_->Release();
    allocator_ = nullptr;
  }
}

// Any refusal, whether from flushing, a stopped filter or a missing connection, is reported as
// S_FALSE rather than as an error.
STDMETHODIMP CBaseInputPin::EndOfStream() { return CheckStreaming() == S_OK ? S_OK : S_FALSE; }

STDMETHODIMP CBaseInputPin::BeginFlush() {
  // Set without the filter lock, so a flush can begin while another thread holds it; from then on
  // CheckStreaming answers S_FALSE.
  flushing_ = true;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::EndFlush() {
  flushing_ = false;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  *allocator = nullptr;
  CAutoLock guard(filter_->FilterLock());
  // The allocator is created on first request and kept, so later calls offer the same one until it
  // is replaced or the connection breaks.
  if (!allocator_) {
    const HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                        reinterpret_cast<void**>(&allocator_));
    if (FAILED(hr)) return hr;
  }
  *allocator = allocator_;
  allocator_->AddRef();
  return S_OK;
}

STDMETHODIMP CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL) {
  if (!allocator) return E_POINTER;
  CAutoLock guard(filter_->FilterLock());
  // The peer often hands back the very allocator this pin offered, so the new reference is taken
  // before the old one is dropped.
  allocator->AddRef();
  if (allocator_) allocator_->Release();
  allocator_ = allocator;
  return S_OK;
}

STDMETHODIMP CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

STDMETHODIMP CBaseInputPin::Receive(IMediaSample* sample) {
  if (!sample) return E_POINTER;
  return CheckStreaming();
}

STDMETHODIMP CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long count, long* processed) {
  if (!samples || !processed) return E_POINTER;
  *processed = 0;
  HRESULT hr = S_OK;
  while (*processed < count) {
    // Each sample passes through the virtual Receive, so a derived pin's override sees them all.
    // With three samples and S_FALSE on the second, processed ends at 1 and S_FALSE is returned.
    hr = Receive(samples[*processed]);
    if (hr != S_OK) break;
    ++*processed;
  }
  return hr;
}

// S_OK tells the peer that Receive may block.
STDMETHODIMP CBaseInputPin::ReceiveCanBlock() { return S_OK; }

HRESULT CBaseInputPin::CheckStreaming() {
  if (!IsConnected()) return VFW_E_NOT_CONNECTED;
  // Tested before the filter state, so a connected pin that is flushing in a stopped filter gives
  // S_FALSE, not VFW_E_WRONG_STATE.
  if (flushing_) return S_FALSE;
  if (filter_->State() == State_Stopped) return VFW_E_WRONG_STATE;
  return S_OK;
}

}  // namespace dshowbase
