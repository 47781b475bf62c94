#pragma once
// CCaptureGraphBuilder: the capture graph builder. Everything goes to the system's own builder
// (made from its DLL, since this class takes its class id), except SetOutputFileName, which
// adds the AVI mux and the file writer for a recording, connected and naming the file.
#include <windows.h>
#include <dshow.h>

#include "platform/dshowbase/Unknown.h"

namespace standins {

class CCaptureGraphBuilder final : public dshowbase::CUnknown, public ICaptureGraphBuilder2 {
 public:
  static dshowbase::CUnknown* Create(HRESULT* hr);
  ~CCaptureGraphBuilder() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;
  IUnknown* Identity() override { return static_cast<ICaptureGraphBuilder2*>(this); }

  STDMETHODIMP SetFiltergraph(IGraphBuilder* graph) override;
  STDMETHODIMP GetFiltergraph(IGraphBuilder** graph) override;
  STDMETHODIMP SetOutputFileName(const GUID* type, LPCOLESTR fileName, IBaseFilter** mux,
                                 IFileSinkFilter** sink) override;
  STDMETHODIMP FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                             void** out) override;
  STDMETHODIMP RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                            IBaseFilter* sink) override;
  STDMETHODIMP ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter, REFERENCE_TIME* start,
                             REFERENCE_TIME* stop, WORD startCookie, WORD stopCookie) override;
  STDMETHODIMP AllocCapFile(LPCOLESTR fileName, DWORDLONG size) override;
  STDMETHODIMP CopyCaptureFile(LPOLESTR oldName, LPOLESTR newName, int allowEscAbort,
                               IAMCopyCaptureFileProgress* callback) override;
  STDMETHODIMP FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                       BOOL unconnected, int index, IPin** pin) override;

 private:
  CCaptureGraphBuilder() = default;
  HRESULT CreateSystemBuilder();
  // The graph to add to: the one set, else a new one, which the builder then keeps.
  HRESULT Graph(IGraphBuilder** graph);

  HMODULE systemModule_ = nullptr;
  ICaptureGraphBuilder2* system_ = nullptr;  // held
};

}  // namespace standins
