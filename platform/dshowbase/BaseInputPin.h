#pragma once
// CBaseInputPin: an input pin that receives connections from output pins and samples through
// IMemInputPin, with the allocator its peer chose (or one it offers), and the stream's flush
// state. The derived pin checks types and takes samples.
#include <windows.h>
#include <dshow.h>

#include <atomic>

#include "platform/dshowbase/BasePin.h"

namespace dshowbase {

class CBaseInputPin : public CBasePin, public IMemInputPin {
 public:
  CBaseInputPin(CBaseFilter* filter, const wchar_t* name);
  ~CBaseInputPin() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  // IPin
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  // IMemInputPin
  STDMETHODIMP GetAllocator(IMemAllocator** allocator) override;
  STDMETHODIMP NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP ReceiveMultiple(IMediaSample** samples, long count, long* processed) override;
  STDMETHODIMP ReceiveCanBlock() override;

  // An input pin proposes no types of its own unless the derived pin does.
  HRESULT GetMediaType(int position, CMediaType* type) override { return VFW_S_NO_MORE_ITEMS; }
  void BreakConnect() override;

  bool IsFlushing() const { return flushing_; }

 protected:
  // S_OK when a sample may be taken now: connected, not flushing and the filter not stopped.
  HRESULT CheckStreaming();

 private:
  IMemAllocator* allocator_ = nullptr;  // filter lock; held
  std::atomic<bool> flushing_{false};
};

}  // namespace dshowbase
