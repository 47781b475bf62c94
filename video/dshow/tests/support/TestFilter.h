#pragma once
// TestFilter and TestPin: a small DirectShow filter for the tests, put together pin by pin:
// pins with a category, offered formats, a stream configuration, a mixer line, buffer
// negotiation and property pages; the filter with the control interfaces of capture cards,
// tuners, crossbars, camcorders and DV decoders. Everything notes what was asked of it.
// Output pins connect to any input pin that takes one of their formats; test input pins take
// any format. Pins of filters outside a graph can be wired together directly (a crossbar
// and tuner upstream of a capture card).

#include <windows.h>
#include <dshow.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "video/dshow/tests/support/TestControls.h"
#include "video/dshow/tests/support/TestMediaType.h"

namespace testfilters {

class TestFilter;

class TestPin : public IPin,
                public IMemInputPin,
                public IKsPropertySet,
                public IAMStreamConfig,
                public IAMBufferNegotiation,
                public ISpecifyPropertyPages {
 public:
  TestPin(TestFilter* filter, const wchar_t* name, PIN_DIRECTION direction);
  ~TestPin();

  // Set-up, before the pin is used.
  GUID category = GUID_NULL;                 // answered through IKsPropertySet when set
  std::vector<TestMediaType> offered;        // EnumMediaTypes, in order
  bool hasStreamConfig = false;              // IAMStreamConfig over `format`
  TestMediaType format;                      // GetFormat
  bool hasBufferNegotiation = false;
  std::vector<CLSID> pages;                  // ISpecifyPropertyPages when not empty
  TestMixer& AddMixer();                     // IAMAudioInputMixer on this pin

  // What was done to it.
  std::vector<TestMediaType> formatsSet;     // SetFormat, in order
  std::vector<ALLOCATOR_PROPERTIES> suggested;
  std::atomic<long> samplesReceived{0};
  TestMixer* Mixer() const { return mixer_.get(); }
  IPin* Peer() const { return peer_; }
  const TestMediaType& ConnectionType() const { return connectionType_; }
  const std::wstring& Name() const { return name_; }

  // Connects an output pin and an input pin of filters that need not be in a graph.
  static void Wire(TestPin* output, TestPin* input);
  void Unwire();

  // IUnknown: a pin lives and counts with its filter.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IPin
  HRESULT STDMETHODCALLTYPE Connect(IPin* receivePin, const AM_MEDIA_TYPE* pmt) override;
  HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* pmt) override;
  HRESULT STDMETHODCALLTYPE Disconnect() override;
  HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
  HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* pmt) override;
  HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
  HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
  HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
  HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* pmt) override;
  HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
  HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;
  HRESULT STDMETHODCALLTYPE EndOfStream() override;
  HRESULT STDMETHODCALLTYPE BeginFlush() override;
  HRESULT STDMETHODCALLTYPE EndFlush() override;
  HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
  // IMemInputPin, on input pins: takes the allocator it is given and counts the samples.
  HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
  HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, WINBOOL readOnly) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
  HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override;
  // IKsPropertySet
  HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, LPVOID instance, DWORD cbInstance, LPVOID data,
                                DWORD cbData) override;
  HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, LPVOID instance, DWORD cbInstance, LPVOID data, DWORD cbData,
                                DWORD* cbReturned) override;
  HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override;
  // IAMStreamConfig
  HRESULT STDMETHODCALLTYPE SetFormat(AM_MEDIA_TYPE* pmt) override;
  HRESULT STDMETHODCALLTYPE GetFormat(AM_MEDIA_TYPE** pmt) override;
  HRESULT STDMETHODCALLTYPE GetNumberOfCapabilities(int* count, int* size) override;
  HRESULT STDMETHODCALLTYPE GetStreamCaps(int index, AM_MEDIA_TYPE** pmt, BYTE* caps) override;
  // IAMBufferNegotiation
  HRESULT STDMETHODCALLTYPE SuggestAllocatorProperties(const ALLOCATOR_PROPERTIES* properties) override;
  HRESULT STDMETHODCALLTYPE GetAllocatorProperties(ALLOCATOR_PROPERTIES* properties) override;
  // ISpecifyPropertyPages
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

 private:
  bool TryConnect(IPin* receivePin, const AM_MEDIA_TYPE& type);
  void SetPeer(IPin* peer, bool counted);

  TestFilter* filter_;
  std::wstring name_;
  PIN_DIRECTION direction_;
  std::unique_ptr<TestMixer> mixer_;
  IPin* peer_ = nullptr;
  bool peerCounted_ = false;  // the peer is held by a reference (graph connections)
  TestMediaType connectionType_;
};

