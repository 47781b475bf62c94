/*
 * Wraps the system's own capture graph builder and forwards calls to it, but builds the file end
 * of a recording graph itself. Creation loads the system DLL and takes a builder straight from its
 * class factory; system_ then holds it for the object's life. SetOutputFileName works on the graph
 * that Graph() gets from that builder or registers with it, so later forwarded calls such as
 * RenderStream see the same filters. The forwarding methods use system_ untested, so an object
 * whose creation failed must not be called.
 */
#include "platform/standins/dshow/CaptureGraphBuilder.h"

#include <new>

namespace standins {

namespace {

// The system's capture graph builder lives in this DLL.
constexpr wchar_t kSystemBuilderModule[] = L"qcap.dll";

// The first pin of `filter` with this direction that is not connected yet.
HRESULT FreePin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** found) {
  *found = nullptr;
  IEnumPins* pins = nullptr;
  HRESULT hr = filter->EnumPins(&pins);
  if (FAILED(hr)) return hr;
  IPin* pin = nullptr;
  while (!*found && pins->Next(1, &pin, nullptr) == S_OK) {
    PIN_DIRECTION own{};
    IPin* peer = nullptr;
    // A free pin answers ConnectedTo with VFW_E_NOT_CONNECTED and leaves peer null. A connected
    // one hands back a referenced peer, which is released below.
    if (SUCCEEDED(pin->QueryDirection(&own)) && own == direction && pin->ConnectedTo(&peer) == VFW_E_NOT_CONNECTED) {
      *found = pin;
      // The reference from Next passes to the caller here, so this path skips the Release. The
      // loop then ends because *found is set.
      continue;
    }
    if (peer) peer->Release();
    pin->Release();
  }
  pins->Release();
  return *found ? S_OK : VFW_E_NOT_FOUND;
}

}  // namespace

dshowbase::CUnknown* CCaptureGraphBuilder::Create(HRESULT* hr) {
  auto* builder = new (std::nothrow) CCaptureGraphBuilder;
  if (!builder) {
    *hr = E_OUTOFMEMORY;
    return nullptr;
  }
  *hr = builder->CreateSystemBuilder();
  // The object is returned even when *hr holds a failure; the destructor tests both members, so a
  // half-made builder can be deleted.
  return builder;
}

HRESULT CCaptureGraphBuilder::CreateSystemBuilder() {
  systemModule_ = LoadLibraryW(kSystemBuilderModule);
  if (!systemModule_) return HRESULT_FROM_WIN32(GetLastError());
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  // Asking the DLL's own entry point goes round the registry, where this class id leads back to
  // this class. CoCreateInstance would create another wrapper instead of the system's builder.
  auto getClassObject = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(systemModule_, "DllGetClassObject")));
  if (!getClassObject) return HRESULT_FROM_WIN32(GetLastError());
  IClassFactory* factory = nullptr;
  HRESULT hr = getClassObject(CLSID_CaptureGraphBuilder2, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(nullptr, IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&system_));
  factory->Release();
  return hr;
}

CCaptureGraphBuilder::~CCaptureGraphBuilder() {
  // The system builder's code lives in the loaded module, so it must be released before the module
  // is freed.
  if (system_) system_->Release();
  if (systemModule_) FreeLibrary(systemModule_);
}

HRESULT CCaptureGraphBuilder::NonDelegatingQueryInterface(REFIID riid, void** out) {
  if (!out) return E_POINTER;
  if (IsEqualIID(riid, IID_ICaptureGraphBuilder2))
    return dshowbase::GetInterface(static_cast<ICaptureGraphBuilder2*>(this), out);
  return CUnknown::NonDelegatingQueryInterface(riid, out);
}

STDMETHODIMP CCaptureGraphBuilder::SetFiltergraph(IGraphBuilder* graph) { return system_->SetFiltergraph(graph); }

STDMETHODIMP CCaptureGraphBuilder::GetFiltergraph(IGraphBuilder** graph) { return system_->GetFiltergraph(graph); }

// On success the caller owns one reference to *graph and must release it; on failure *graph is
// null.
HRESULT CCaptureGraphBuilder::Graph(IGraphBuilder** graph) {
  *graph = nullptr;
  if (SUCCEEDED(system_->GetFiltergraph(graph)) && *graph) return S_OK;
  HRESULT hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(graph));
  // Registering the new graph makes the system builder hold it too, so the next call finds this
  // graph instead of creating another.
  if (SUCCEEDED(hr)) hr = system_->SetFiltergraph(*graph);
  if (FAILED(hr) && *graph) {
    (*graph)->Release();
    *graph = nullptr;
  }
  return hr;
}

