// TestFilter and TestPin: pins, connections, formats and the filter's interfaces.
#include "video/dshow/tests/support/TestFilter.h"

#include <uuids.h>

#include <cstring>

namespace testfilters {

namespace {

// Finishes a successful query. The caller must pass p already cast to the interface asked for,
// because with several COM bases the address depends on the cast. For parts and pins the AddRef
// lands on the owning filter. ppv is not tested here.
template <class I>
HRESULT Hand(I* p, void** ppv) {
  p->AddRef();
  *ppv = p;
  return S_OK;
}

// Copies into COM task memory, which the receiver frees with CoTaskMemFree. The size includes the
// terminator: "Input 01" has 8 characters, so 9 are copied, 18 bytes with a two-byte wchar_t.
// Returns null when memory runs out.
LPWSTR TaskCopy(const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), bytes);
  return copy;
}

// Lists a snapshot of pointers, holding their owner while it lives.
class TestEnumPins final : public IEnumPins {
 public:
  // The reference keeps the filter, and so the pins it owns, alive for as long as the enumerator
  // is used.
  TestEnumPins(TestFilter* filter, size_t position) : filter_(filter), position_(position) { filter_->AddRef(); }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IEnumPins) return Hand(static_cast<IEnumPins*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Hands out up to count pins, each with a reference the caller must release. With three pins and
  // position_ at 2, asking for two gives one pin, *fetched = 1 and S_FALSE.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override {
    ULONG n = 0;
    // The pin list is read from the filter on each call, so pins added after the enumerator was
    // made are listed too.
    while (n < count && position_ < filter_->PinCount()) {
      pins[n] = filter_->Pin(position_++);
      pins[n]->AddRef();
      ++n;
    }
    if (fetched != nullptr) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  // Landing exactly on the end still counts as success: with three pins, skipping 2 from position
  // 1 gives S_OK, skipping 3 gives S_FALSE. The position may then lie past the end, where Next
  // finds nothing.
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    position_ += count;
    return position_ <= filter_->PinCount() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  // The copy continues from the current position, not from the start, and holds its own reference
  // to the filter.
  HRESULT STDMETHODCALLTYPE Clone(IEnumPins** clone) override {
    *clone = new TestEnumPins(filter_, position_);
    return S_OK;
  }

 private:
  // Private so that the enumerator can end only through Release. The filter goes with it if this
  // was its last reference.
  ~TestEnumPins() { filter_->Release(); }
  std::atomic<ULONG> references_{1};
  TestFilter* filter_;
  size_t position_;
};

// Works on its own copy of the formats, unlike the pin enumerator, so it needs no hold on the pin
// and does not see formats offered later.
class TestEnumMediaTypes final : public IEnumMediaTypes {
 public:
  TestEnumMediaTypes(std::vector<TestMediaType> types, size_t position)
      : types_(std::move(types)), position_(position) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IEnumMediaTypes) return Hand(static_cast<IEnumMediaTypes*>(this), ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  // Each entry is a fresh copy that passes to the caller, so freeing it does not touch the list.
  // As with pins, S_FALSE means fewer than count were left.
  HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override {
    ULONG n = 0;
    while (n < count && position_ < types_.size()) types[n++] = types_[position_++].NewTaskCopy();
    if (fetched != nullptr) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    position_ += count;
    return position_ <= types_.size() ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** clone) override {
    *clone = new TestEnumMediaTypes(types_, position_);
    return S_OK;
  }

 private:
  std::atomic<ULONG> references_{1};
  std::vector<TestMediaType> types_;
  size_t position_;
};


}  // namespace

HRESULT CopyPages(const std::vector<CLSID>& source, CAUUID* pages) {
  if (pages == nullptr) return E_POINTER;
  pages->cElems = static_cast<ULONG>(source.size());
  // An empty list still asks for room for one GUID, so that a null result means only that memory
  // ran out; cElems stays 0 and the caller frees the block as usual.
  pages->pElems = static_cast<GUID*>(::CoTaskMemAlloc(sizeof(GUID) * (source.empty() ? 1 : source.size())));
  if (pages->pElems == nullptr) return E_OUTOFMEMORY;
  for (size_t i = 0; i < source.size(); ++i) pages->pElems[i] = source[i];
  return S_OK;
}