class TestFilter final : public IBaseFilter, public ISpecifyPropertyPages {
 public:
  explicit TestFilter(const CLSID& clsid);

  TestPin* AddPin(const wchar_t* name, PIN_DIRECTION direction);
  TestPin* Pin(size_t index) const { return pins_[index].get(); }
  size_t PinCount() const { return pins_.size(); }

  // Control interfaces, made on first use; the filter answers for those that exist.
  TestDecoder& Decoder();
  TestCrossbar& Crossbar();
  TestTuner& Tuner();
  TestDVDecoder& DVDecoder();
  TestTransport& Transport();
  TestVfwDialogs& VfwDialogs();
  TestMixer& Mixer();
  TestDecoder* HasDecoder() const { return decoder_.get(); }
  TestDVDecoder* HasDVDecoder() const { return dvDecoder_.get(); }
  // Another interface of the filter: a Part built on the filter's IUnknown (as the parts in
  // TestControls.h are), answered for iid and deleted with the filter.
  template <class Part>
  Part& AddPart(REFIID iid) {
    auto* part = new Part(static_cast<IBaseFilter*>(this));
    extras_.push_back(Extra{iid, static_cast<IUnknown*>(part), [](IUnknown* p) { delete static_cast<Part*>(p); }});
    return *part;
  }
  // Property pages of the filter (ISpecifyPropertyPages when not empty).
  std::vector<CLSID> pages;

  IFilterGraph* Graph() const { return graph_; }
  const std::wstring& NameInGraph() const { return nameInGraph_; }
  ULONG References() const { return references_; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IPersist, IMediaFilter, IBaseFilter
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
  HRESULT STDMETHODCALLTYPE Stop() override;
  HRESULT STDMETHODCALLTYPE Pause() override;
  HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
  HRESULT STDMETHODCALLTYPE GetState(DWORD timeout, FILTER_STATE* state) override;
  HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
  HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
  HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
  HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
  HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
  HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
  HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;
  // ISpecifyPropertyPages
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pages) override;

 private:
  ~TestFilter();

  std::atomic<ULONG> references_{1};
  CLSID clsid_;
  std::vector<std::unique_ptr<TestPin>> pins_;
  std::unique_ptr<TestDecoder> decoder_;
  std::unique_ptr<TestCrossbar> crossbar_;
  std::unique_ptr<TestTuner> tuner_;
  std::unique_ptr<TestDVDecoder> dvDecoder_;
  std::unique_ptr<TestTransport> transport_;
  std::unique_ptr<TestVfwDialogs> vfwDialogs_;
  std::unique_ptr<TestMixer> mixer_;
  struct Extra {
    IID iid;
    IUnknown* part;
    void (*destroy)(IUnknown*);
  };
  std::vector<Extra> extras_;
  FILTER_STATE state_ = State_Stopped;
  IFilterGraph* graph_ = nullptr;  // not held, as filters do
  std::wstring nameInGraph_;
};

// A copy of a page list in task memory, as GetPages hands it out.
HRESULT CopyPages(const std::vector<CLSID>& source, CAUUID* pages);

}  // namespace testfilters
