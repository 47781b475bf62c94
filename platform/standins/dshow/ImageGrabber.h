#pragma once
// CImageGrabber: the "Image Grabber" filter. Uncompressed RGB frames pass from its input pin
// to its output pin unchanged; the newest one is kept, with its format, for the private
// interface's stills.
#include <windows.h>
#include <dshow.h>

#include <vector>

#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/BaseInputPin.h"
#include "platform/dshowbase/BaseOutputPin.h"
#include "video/dshow/ImageGrabber.h"

namespace standins {

class CImageGrabber;

class CGrabberInputPin final : public dshowbase::CBaseInputPin {
 public:
  explicit CGrabberInputPin(CImageGrabber* grabber);
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const dshowbase::CMediaType& type) override;
  void BreakConnect() override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;
  STDMETHODIMP NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

 private:
  CImageGrabber* const grabber_;
};

class CGrabberOutputPin final : public dshowbase::CBaseOutputPin {
 public:
  explicit CGrabberOutputPin(CImageGrabber* grabber);
  // The one type offered is the input's.
  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

 private:
  CImageGrabber* const grabber_;
};

class CImageGrabber final : public dshowbase::CBaseFilter, public IImageGrabber {
 public:
  static dshowbase::CUnknown* Create(HRESULT* hr);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  int GetPinCount() override { return 2; }
  dshowbase::CBasePin* GetPin(int n) override;

  // IImageGrabber
  STDMETHODIMP Reserved() override;
  STDMETHODIMP GetBufferSize(long* pcbBuffer) override;
  STDMETHODIMP GetFormat(BITMAPINFOHEADER* pHeader) override;
  STDMETHODIMP Get16BitLayout(int* pnLayout) override;
  STDMETHODIMP SetMode(int nMode) override;
  STDMETHODIMP CopyBuffer(BYTE* pBuffer, int nFlags) override;

 private:
  friend class CGrabberInputPin;
  friend class CGrabberOutputPin;
  CImageGrabber();

  // Keeps the sample as the current frame and passes a copy downstream.
  HRESULT Receive(IMediaSample* sample);

  dshowbase::CCritSec filterLock_;
  CGrabberInputPin input_;
  CGrabberOutputPin output_;

  dshowbase::CCritSec frameLock_;
  BITMAPINFOHEADER format_{};  // frameLock_; biSize 0 while the input is not connected
  bool is565_ = false;         // frameLock_
  int mode_ = 0;               // frameLock_
  std::vector<BYTE> frame_;    // frameLock_; empty until a frame came
};

}  // namespace standins