// ---- TestPin ----

TestPin::TestPin(TestFilter* filter, const wchar_t* name, PIN_DIRECTION direction)
    : filter_(filter), name_(name), direction_(direction) {}

TestPin::~TestPin() {
  // Peers set by Wire carry no reference, so releasing one here would take away a reference that
  // someone else holds.
  if (peerCounted_ && peer_ != nullptr) peer_->Release();
}

TestMixer& TestPin::AddMixer() {
  // Made on first use and kept, so later calls return the same mixer. Its existence is also what
  // makes QueryInterface answer for IAMAudioInputMixer.
  if (!mixer_) mixer_ = std::make_unique<TestMixer>(static_cast<IPin*>(this));
  return *mixer_;
}

// Makes two pins look connected without negotiating a format or an allocator. Neither side counts
// the other, so wired filters do not keep each other alive; Unwire has to run on a pin before its
// peer is destroyed if the pin will still be used.
void TestPin::Wire(TestPin* output, TestPin* input) {
  output->SetPeer(input, false);
  input->SetPeer(output, false);
}

void TestPin::Unwire() {
  // Clears this end only and leaves a connection made by Connect or ReceiveConnection alone; that
  // one holds a reference and ends through Disconnect.
  if (peer_ != nullptr && !peerCounted_) peer_ = nullptr;
}

// The one place that replaces the peer, so that peerCounted_ always tells whether peer_ must be
// released. Between two test pins, counted ends hold each other's filter, a cycle that lasts until
// the ends are disconnected.
void TestPin::SetPeer(IPin* peer, bool counted) {
  if (peerCounted_ && peer_ != nullptr) peer_->Release();
  peer_ = peer;
  peerCounted_ = counted && peer != nullptr;
  if (peerCounted_) peer_->AddRef();
}

// Optional interfaces are answered only once the test has set the matching field, for example a
// category for IKsPropertySet or at least one entry in pages. A pin should therefore be set up
// before the code under test queries it.
HRESULT TestPin::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IPin) return Hand(static_cast<IPin*>(this), ppv);
  // Only input pins take samples, so an output pin refuses this interface although the class
  // implements it for both directions.
  if (riid == IID_IMemInputPin && direction_ == PINDIR_INPUT) return Hand(static_cast<IMemInputPin*>(this), ppv);
  if (riid == IID_IKsPropertySet && category != GUID_NULL) return Hand(static_cast<IKsPropertySet*>(this), ppv);
  if (riid == IID_IAMStreamConfig && hasStreamConfig) return Hand(static_cast<IAMStreamConfig*>(this), ppv);
  if (riid == IID_IAMBufferNegotiation && hasBufferNegotiation) {
    return Hand(static_cast<IAMBufferNegotiation*>(this), ppv);
  }
  if (riid == IID_ISpecifyPropertyPages && !pages.empty()) return Hand(static_cast<ISpecifyPropertyPages*>(this), ppv);
  if (riid == IID_IAMAudioInputMixer && mixer_) return Hand(static_cast<IAMAudioInputMixer*>(mixer_.get()), ppv);
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// A pin has no count of its own: a reference to it is a reference to the filter, which owns all
// its pins and keeps them valid together.
ULONG TestPin::AddRef() { return filter_->AddRef(); }
ULONG TestPin::Release() { return filter_->Release(); }