STDMETHODIMP CCaptureGraphBuilder::SetOutputFileName(const GUID* type, LPCOLESTR fileName, IBaseFilter** mux,
                                                     IFileSinkFilter** sink) {
  if (!type || !fileName || !mux) return E_POINTER;
  *mux = nullptr;
  if (sink) *sink = nullptr;
  // Recordings here are AVI files.
  if (!IsEqualGUID(*type, MEDIASUBTYPE_Avi)) return E_NOTIMPL;
  IGraphBuilder* graph = nullptr;
  HRESULT hr = Graph(&graph);
  if (FAILED(hr)) return hr;

  IBaseFilter* muxFilter = nullptr;
  IBaseFilter* writer = nullptr;
  IFileSinkFilter* fileSink = nullptr;
  IPin* muxOut = nullptr;
  IPin* writerIn = nullptr;
  bool muxAdded = false, writerAdded = false;
  // From here a failed step leaves its code in hr and the later steps are skipped, so control
  // falls through to one cleanup. The two flags tell that cleanup what has entered the graph.
  hr = CoCreateInstance(CLSID_AviDest, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                        reinterpret_cast<void**>(&muxFilter));
  if (SUCCEEDED(hr)) hr = graph->AddFilter(muxFilter, L"AVI Mux");
  muxAdded = SUCCEEDED(hr);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(CLSID_FileWriter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                          reinterpret_cast<void**>(&writer));
  if (SUCCEEDED(hr)) hr = writer->QueryInterface(IID_IFileSinkFilter, reinterpret_cast<void**>(&fileSink));
  // The name is set before the writer joins the graph, so a refused name leaves just the mux to
  // remove.
  if (SUCCEEDED(hr)) hr = fileSink->SetFileName(fileName, nullptr);
  if (SUCCEEDED(hr)) hr = graph->AddFilter(writer, L"File Writer");
  // hr is still a success here only if AddFilter for the writer succeeded. If that call fails,
  // muxAdded stays true and writerAdded false, and the mux alone is removed.
  writerAdded = muxAdded && SUCCEEDED(hr);
  if (SUCCEEDED(hr)) hr = FreePin(muxFilter, PINDIR_OUTPUT, &muxOut);
  if (SUCCEEDED(hr)) hr = FreePin(writer, PINDIR_INPUT, &writerIn);
  if (SUCCEEDED(hr)) hr = graph->ConnectDirect(muxOut, writerIn, nullptr);

  if (SUCCEEDED(hr)) {
    *mux = muxFilter;
    // Clearing the local hands its reference to the caller, because the releases below skip null
    // pointers. The writer is not handed out as a filter; the graph keeps it alive.
    muxFilter = nullptr;
    if (sink) {
      *sink = fileSink;
      fileSink = nullptr;
    }
  } else {
    // Nothing of a failed call stays in the graph.
    if (writerAdded) graph->RemoveFilter(writer);
    // Removal comes before the releases below, while the local references still keep both filters
    // valid.
    if (muxAdded) graph->RemoveFilter(muxFilter);
  }
  if (muxOut) muxOut->Release();
  if (writerIn) writerIn->Release();
  if (fileSink) fileSink->Release();
  if (writer) writer->Release();
  if (muxFilter) muxFilter->Release();
  graph->Release();
  return hr;
}

STDMETHODIMP CCaptureGraphBuilder::FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter,
                                                 REFIID riid, void** out) {
  return system_->FindInterface(category, type, filter, riid, out);
}

// With the mux from SetOutputFileName as sink, this connects the source's stream to the mux's
// input in the shared graph.
STDMETHODIMP CCaptureGraphBuilder::RenderStream(const GUID* category, const GUID* type, IUnknown* source,
                                                IBaseFilter* intermediate, IBaseFilter* sink) {
  return system_->RenderStream(category, type, source, intermediate, sink);
}

STDMETHODIMP CCaptureGraphBuilder::ControlStream(const GUID* category, const GUID* type, IBaseFilter* filter,
                                                 REFERENCE_TIME* start, REFERENCE_TIME* stop, WORD startCookie,
                                                 WORD stopCookie) {
  return system_->ControlStream(category, type, filter, start, stop, startCookie, stopCookie);
}

STDMETHODIMP CCaptureGraphBuilder::AllocCapFile(LPCOLESTR fileName, DWORDLONG size) {
  return system_->AllocCapFile(fileName, size);
}

STDMETHODIMP CCaptureGraphBuilder::CopyCaptureFile(LPOLESTR oldName, LPOLESTR newName, int allowEscAbort,
                                                   IAMCopyCaptureFileProgress* callback) {
  return system_->CopyCaptureFile(oldName, newName, allowEscAbort, callback);
}

STDMETHODIMP CCaptureGraphBuilder::FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                                           const GUID* type, BOOL unconnected, int index, IPin** pin) {
  return system_->FindPin(source, direction, category, type, unconnected, index, pin);
}

}  // namespace standins
