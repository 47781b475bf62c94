// The preview graph: capture filter, preview through the capture graph builder with a sample
// grabber in its path, and the video window of that path.
#include "stillcapture/twainui/PreviewGraph.h"

#include <qedit.h>

#include <strsafe.h>

#include <chrono>
#include <condition_variable>
#include <cstring>

// The system's sample grabber (its class id is in the DirectShow library but not its headers).
EXTERN_C const CLSID CLSID_SampleGrabber;

namespace twinora {

// Keeps a copy of the last sample that passed the grabber, when it is a whole RGB24 frame of
// the connected size (rows of the sample padded to four bytes, as a DIB's).
class CFrameKeeper final : public ISampleGrabberCB {
public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (ppv == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISampleGrabberCB)) {
      *ppv = static_cast<ISampleGrabberCB*>(this);
      // The pointer handed out carries its own reference, which the caller releases.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&m_nRefs)); }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is kept in a local because the object may be gone by the return.
    const LONG n = InterlockedDecrement(&m_nRefs);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  // Called by the grabber for each sample while the graph streams. Samples that cannot be used are
  // dropped with S_OK, so the preview carries on and the previous frame stays.
  STDMETHODIMP SampleCB(double, IMediaSample* pSample) override {
    if (pSample == nullptr) return S_OK;
    BYTE* pData = nullptr;
    if (FAILED(pSample->GetPointer(&pData)) || pData == nullptr) return S_OK;
    const long nLength = pSample->GetActualDataLength();
    // Held through the copy, so that neither a new size from SetSize nor a reader in Last can meet
    // a half-written frame.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nWidth <= 0 || m_nHeight <= 0 || nLength <= 0) return S_OK;
    const std::uint64_t row = static_cast<std::uint64_t>(m_nWidth) * 3;
    // Rounds the row up to a multiple of four: a width of 322 gives a row of 966 bytes and a
    // stride of 968, so 240 rows need at least 232320 bytes. The copy below drops the two padding
    // bytes of each row.
    const std::uint64_t stride = (row + 3) & ~3ull;
    if (static_cast<std::uint64_t>(nLength) < stride * static_cast<std::uint64_t>(m_nHeight)) return S_OK;
    m_frame.width = m_nWidth;
    m_frame.height = m_nHeight;
    m_frame.pixels.resize(static_cast<std::size_t>(row * static_cast<std::uint64_t>(m_nHeight)));
    for (int y = 0; y < m_nHeight; ++y)
      std::memcpy(m_frame.pixels.data() + row * static_cast<std::uint64_t>(y), pData + stride * static_cast<std::uint64_t>(y),
                  static_cast<std::size_t>(row));
    m_bHave = true;
    m_arrived.notify_all();
    return S_OK;
  }
  // Not used: BuildPreview registers the callback with method 0, which selects SampleCB.
  STDMETHODIMP BufferCB(double, BYTE*, long) override { return E_NOTIMPL; }

  // A size of 0 x 0, as BuildPreview passes when the format cannot be read, makes SampleCB drop
  // every sample.
  void SetSize(int nWidth, int nHeight) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_bHave = false;
  }
  // Only the flag is cleared. The size stays, so the next whole sample is accepted without another
  // SetSize.
  void Forget() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHave = false;
  }
  // The last frame; when none has passed yet, the first one, waited for at most nWaitMs.
  std::optional<PreviewFrame> Last(DWORD nWaitMs) const {
    // The predicate is tested before waiting, so a kept frame returns at once and a wait of 0 is a
    // plain check. The frame is copied out while the lock is held.
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(nWaitMs), [this] { return m_bHave; })) return std::nullopt;
    return m_frame;
  }

private:
  // Starts at one for the creator, CPreviewGraph, which gives that reference up in its destructor.
  LONG m_nRefs = 1;
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_arrived;
  // Guarded by m_mutex: the connected size, the last frame and whether it is one of them.
  int m_nWidth = 0;
  int m_nHeight = 0;
  PreviewFrame m_frame;
  bool m_bHave = false;
};

namespace {

// The moniker of the video input device at enumeration index nDevice, or null.
HRESULT DeviceMoniker(int nDevice, IMoniker** ppMoniker) {
  *ppMoniker = nullptr;
  ComPtr<ICreateDevEnum> devices;
  HRESULT hr = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.Out());
  if (FAILED(hr)) return hr;
  ComPtr<IEnumMoniker> monikers;
  hr = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0);
  // An empty category answers S_FALSE, a success code with no enumerator, so testing FAILED alone
  // would let a null pointer through. It is reported as VFW_E_NOT_FOUND.
  if (hr != S_OK) return FAILED(hr) ? hr : VFW_E_NOT_FOUND;
  for (int index = 0;; ++index) {
    IMoniker* pMoniker = nullptr;
    if (monikers->Next(1, &pMoniker, nullptr) != S_OK) return VFW_E_NOT_FOUND;
    // The reference from Next passes to the caller here; monikers passed over on the way are
    // released below.
    if (index == nDevice) {
      *ppMoniker = pMoniker;
      return S_OK;
    }
    pMoniker->Release();
  }
}

