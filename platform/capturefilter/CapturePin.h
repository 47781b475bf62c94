#pragma once
// CCapturePin: the filter's one output pin, category capture. Offers the formats the driver's
// data intersection gives for its ranges, takes a format through IAMStreamConfig only when it
// is one of them, and streams the camera's frames from the device host, time-stamped on the
// graph clock.
#include <windows.h>
#include <dshow.h>
#include <ocidl.h>

#include "platform/dshowbase/LiveSourceStream.h"
#include "platform/dshowbase/MediaType.h"

namespace capturefilter {

class CCaptureFilter;

class CCapturePin final : public dshowbase::CLiveSourceStream,
                          public IAMStreamConfig,
                          public IKsPropertySet,
                          public ISpecifyPropertyPages {
 public:
  explicit CCapturePin(CCaptureFilter* filter);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  // IAMStreamConfig
  STDMETHODIMP SetFormat(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP GetFormat(AM_MEDIA_TYPE** type) override;
  STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override;
  STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) override;
  // IKsPropertySet: the pin category
  STDMETHODIMP Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceSize, LPVOID data, DWORD dataSize) override;
  STDMETHODIMP Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceSize, LPVOID data, DWORD dataSize,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID set, DWORD id, DWORD* support) override;
  // ISpecifyPropertyPages: the format page
  STDMETHODIMP GetPages(CAUUID* pages) override;

  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Active() override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Pause() override;
  HRESULT Inactive() override;
  HRESULT FillBuffer(IMediaSample* sample) override;
  void OnStreamEnd(HRESULT why) override;

  // The offered type that `type` names, completed (image size, frame interval); false when
  // the type is none of the offered ones.
  bool CompleteOfferedType(const AM_MEDIA_TYPE& type, dshowbase::CMediaType& completed) const;

 private:
  CCaptureFilter* const owner_;
  dshowbase::CMediaType chosen_;  // filter lock: the format SetFormat chose, empty when none
  // The streaming thread's own; set before it starts.
  REFERENCE_TIME frameInterval_ = 0;
  bool discontinuity_ = true;
  bool fillFailed_ = false;
  bool stamped_ = false;  // a sample of this run has a start time: lastStart_
  REFERENCE_TIME lastStart_ = 0;
};

}  // namespace capturefilter
