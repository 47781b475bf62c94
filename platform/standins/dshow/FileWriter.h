#pragma once
// CFileWriter: the "File Writer" at the end of a recording graph. It names the file
// (IFileSinkFilter) for the AVI mux upstream, which writes the file through the AVI writer,
// and reports the end of the recorded stream to the graph as a renderer does.
#include <windows.h>
#include <dshow.h>

#include <string>

#include "platform/dshowbase/BaseRenderer.h"

namespace standins {

class CFileWriter final : public dshowbase::CBaseRenderer, public IFileSinkFilter {
 public:
  static dshowbase::CUnknown* Create(HRESULT* hr);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

  // A stream of AVI bytes is all it takes.
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override;
  // The mux writes the file itself; a sample carrying bytes has no place here.
  HRESULT RenderSample(IMediaSample* sample) override;

  // IFileSinkFilter
  STDMETHODIMP SetFileName(LPCOLESTR fileName, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) override;

 private:
  CFileWriter();

  std::wstring fileName_;     // filter lock
  dshowbase::CMediaType type_;  // filter lock
};

}  // namespace standins