// The device's "FriendlyName", cut to 79 characters as the device table reads it.
std::wstring MonikerName(IMoniker* pMoniker) {
  ComPtr<IPropertyBag> bag;
  std::wstring name;
  // A device whose properties cannot be opened or read gets an empty name, not an error.
  if (FAILED(pMoniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.Out()))) return name;
  VARIANT value;
  VariantInit(&value);
  if (SUCCEEDED(bag->Read(L"FriendlyName", &value, nullptr)) && value.vt == VT_BSTR && value.bstrVal != nullptr)
    name.assign(value.bstrVal, SysStringLen(value.bstrVal));
  VariantClear(&value);
  // A BSTR may hold embedded nulls; the name ends at the first one.
  const std::size_t nul = name.find(L'\0');
  if (nul != std::wstring::npos) name.resize(nul);
  if (name.size() > 79) name.resize(79);
  return name;
}

// The format must hold one %x-style place for the code. Text beyond 159 characters is cut.
std::wstring WithCode(const wchar_t* format, HRESULT hr) {
  wchar_t text[160];
  StringCchPrintfW(text, 160, format, static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

// An empty category gives nullopt as well, since CreateClassEnumerator then returns S_FALSE.
std::optional<std::vector<std::wstring>> VideoInputNames() {
  ComPtr<ICreateDevEnum> devices;
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              devices.Out())))
    return std::nullopt;
  ComPtr<IEnumMoniker> monikers;
  if (devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, &monikers, 0) != S_OK) return std::nullopt;
  std::vector<std::wstring> names;
  IMoniker* pMoniker = nullptr;
  while (monikers->Next(1, &pMoniker, nullptr) == S_OK) {
    // An unreadable name is still added, as an empty string, so positions in the list keep
    // matching the index that BuildCapture takes.
    names.push_back(MonikerName(pMoniker));
    pMoniker->Release();
  }
  return names;
}

CPreviewGraph::CPreviewGraph()
    : m_pKeeper(new CFrameKeeper), m_nDevice(-1), m_bPreviewBuilt(false), m_bRunning(false),
      m_bFromCapturePin(false) {}

// The graph is released first: that stops it and clears the grabber's callback while the keeper
// still exists. Only then is the keeper's own reference dropped.
CPreviewGraph::~CPreviewGraph() {
  Release();
  m_pKeeper->Release();
}

// Always returns false, so callers can fail in one statement. With S_OK the text is stored as it
// stands; with another code it serves as the format for WithCode.
bool CPreviewGraph::Fail(const std::wstring& text, HRESULT hr) {
  m_strError = hr == S_OK ? text : WithCode(text.c_str(), hr);
  return false;
}

// Starts from an empty state, then goes from builder to capture filter, graph and stream
// configuration. Each failure after the builder calls Release, which leaves the error text alone,
// so no half-built graph remains.
bool CPreviewGraph::BuildCapture(int nDevice) {
  Release();
  m_strError.clear();
  if (FAILED(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                              m_builder.Out())))
    return Fail(L"Cannot instantiate graph builder");
  ComPtr<IMoniker> moniker;
  HRESULT hr = DeviceMoniker(nDevice, &moniker);
  if (SUCCEEDED(hr)) {
    m_strName = MonikerName(moniker.get());
    hr = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, m_capture.Out());
  }
  // Covers a failed lookup as well as a failed bind; E_FAIL stands in when the calls succeeded but
  // gave no filter.
  if (!m_capture) {
    Release();
    return Fail(L"Error %x: Cannot create video capture filter", FAILED(hr) ? hr : E_FAIL);
  }
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, m_graph.Out()))) {
    Release();
    return Fail(L"Cannot instantiate filtergraph");
  }
  // The builder must work on this graph, because RenderStream and FindInterface are later called
  // on it for filters added here.
  if (FAILED(m_builder->SetFiltergraph(m_graph.get()))) {
    Release();
    return Fail(L"Cannot give graph to builder");
  }
  hr = m_graph->AddFilter(m_capture.get(), L"Video Capture");
  if (FAILED(hr)) {
    Release();
    return Fail(L"Error %x: Cannot add vidcap to filtergraph", hr);
  }
  hr = m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_capture.get(), IID_IAMStreamConfig,
                                m_config.Out());
  if (FAILED(hr) || !m_config) {
    Release();
    return Fail(L"Error %x: Cannot find VCapture:IAMStreamConfig", FAILED(hr) ? hr : E_NOINTERFACE);
  }
  // Set only once everything has succeeded, so Device() stays -1 after a failure.
  m_nDevice = nDevice;
  return true;
}