// Tries one format in a fixed order: the input pin accepts it, an allocator is agreed, and only
// then does this pin record the connection. A failure on the way leaves this pin unconnected and
// free for the next format.
bool TestPin::TryConnect(IPin* receivePin, const AM_MEDIA_TYPE& type) {
  if (receivePin->ReceiveConnection(this, &type) != S_OK) return false;
  IMemInputPin* memInput = nullptr;
  // A receiver without IMemInputPin skips the allocator step and is connected on the format alone.
  if (SUCCEEDED(receivePin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(&memInput)))) {
    IMemAllocator* allocator = nullptr;
    HRESULT hr = memInput->GetAllocator(&allocator);
    // TestPin's own GetAllocator offers none, so two test pins always reach this fallback to the
    // system's memory allocator.
    if (FAILED(hr)) {
      hr = ::CoCreateInstance(CLSID_MemoryAllocator, nullptr, CLSCTX_INPROC_SERVER, IID_IMemAllocator,
                              reinterpret_cast<void**>(&allocator));
    }
    if (SUCCEEDED(hr)) {
      // Asks for one buffer the size of a sample, with alignment 1 and no prefix. A format with
      // lSampleSize 0 asks for 1 byte, so the request is not for an empty buffer; 614400 gives {1,
      // 614400, 1, 0}.
      ALLOCATOR_PROPERTIES wanted = {1, static_cast<long>(type.lSampleSize ? type.lSampleSize : 1), 1, 0};
      ALLOCATOR_PROPERTIES actual = {};
      hr = allocator->SetProperties(&wanted, &actual);
      if (SUCCEEDED(hr)) hr = memInput->NotifyAllocator(allocator, FALSE);
      allocator->Release();
    }
    memInput->Release();
    // The receiver already counts itself as connected. Without undoing that, it would answer the
    // next format from Connect with VFW_E_ALREADY_CONNECTED.
    if (FAILED(hr)) {
      receivePin->Disconnect();
      return false;
    }
  }
  SetPeer(receivePin, true);
  connectionType_ = TestMediaType(type);
  return true;
}

// Tries the offered formats in order and stops at the first that TryConnect brings through. pmt
// merely filters: a null pointer or a GUID_NULL field matches anything, and the format passed on
// is the pin's own. A pmt with the video major type and GUID_NULL as subtype tries each video
// format offered. With nothing offered the result is VFW_E_NO_ACCEPTABLE_TYPES.
HRESULT TestPin::Connect(IPin* receivePin, const AM_MEDIA_TYPE* pmt) {
  if (receivePin == nullptr) return E_POINTER;
  if (direction_ != PINDIR_OUTPUT) return E_UNEXPECTED;
  if (peer_ != nullptr) return VFW_E_ALREADY_CONNECTED;
  for (const TestMediaType& type : offered) {
    if (pmt != nullptr && pmt->majortype != GUID_NULL && pmt->majortype != type.Get().majortype) continue;
    if (pmt != nullptr && pmt->subtype != GUID_NULL && pmt->subtype != type.Get().subtype) continue;
    if (TryConnect(receivePin, type.Get())) return S_OK;
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}

// The receiving half, called by the output pin. Any format is accepted; refusals come from a wrong
// direction or an existing peer, wired ones included.
HRESULT TestPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) {
  if (connector == nullptr || pmt == nullptr) return E_POINTER;
  if (direction_ != PINDIR_INPUT) return E_UNEXPECTED;
  if (peer_ != nullptr) return VFW_E_ALREADY_CONNECTED;
  SetPeer(connector, true);
  connectionType_ = TestMediaType(*pmt);
  return S_OK;
}

HRESULT TestPin::Disconnect() {
  // Ends this side only, so the other pin needs its own call. A repeated call is harmless and
  // gives S_FALSE.
  if (peer_ == nullptr) return S_FALSE;
  SetPeer(nullptr, false);
  connectionType_ = TestMediaType();
  return S_OK;
}

HRESULT TestPin::ConnectedTo(IPin** pin) {
  if (pin == nullptr) return E_POINTER;
  *pin = peer_;
  // *pin has been set to null by now, so a caller that ignores the result still finds no stale
  // pointer.
  if (peer_ == nullptr) return VFW_E_NOT_CONNECTED;
  peer_->AddRef();
  return S_OK;
}

HRESULT TestPin::ConnectionMediaType(AM_MEDIA_TYPE* pmt) {
  if (pmt == nullptr) return E_POINTER;
  // The peer decides, not the format: Wire stores no format, so a wired pin passes this test and
  // returns whatever connectionType_ holds.
  if (peer_ == nullptr) return VFW_E_NOT_CONNECTED;
  CopyMediaTypeInto(pmt, connectionType_.Get());
  return S_OK;
}

