#pragma once
// CAviMux: the "AVI Mux" of a recording graph, video only. Its input takes one video stream
// (uncompressed or from a compressor); its output leads to a file writer, whose file name it
// asks for when the recording starts and writes as an AVI file frame by frame.
#include <windows.h>
#include <dshow.h>

#include "platform/aviwriter/AviWriter.h"
#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/BaseInputPin.h"

namespace standins {

class CAviMux;

class CMuxInputPin final : public dshowbase::CBaseInputPin {
 public:
  explicit CMuxInputPin(CAviMux* mux);
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP Receive(IMediaSample* sample) override;
  STDMETHODIMP EndOfStream() override;

 private:
  CAviMux* const mux_;
};

// Offers a stream of AVI bytes; the peer must name a file (IFileSinkFilter).
class CMuxOutputPin final : public dshowbase::CBasePin {
 public:
  explicit CMuxOutputPin(CAviMux* mux);
  HRESULT GetMediaType(int position, dshowbase::CMediaType* type) override;
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  HRESULT CompleteConnect(IPin* receivePin) override;
  // The file the peer names; E_FAIL without one.
  HRESULT TargetFile(std::wstring* path);
};

class CAviMux final : public dshowbase::CBaseFilter {
 public:
  static dshowbase::CUnknown* Create(HRESULT* hr);
  ~CAviMux() override;

  STDMETHODIMP Stop() override;
  STDMETHODIMP Pause() override;

  int GetPinCount() override { return 2; }
  dshowbase::CBasePin* GetPin(int n) override;

 private:
  friend class CMuxInputPin;
  CAviMux();

  // Creates the file with the input's format; the recording's start.
  HRESULT OpenFile();
  HRESULT WriteSample(IMediaSample* sample);

  dshowbase::CCritSec filterLock_;
  CMuxInputPin input_;
  CMuxOutputPin output_;
  dshowbase::CCritSec writerLock_;
  aviwriter::AviWriter writer_;  // writerLock_
  bool compressed_ = false;      // writerLock_
};

}  // namespace standins
