/*
 * Settles the transport and the allocator when a pin connects, then uses them to obtain buffers
 * and pass samples to the peer. Active commits the allocator before buffers can be had, Inactive
 * decommits it, and BreakConnect gives up both references.
 */
#include "platform/dshowbase/BaseOutputPin.h"

namespace dshowbase {

CBaseOutputPin::~CBaseOutputPin() { BreakConnect(); }

HRESULT CBaseOutputPin::CompleteConnect(IPin* receivePin) {
  IMemInputPin* input = nullptr;
  HRESULT hr = receivePin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&input));
  if (FAILED(hr)) return VFW_E_NO_TRANSPORT;
  IMemAllocator* allocator = nullptr;
  hr = DecideAllocator(input, &allocator);
  if (FAILED(hr)) {
    input->Release();
    return hr;
  }
  // The members are assigned only once everything has succeeded, taking over the references
  // already held. Old values are not released, so both must be null on entry.
  input_ = input;
  allocator_ = allocator;
  return S_OK;
}

HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* input, IMemAllocator** allocator) {
  ALLOCATOR_PROPERTIES request{};
  input->GetAllocatorRequirements(&request);  // optional; zeros when the peer has none
  // An alignment of 1 places no constraint on the buffers. A CBaseInputPin peer answers E_NOTIMPL
  // and leaves the zeros, so its request arrives here and becomes 1.
  if (request.cbAlign == 0) request.cbAlign = 1;
  // The peer's allocator first, then one of our own.
  IMemAllocator* candidate = nullptr;
  if (SUCCEEDED(input->GetAllocator(&candidate))) {
    // Sizing comes before NotifyAllocator, so the peer is told only of an allocator that accepted
    // the buffer sizes. On success the reference from GetAllocator passes to the caller.
    if (SUCCEEDED(DecideBufferSize(candidate, &request)) && SUCCEEDED(input->NotifyAllocator(candidate, FALSE))) {
      *allocator = candidate;
      return S_OK;
    }
    candidate->Release();
  }
  HRESULT hr = CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                                reinterpret_cast<void**>(&candidate));
  if (FAILED(hr)) return hr;
  // The same request is used again, including any changes DecideBufferSize made to it during the
  // first attempt.
  hr = DecideBufferSize(candidate, &request);
  if (SUCCEEDED(hr)) hr = input->NotifyAllocator(candidate, FALSE);
  if (FAILED(hr)) {
    candidate->Release();
    return hr;
  }
  *allocator = candidate;
  return S_OK;
}

void CBaseOutputPin::BreakConnect() {
  if (allocator_) {
    // The peer may hold its own reference, so releasing ours need not end the allocator;
    // decommitting it explicitly stops it handing out buffers.
    allocator_->Decommit();
    allocator_->Release();
    allocator_ = nullptr;
  }
  if (input_) {
    input_->Release();
    input_ = nullptr;
  }
}

HRESULT CBaseOutputPin::Active() {
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  // Decommitting also wakes a thread blocked in GetDeliveryBuffer, which then gets an error and
  // can leave its loop.
  return allocator_->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  if (!allocator_) return VFW_E_NO_ALLOCATOR;
  return allocator_->GetBuffer(sample, nullptr, nullptr, 0);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
  if (!input_) return VFW_E_NOT_CONNECTED;
  // The peer's answer is returned unchanged; S_FALSE, as during a flush, means to stop sending.
  // The caller still owns its reference to the sample.
  return input_->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
  if (!connected_) return VFW_E_NOT_CONNECTED;
  // End of stream belongs to IPin, so it goes through connected_ rather than the sample transport.
  return connected_->EndOfStream();
}

}  // namespace dshowbase