HRESULT TestPin::QueryPinInfo(PIN_INFO* info) {
  if (info == nullptr) return E_POINTER;
  // The structure carries a counted filter pointer, which the caller must release.
  info->pFilter = filter_;
  filter_->AddRef();
  info->dir = direction_;
  // wcsncpy adds no terminator when it cuts a long name, hence the explicit one in the last place.
  wcsncpy(info->achName, name_.c_str(), MAX_PIN_NAME - 1);
  info->achName[MAX_PIN_NAME - 1] = L'\0';
  return S_OK;
}

HRESULT TestPin::QueryDirection(PIN_DIRECTION* direction) {
  if (direction == nullptr) return E_POINTER;
  *direction = direction_;
  return S_OK;
}

// The id is the pin's name, which is what TestFilter::FindPin compares, so an id from here leads
// back to the pin as long as names are unique in the filter.
HRESULT TestPin::QueryId(LPWSTR* id) {
  if (id == nullptr) return E_POINTER;
  *id = TaskCopy(name_);
  return *id != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT TestPin::QueryAccept(const AM_MEDIA_TYPE*) { return S_OK; }

HRESULT TestPin::EnumMediaTypes(IEnumMediaTypes** types) {
  if (types == nullptr) return E_POINTER;
  *types = new TestEnumMediaTypes(offered, 0);
  return S_OK;
}

// Refusing makes the connecting output pin bring its own allocator, as TryConnect does.
HRESULT TestPin::GetAllocator(IMemAllocator** allocator) {
  if (allocator == nullptr) return E_POINTER;
  *allocator = nullptr;
  return VFW_E_NO_ALLOCATOR;
}

// The allocator is only tested for null and not kept, so no reference has to be given back on
// Disconnect.
HRESULT TestPin::NotifyAllocator(IMemAllocator* allocator, WINBOOL) { return allocator != nullptr ? S_OK : E_POINTER; }

HRESULT TestPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

// Samples are counted and not kept, so the sender can reuse its buffer at once.
HRESULT TestPin::Receive(IMediaSample* sample) {
  if (sample == nullptr) return E_POINTER;
  ++samplesReceived;
  return S_OK;
}

HRESULT TestPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  if (samples == nullptr || processed == nullptr) return E_POINTER;
  // *processed doubles as the loop index and ends at count: three valid samples give 3 and raise
  // samplesReceived by 3.
  for (*processed = 0; *processed < count; ++*processed) Receive(samples[*processed]);
  return S_OK;
}

// S_FALSE promises that Receive does not block, which holds because it just counts.
HRESULT TestPin::ReceiveCanBlock() { return S_FALSE; }

HRESULT TestPin::QueryInternalConnections(IPin**, ULONG*) { return E_NOTIMPL; }
HRESULT TestPin::EndOfStream() { return S_OK; }
HRESULT TestPin::BeginFlush() { return S_OK; }
HRESULT TestPin::EndFlush() { return S_OK; }
HRESULT TestPin::NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) { return S_OK; }

HRESULT TestPin::Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) { return E_PROP_ID_UNSUPPORTED; }

// Serves one property, the pin's category, which lets capture code tell a preview pin from a
// capture pin. The buffer must hold a whole GUID; cbReturned may be null.
HRESULT TestPin::Get(REFGUID set, DWORD id, LPVOID, DWORD, LPVOID data, DWORD cbData, DWORD* cbReturned) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (data == nullptr || cbData < sizeof(GUID)) return E_UNEXPECTED;
  *static_cast<GUID*>(data) = category;
  if (cbReturned != nullptr) *cbReturned = sizeof(GUID);
  return S_OK;
}