bool CPreviewGraph::ReadFormat(int& width, int& height) {
  width = height = 0;
  if (!m_config) return false;
  AM_MEDIA_TYPE* pType = nullptr;
  if (FAILED(m_config->GetFormat(&pType)) || pType == nullptr) return false;
  bool ok = false;
  if (IsEqualGUID(pType->formattype, FORMAT_VideoInfo) && pType->pbFormat != nullptr &&
      pType->cbFormat >= sizeof(VIDEOINFOHEADER)) {
    const auto* pInfo = reinterpret_cast<const VIDEOINFOHEADER*>(pType->pbFormat);
    width = pInfo->bmiHeader.biWidth;
    // A negative height marks a top-down picture: -480 is reported as 480.
    height = pInfo->bmiHeader.biHeight < 0 ? -pInfo->bmiHeader.biHeight : pInfo->bmiHeader.biHeight;
    ok = width > 0 && height > 0;
  }
  // GetFormat hands over the structure, so the format block, the attached interface and the
  // structure itself are all freed here, on success and failure alike.
  if (pType->cbFormat != 0) CoTaskMemFree(pType->pbFormat);
  if (pType->pUnk != nullptr) pType->pUnk->Release();
  CoTaskMemFree(pType);
  return ok;
}

// Needs a successful BuildCapture first, and the stream format should be set by then, since the
// keeper's frame size is read from it here.
bool CPreviewGraph::BuildPreview(HWND hOwner) {
  if (!m_graph) return false;
  m_strError.clear();
  int width = 0, height = 0;
  ReadFormat(width, height);
  m_pKeeper->SetSize(width, height);
  ComPtr<ISampleGrabber> grab;
  if (SUCCEEDED(CoCreateInstance(CLSID_SampleGrabber, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 m_grabber.Out())) &&
      SUCCEEDED(m_grabber->QueryInterface(IID_ISampleGrabber, grab.Out()))) {
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    // Asking for RGB24 makes the graph supply three bytes per pixel at the grabber, which is what
    // SampleCB's row arithmetic relies on.
    type.subtype = MEDIASUBTYPE_RGB24;
    grab->SetMediaType(&type);
    // The grabber need not buffer, as the keeper makes its own copy.
    grab->SetBufferSamples(FALSE);
    grab->SetCallback(m_pKeeper, 0);
    if (FAILED(m_graph->AddFilter(m_grabber.get(), L"Still Grabber"))) m_grabber.Reset();
  } else {
    m_grabber.Reset();
  }
  // With a null grabber the stream is rendered straight to the video window.
  HRESULT hr = m_builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, m_capture.get(), m_grabber.get(),
                                       nullptr);
  if (FAILED(hr) && m_grabber) {
    // A grabber that does not fit the path costs the stills, not the preview.
    m_graph->RemoveFilter(m_grabber.get());
    m_grabber.Reset();
    hr = m_builder->RenderStream(&PIN_CATEGORY_PREVIEW, &MEDIATYPE_Video, m_capture.get(), nullptr, nullptr);
  }
  if (FAILED(hr)) {
    // Rendering may have added some filters before it failed; they are taken out so that the
    // capture part can be used again.
    TearDownPreview();
    return Fail(L"This graph cannot preview!");
  }
  // VFW_S_NOPREVIEWPIN is a success code: the preview runs, but off the capture pin. The window
  // search below then has to use the capture category.
  m_bFromCapturePin = hr == VFW_S_NOPREVIEWPIN;
  m_bPreviewBuilt = true;
  const GUID* category = m_bFromCapturePin ? &PIN_CATEGORY_CAPTURE : &PIN_CATEGORY_PREVIEW;
  hr = m_builder->FindInterface(category, &MEDIATYPE_Video, m_capture.get(), IID_IVideoWindow, m_window.Out());
  if (FAILED(hr) || !m_window) {
    // When the search along the pin finds nothing, the graph's own IVideoWindow is tried.
    if (FAILED(m_graph->QueryInterface(IID_IVideoWindow, m_window.Out())) || !m_window)
      return Fail(L"This graph cannot preview properly");
  }
  m_window->put_Owner(reinterpret_cast<OAHWND>(hOwner));
  m_window->put_WindowStyle(WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  // Mouse and keyboard messages of the video window go to the owner from here on.
  m_window->put_MessageDrain(reinterpret_cast<OAHWND>(hOwner));
  m_window->put_Visible(OATRUE);
  return true;
}

