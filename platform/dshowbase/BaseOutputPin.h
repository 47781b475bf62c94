#pragma once
// CBaseOutputPin: an output pin that delivers samples through its peer's IMemInputPin, with
// the allocator agreed at connection (the peer's, else a memory allocator of our own)
// committed while the filter is active.
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/BasePin.h"

namespace dshowbase {

class CBaseOutputPin : public CBasePin {
 public:
  CBaseOutputPin(CBaseFilter* filter, const wchar_t* name) : CBasePin(filter, name) {}
  ~CBaseOutputPin() override;

  // Sizes and counts the buffers on the agreed allocator.
  virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;

  HRESULT CompleteConnect(IPin* receivePin) override;
  void BreakConnect() override;
  HRESULT Active() override;
  HRESULT Inactive() override;

  // Waits for a free buffer of the allocator (VFW_E_NOT_COMMITTED once it is decommitted).
  HRESULT GetDeliveryBuffer(IMediaSample** sample);
  HRESULT Deliver(IMediaSample* sample);
  HRESULT DeliverEndOfStream();

 private:
  HRESULT DecideAllocator(IMemInputPin* input, IMemAllocator** allocator);

  // Set at connection and cleared at disconnection, both under the filter lock with the
  // filter stopped; the streaming thread reads them only while the filter is active.
  IMemInputPin* input_ = nullptr;       // held
  IMemAllocator* allocator_ = nullptr;  // held
};

}  // namespace dshowbase