HRESULT TestPin::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
  if (set != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
  if (id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
  if (support != nullptr) *support = KSPROPERTY_SUPPORT_GET;
  return S_OK;
}

// Takes any format, offered or not. formatsSet keeps the history and format the latest; neither
// the offered list nor an existing connection changes.
HRESULT TestPin::SetFormat(AM_MEDIA_TYPE* pmt) {
  if (pmt == nullptr) return E_POINTER;
  formatsSet.emplace_back(*pmt);
  format = TestMediaType(*pmt);
  return S_OK;
}

HRESULT TestPin::GetFormat(AM_MEDIA_TYPE** pmt) {
  if (pmt == nullptr) return E_POINTER;
  *pmt = format.NewTaskCopy();
  return *pmt != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The reported size is what GetStreamCaps clears, so a caller's caps buffer must be at least that
// large.
HRESULT TestPin::GetNumberOfCapabilities(int* count, int* size) {
  if (count == nullptr || size == nullptr) return E_POINTER;
  *count = static_cast<int>(offered.size());
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT TestPin::GetStreamCaps(int index, AM_MEDIA_TYPE** pmt, BYTE* caps) {
  if (pmt == nullptr || caps == nullptr) return E_POINTER;
  // An index outside the list, negative ones included, gives S_FALSE and leaves *pmt untouched;
  // callers that only test SUCCEEDED would miss it.
  if (index < 0 || index >= static_cast<int>(offered.size())) return S_FALSE;
  *pmt = offered[index].NewTaskCopy();
  // The capabilities are all zero, so everything a caller learns about a format has to come from
  // the media type itself.
  std::memset(caps, 0, sizeof(VIDEO_STREAM_CONFIG_CAPS));
  return S_OK;
}

// Suggestions are recorded in order and have no effect on TryConnect, which works out its own
// allocator request.
HRESULT TestPin::SuggestAllocatorProperties(const ALLOCATOR_PROPERTIES* properties) {
  if (properties == nullptr) return E_POINTER;
  suggested.push_back(*properties);
  return S_OK;
}

HRESULT TestPin::GetAllocatorProperties(ALLOCATOR_PROPERTIES*) { return E_NOTIMPL; }

HRESULT TestPin::GetPages(CAUUID* result) { return CopyPages(pages, result); }

// ---- TestFilter ----

TestFilter::TestFilter(const CLSID& clsid) : clsid_(clsid) {}

TestFilter::~TestFilter() {
  // Extra parts are held as plain pointers, so each brings the function that knows how to destroy
  // it. This runs before the filter's members, pins included, are taken down.
  for (const Extra& extra : extras_) extra.destroy(extra.part);
}

// The filter owns the pin. The returned pointer stays valid when more pins are added, because the
// list moves its owning pointers and not the pins, and it must not be used after the filter is
// gone.
TestPin* TestFilter::AddPin(const wchar_t* name, PIN_DIRECTION direction) {
  pins_.push_back(std::make_unique<TestPin>(this, name, direction));
  return pins_.back().get();
}

// Writes an accessor that makes its part on the first call. That call also switches the interface
// on in QueryInterface, so a test should make it before handing the filter over, and avoid it
// where the interface is meant to be absent.
#define TESTFILTERS_PART(Type, member, Method)                                    \
  Type& TestFilter::Method() {                                                    \
    if (!member) member = std::make_unique<Type>(static_cast<IBaseFilter*>(this)); \
    return *member;                                                               \
  }
TESTFILTERS_PART(TestDecoder, decoder_, Decoder)
TESTFILTERS_PART(TestCrossbar, crossbar_, Crossbar)
TESTFILTERS_PART(TestTuner, tuner_, Tuner)
TESTFILTERS_PART(TestDVDecoder, dvDecoder_, DVDecoder)
TESTFILTERS_PART(TestTransport, transport_, Transport)
TESTFILTERS_PART(TestVfwDialogs, vfwDialogs_, VfwDialogs)
TESTFILTERS_PART(TestMixer, mixer_, Mixer)
#undef TESTFILTERS_PART

HRESULT TestFilter::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  // These interfaces derive from one another in a single line, so one pointer serves them all and
  // IUnknown always gives the same address.
  if (riid == IID_IUnknown || riid == IID_IPersist || riid == IID_IMediaFilter || riid == IID_IBaseFilter) {
    return Hand(static_cast<IBaseFilter*>(this), ppv);
  }
  if (riid == IID_ISpecifyPropertyPages && !pages.empty()) return Hand(static_cast<ISpecifyPropertyPages*>(this), ppv);
  if (riid == IID_IAMAnalogVideoDecoder && decoder_) return Hand(static_cast<IAMAnalogVideoDecoder*>(decoder_.get()), ppv);
  if (riid == IID_IAMCrossbar && crossbar_) return Hand(static_cast<IAMCrossbar*>(crossbar_.get()), ppv);
  if ((riid == IID_IAMTVTuner || riid == IID_IAMTuner) && tuner_) return Hand(static_cast<IAMTVTuner*>(tuner_.get()), ppv);
  if (riid == IID_IIPDVDec && dvDecoder_) return Hand(static_cast<IIPDVDec*>(dvDecoder_.get()), ppv);
  if (riid == IID_IAMExtTransport && transport_) return Hand(static_cast<IAMExtTransport*>(transport_.get()), ppv);
  if (riid == IID_IAMVfwCaptureDialogs && vfwDialogs_) {
    return Hand(static_cast<IAMVfwCaptureDialogs*>(vfwDialogs_.get()), ppv);
  }
  if (riid == IID_IAMAudioInputMixer && mixer_) return Hand(static_cast<IAMAudioInputMixer*>(mixer_.get()), ppv);
  // Extras come last, so they cannot replace a part that exists; with two extras for one iid the
  // first added in the list answers. The part is handed out uncast and must already point to the
  // interface its iid names.
  for (const Extra& extra : extras_) {
    if (riid == extra.iid) return Hand(extra.part, ppv);
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TestFilter::AddRef() { return ++references_; }

// The count also covers references taken through pins and parts, so the filter outlives a caller
// that holds just one of those.
ULONG TestFilter::Release() {
  const ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

HRESULT TestFilter::GetClassID(CLSID* clsid) {
  if (clsid == nullptr) return E_POINTER;
  *clsid = clsid_;
  return S_OK;
}

// Stop, Pause and Run change state_ and nothing else: no samples flow and the pins are not told,
// so each change is complete on return.
HRESULT TestFilter::Stop() {
  state_ = State_Stopped;
  return S_OK;
}

HRESULT TestFilter::Pause() {
  state_ = State_Paused;
  return S_OK;
}

HRESULT TestFilter::Run(REFERENCE_TIME) {
  state_ = State_Running;
  return S_OK;
}

// Since state changes complete at once, there is nothing to wait for and the timeout is ignored.
HRESULT TestFilter::GetState(DWORD, FILTER_STATE* state) {
  if (state == nullptr) return E_POINTER;
  *state = state_;
  return S_OK;
}

HRESULT TestFilter::SetSyncSource(IReferenceClock*) { return S_OK; }

// Reports no clock even after SetSyncSource was given one, because that call stores nothing.
HRESULT TestFilter::GetSyncSource(IReferenceClock** clock) {
  if (clock == nullptr) return E_POINTER;
  *clock = nullptr;
  return S_OK;
}

HRESULT TestFilter::EnumPins(IEnumPins** pins) {
  if (pins == nullptr) return E_POINTER;
  *pins = new TestEnumPins(this, 0);
  return S_OK;
}

// Compares with the pin's name, the same text QueryId returns. If two pins share a name, the one
// added first is found.
HRESULT TestFilter::FindPin(LPCWSTR id, IPin** pin) {
  if (id == nullptr || pin == nullptr) return E_POINTER;
  for (const auto& candidate : pins_) {
    if (candidate->Name() == id) return Hand(static_cast<IPin*>(candidate.get()), reinterpret_cast<void**>(pin));
  }
  *pin = nullptr;
  return VFW_E_NOT_FOUND;
}

HRESULT TestFilter::QueryFilterInfo(FILTER_INFO* info) {
  if (info == nullptr) return E_POINTER;
  wcsncpy(info->achName, nameInGraph_.c_str(), MAX_FILTER_NAME - 1);
  info->achName[MAX_FILTER_NAME - 1] = L'\0';
  // The graph pointer is null while the filter is in no graph; otherwise the caller must release
  // it.
  info->pGraph = graph_;
  if (graph_ != nullptr) graph_->AddRef();
  return S_OK;
}

// The graph is stored without a reference because it holds its filters, and counting it back would
// form a cycle. On removal the graph passes null, which clears the pointer; a null name becomes an
// empty one.
HRESULT TestFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
  graph_ = graph;
  nameInGraph_ = name != nullptr ? name : L"";
  return S_OK;
}

HRESULT TestFilter::QueryVendorInfo(LPWSTR*) { return E_NOTIMPL; }

HRESULT TestFilter::GetPages(CAUUID* result) { return CopyPages(pages, result); }

}  // namespace testfilters