void CPreviewGraph::PlaceWindow(const RECT& rect) {
  if (m_window)
    m_window->SetWindowPosition(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool CPreviewGraph::Run() {
  ComPtr<IMediaControl> control;
  if (!m_graph || FAILED(m_graph->QueryInterface(IID_IMediaControl, control.Out()))) return false;
  // Done before the start, so LastFrame cannot return a picture from an earlier run, and a frame
  // arriving right after the start is not thrown away.
  m_pKeeper->Forget();
  const HRESULT hr = control->Run();
  if (FAILED(hr)) {
    // Some filters may have started before the failure, so the whole graph is stopped again.
    control->Stop();
    return Fail(L"Error %x: Cannot run preview graph", hr);
  }
  m_bRunning = true;
  return true;
}

bool CPreviewGraph::Stop() {
  ComPtr<IMediaControl> control;
  if (!m_graph || FAILED(m_graph->QueryInterface(IID_IMediaControl, control.Out()))) return false;
  const HRESULT hr = control->Stop();
  // Cleared even when stopping fails, so LastFrame no longer waits for new frames. The last frame
  // is kept and can still be fetched.
  m_bRunning = false;
  if (FAILED(hr)) return Fail(L"Error %x: Cannot stop preview graph", hr);
  return true;
}

// Each part is checked before use, so this also works on a preview that was partly built or not
// built at all.
void CPreviewGraph::TearDownPreview() {
  if (m_window) {
    m_window->put_Visible(OAFALSE);
    // The owner is taken away before the interface is released, so the video window does not stay
    // tied to a dialog that may be closing.
    m_window->put_Owner(0);
    m_window.Reset();
  }
  if (m_graph) {
    // Every filter but the capture filter goes: what the preview added.
    std::vector<IBaseFilter*> others;
    // Filters are gathered first and removed afterwards, because changing the graph puts its
    // enumerator out of date. The references from Next keep them alive until the loop below
    // releases them.
    ComPtr<IEnumFilters> filters;
    if (SUCCEEDED(m_graph->EnumFilters(&filters))) {
      IBaseFilter* pFilter = nullptr;
      while (filters->Next(1, &pFilter, nullptr) == S_OK) {
        if (pFilter != m_capture.get())
          others.push_back(pFilter);
        else
          pFilter->Release();
      }
    }
    for (IBaseFilter* pFilter : others) {
      m_graph->RemoveFilter(pFilter);
      pFilter->Release();
    }
  }
  if (m_grabber) {
    ComPtr<ISampleGrabber> grab;
    // Ends the calls into the keeper before the grabber is let go.
    if (SUCCEEDED(m_grabber->QueryInterface(IID_ISampleGrabber, grab.Out()))) grab->SetCallback(nullptr, 0);
    m_grabber.Reset();
  }
  m_pKeeper->Forget();
  m_bPreviewBuilt = false;
  m_bFromCapturePin = false;
}

void CPreviewGraph::Release() {
  // Stopping comes first, so that filters are removed from a graph that is no longer streaming.
  if (m_bRunning) Stop();
  TearDownPreview();
  m_config.Reset();
  m_capture.Reset();
  m_graph.Reset();
  m_builder.Reset();
  m_nDevice = -1;
  m_strName.clear();
}

IAMStreamConfig* CPreviewGraph::StreamConfig() const {
  // The added reference belongs to the caller; without a capture graph the result is null.
  if (m_config) m_config->AddRef();
  return m_config.get();
}

bool CPreviewGraph::CameraControl(ComPtr<IAMCameraControl>& control) const {
  if (!m_capture) return false;
  if (m_builder && SUCCEEDED(m_builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_capture.get(),
                                                      IID_IAMCameraControl, control.Out())) &&
      control)
    return true;
  // Out() releases whatever the first attempt left in control before this one fills it.
  return SUCCEEDED(m_capture->QueryInterface(IID_IAMCameraControl, control.Out())) && control;
}

bool CPreviewGraph::SourceSize(int& width, int& height) const {
  width = height = 0;
  ComPtr<IBasicVideo> video;
  if (!m_graph || FAILED(m_graph->QueryInterface(IID_IBasicVideo, video.Out()))) return false;
  long w = 0, h = 0;
  if (FAILED(video->get_SourceWidth(&w)) || FAILED(video->get_SourceHeight(&h))) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return width > 0 && height > 0;
}

std::optional<PreviewFrame> CPreviewGraph::LastFrame(DWORD nWaitMs) const {
  // A stopped graph delivers no samples, so waiting would only cost time; a frame kept from before
  // the stop is still returned.
  return m_pKeeper->Last(m_bRunning ? nWaitMs : 0);
}

}  // namespace twinora
