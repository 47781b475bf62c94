// The tests' capture graph builder: the system's, with a test multiplexer for output files.
#include "video/dshow/tests/support/TestCaptureBuilder.h"

#include <uuids.h>

#include <atomic>

namespace testfilters {

namespace {

// {2B6F4E1D-7C1A-4E55-9D43-6A2B1C0F8E11}
constexpr CLSID CLSID_TestMux = {0x2b6f4e1d, 0x7c1a, 0x4e55, {0x9d, 0x43, 0x6a, 0x2b, 0x1c, 0x0f, 0x8e, 0x11}};

// Wraps one system builder and forwards calls to it, except SetOutputFileName, which is answered
// here with a TestFilter and a note in the log. The graph is held both by the system's builder and
// in graph_, because SetOutputFileName adds its filter to the graph directly.
class Builder final : public ICaptureGraphBuilder2 {
 public:
  // Takes over the caller's reference to system without adding one; the last Release gives it
  // back. The log is borrowed, so it has to outlive any call to SetOutputFileName.
  Builder(ICaptureGraphBuilder2* system, TestCaptureBuilderLog* log) : system_(system), log_(log) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ICaptureGraphBuilder2) {
      AddRef();
      *ppv = static_cast<ICaptureGraphBuilder2*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is copied first because no member may be read once delete this has run.
    const ULONG left = --references_;
    if (left == 0) {
      system_->Release();
      if (graph_ != nullptr) graph_->Release();
      delete this;
    }
    return left;
  }

  HRESULT STDMETHODCALLTYPE SetFiltergraph(IGraphBuilder* graph) override {
    const HRESULT hr = system_->SetFiltergraph(graph);
    // graph_ changes only when the system's builder took the graph, so a refused call leaves the
    // earlier one in place for SetOutputFileName.
    if (SUCCEEDED(hr)) {
      if (graph_ != nullptr) graph_->Release();
      graph_ = graph;
      graph_->AddRef();
    }
    return hr;
  }
  HRESULT STDMETHODCALLTYPE GetFiltergraph(IGraphBuilder** graph) override { return system_->GetFiltergraph(graph); }
  HRESULT STDMETHODCALLTYPE SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** mux,
                                              IFileSinkFilter** sink) override {
    if (type == nullptr || file == nullptr || mux == nullptr) return E_POINTER;
    // Until a SetFiltergraph call has succeeded there is no graph to put the multiplexer in.
    if (graph_ == nullptr) return E_UNEXPECTED;
    TestFilter* filter = new TestFilter(CLSID_TestMux);
    filter->AddPin(L"Input 01", PINDIR_INPUT);
    const HRESULT hr = graph_->AddFilter(filter, L"Test Mux");
    // A refused filter has no other holder, so giving back the creation reference here destroys
    // it, and the log stays as it was.
    if (FAILED(hr)) {
      filter->Release();
      return hr;
    }
    // Type and name are pushed together and only after the graph took the filter, so entry i of
    // fileTypes belongs to entry i of fileNames.
    log_->fileTypes.push_back(*type);
    log_->fileNames.emplace_back(file);
    // The log holds one multiplexer at a time. A second call gives up the log's hold on the first,
    // which lives on while the graph or a caller still refers to it.
    if (log_->mux != nullptr) log_->mux->Release();
    log_->mux = filter;  // keeps the creation reference
    // This second reference belongs to the caller, who must release what *mux receives.
    filter->AddRef();
    *mux = filter;
    // No file writer exists here, so a caller that asks for the sink gets null together with S_OK
    // and has to test the pointer.
    if (sink != nullptr) *sink = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID riid,
                                          void** ppint) override {
    return system_->FindInterface(category, type, filter, riid, ppint);
  }
  HRESULT STDMETHODCALLTYPE RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                         IBaseFilter* intermediate, IBaseFilter* sink) override {
    return system_->RenderStream(category, type, source, intermediate, sink);
  }
  HRESULT STDMETHODCALLTYPE ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                          REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                          WORD stopCookie) override {
    return system_->ControlStream(category, type, filter, start, stop, startCookie, stopCookie);
  }
  HRESULT STDMETHODCALLTYPE AllocCapFile(LPCOLESTR file, DWORDLONG size) override {
    return system_->AllocCapFile(file, size);
  }
  HRESULT STDMETHODCALLTYPE CopyCaptureFile(LPOLESTR oldFile, LPOLESTR newFile, int allowEscAbort,
                                            IAMCopyCaptureFileProgress* callback) override {
    return system_->CopyCaptureFile(oldFile, newFile, allowEscAbort, callback);
  }
  HRESULT STDMETHODCALLTYPE FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category, const GUID* type,
                                    WINBOOL unconnected, int index, IPin** pin) override {
    return system_->FindPin(source, direction, category, type, unconnected, index, pin);
  }

 private:
  std::atomic<ULONG> references_{1};
  ICaptureGraphBuilder2* system_;
  IGraphBuilder* graph_ = nullptr;
  TestCaptureBuilderLog* log_;
};

class Factory final : public IClassFactory {
 public:
  // Neither pointer is counted or owned: TestCaptureBuilderOverride keeps both, and releases its
  // hold on the factory before the one on system.
  Factory(IClassFactory* system, TestCaptureBuilderLog* log) : system_(system), log_(log) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      AddRef();
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    *ppv = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    ICaptureGraphBuilder2* system = nullptr;
    // Asks for a fixed interface rather than riid, since Builder needs the whole of
    // ICaptureGraphBuilder2 to forward to; riid is put to the Builder afterwards.
    const HRESULT hr = system_->CreateInstance(nullptr, IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&system));
    if (FAILED(hr)) return hr;
    Builder* builder = new Builder(system, log_);
    // The Builder starts with one reference and a successful query adds the caller's, so the
    // Release below leaves exactly that one. If riid is refused, the same Release destroys the
    // Builder and with it the system's builder.
    const HRESULT hrQuery = builder->QueryInterface(riid, ppv);
    builder->Release();
    return hrQuery;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  std::atomic<ULONG> references_{1};
  IClassFactory* system_;
  TestCaptureBuilderLog* log_;
};

}  // namespace

TestCaptureBuilderOverride::TestCaptureBuilderOverride() {
  // The system's factory must be fetched before the test's is registered under the same CLSID, or
  // this lookup could find the test's own factory and the builders would wrap themselves.
  if (FAILED(::CoGetClassObject(CLSID_CaptureGraphBuilder2, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&system_)))) {
    system_ = nullptr;
    return;
  }
  factory_ = new Factory(system_, &log_);
  // With REGCLS_MULTIPLEUSE one registration serves any number of creations. A failure leaves
  // cookie_ at 0, which is what Registered() reports.
  if (FAILED(::CoRegisterClassObject(CLSID_CaptureGraphBuilder2, factory_, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                     &cookie_))) {
    cookie_ = 0;
  }
}

TestCaptureBuilderOverride::~TestCaptureBuilderOverride() {
  // Revoking comes first so that COM hands out no more builders while the factory, the system's
  // factory and the log are being given up.
  if (cookie_ != 0) ::CoRevokeClassObject(cookie_);
  if (factory_ != nullptr) factory_->Release();
  if (system_ != nullptr) system_->Release();
  if (log_.mux != nullptr) log_.mux->Release();
}

}  // namespace testfilters
