#pragma once
// CBaseRenderer: a filter with one input pin that consumes the stream: it shows the first
// sample after a pause and holds the stream there until the graph runs or stops (a paused
// picture stays still), takes every sample at once while running (live video, no scheduling),
// and reports the end of the stream to the graph as EC_COMPLETE once it runs.
#include <windows.h>
#include <dshow.h>

#include <atomic>

#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/BaseInputPin.h"

namespace dshowbase {

class CBaseRenderer;

class CRendererInputPin final : public CBaseInputPin {
 public:
  CRendererInputPin(CBaseRenderer* renderer, const wchar_t* name);

  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT SetMediaType(const CMediaType& type) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  void BreakConnect() override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;
  STDMETHODIMP BeginFlush() override;
  STDMETHODIMP EndFlush() override;

 private:
  CBaseRenderer* const renderer_;
};

class CBaseRenderer : public CBaseFilter, public IAMFilterMiscFlags {
 public:
  CBaseRenderer(const CLSID& clsid, const wchar_t* pinName);
  ~CBaseRenderer() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;
  STDMETHODIMP Run(REFERENCE_TIME start) override;
  // IAMFilterMiscFlags: the graph counts renderers for EC_COMPLETE.
  STDMETHODIMP_(ULONG) GetMiscFlags() override { return AM_FILTER_MISC_FLAGS_IS_RENDERER; }

  int GetPinCount() override { return 1; }
  CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  CRendererInputPin& InputPin() { return pin_; }

  // The derived renderer's part. Types are checked and set under the filter lock;
  // RenderSample runs on the streaming thread.
  virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) = 0;
  virtual HRESULT SetMediaType(const CMediaType& type) { return S_OK; }
  virtual void BreakConnect() {}
  virtual HRESULT RenderSample(IMediaSample* sample) = 0;

 private:
  friend class CRendererInputPin;
  HRESULT Receive(IMediaSample* sample);
  HRESULT EndOfStream();
  void BeginFlush();
  void EndFlush();
  void Wake();

  CCritSec filterLock_;
  CRendererInputPin pin_;
  // Set whenever the state changes or a flush starts, so that a held sample is let go.
  HANDLE wake_ = nullptr;
  std::atomic<bool> cued_{false};         // a sample was shown since the last pause began
  std::atomic<bool> endOfStream_{false};  // the stream ended; reported when running
  std::atomic<bool> completed_{false};    // EC_COMPLETE sent since the last stop
};

}  // namespace dshowbase
