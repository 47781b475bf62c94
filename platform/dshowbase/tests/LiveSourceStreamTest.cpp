// A small live source built on the base classes, streamed into Wine's Null Renderer: the
// connection agrees a type and an allocator, samples flow while the graph runs, Stop waits for
// the streaming thread, and a failing source ends its stream with an event.
#include <windows.h>
#include <dshow.h>

#include <gtest/gtest.h>

#include <atomic>

#include "platform/dshowbase/BaseFilter.h"
#include "platform/dshowbase/ClassFactory.h"
#include "platform/dshowbase/LiveSourceStream.h"

namespace {

using dshowbase::CMediaType;

// The Null Renderer of the system (qedit).
constexpr CLSID kNullRenderer = {0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID kTestSourceClsid = {0x5B1C2D3E, 0x1111, 0x4222, {0x83, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66}};

// Builds the complete type, format block included, so that two calls with the same size match byte
// for byte. For 32 x 16 the image size is 1536 bytes.
CMediaType Rgb24(int width, int height) {
  VIDEOINFOHEADER info{};
  info.AvgTimePerFrame = 333333;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  // Rows are taken as unpadded, which holds for the widths used here: 32 and 64 pixels give 96 and
  // 192 bytes, both multiples of 4.
  info.bmiHeader.biSizeImage = static_cast<DWORD>(width * height * 3);
  CMediaType type;
  type.majortype = MEDIATYPE_Video;
  type.subtype = MEDIASUBTYPE_RGB24;
  type.formattype = FORMAT_VideoInfo;
  type.bFixedSizeSamples = TRUE;
  type.lSampleSize = info.bmiHeader.biSizeImage;
  // SetFormat copies the header, so `info` may go out of scope.
  type.SetFormat(&info, sizeof(info));
  return type;
}

// A source pin that offers a single type and paces itself by waiting on the stop event. FillBuffer
// and OnStreamEnd run on the streaming thread, while the tests read the counters from their own
// thread.
class TestPin final : public dshowbase::CLiveSourceStream {
 public:
  explicit TestPin(dshowbase::CBaseFilter* filter) : CLiveSourceStream(filter, L"Out") {}

  HRESULT GetMediaType(int position, CMediaType* type) override {
    if (position != 0) return VFW_S_NO_MORE_ITEMS;
    *type = Rgb24(32, 16);
    return S_OK;
  }
  HRESULT CheckMediaType(const AM_MEDIA_TYPE* type) override {
    // The comparison covers the format bytes, so a different width is refused even though the
    // GUIDs agree.
    return Rgb24(32, 16).MatchesExactly(*type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
  }
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
    // Two buffers of one whole frame each (1536 bytes), with alignment 1 and no prefix.
    ALLOCATOR_PROPERTIES wanted{2, 32 * 16 * 3, 1, 0}, actual{};
    return allocator->SetProperties(&wanted, &actual);
  }
  HRESULT FillBuffer(IMediaSample* sample) override {
    // A frame every 10 ms, or the stop signal.
    if (WaitForSingleObject(StopEvent(), 10) == WAIT_OBJECT_0) return S_FALSE;
    // Tested after the wait, so a stop takes precedence over the planned failure. With failAfter
    // at 3, three calls fill a frame and the fourth returns E_ABORT; a negative value never fails.
    if (failAfter >= 0 && filled.load() >= failAfter) return E_ABORT;
    sample->SetActualDataLength(32 * 16 * 3);
    // Counts frames filled, before the base class tries to deliver them.
    ++filled;
    return S_OK;
  }
  HRESULT Run(REFERENCE_TIME) override {
    ++runs;
    return S_OK;
  }
  HRESULT Pause() override {
    ++pauses;
    return S_OK;
  }
  void OnStreamEnd(HRESULT why) override {
    ended = why;
    // Sends the failure code as the event's first parameter, which the failing-source test looks
    // for.
    Filter()->NotifyEvent(EC_ERRORABORT, why, 0);
  }

  // Atomic because the test polls it while the streaming thread counts.
  std::atomic<int> filled{0};
  int runs = 0, pauses = 0;
  // To be set before the graph runs, since the streaming thread reads it without a lock.
  int failAfter = -1;
  // Written on the streaming thread; read it once Stop has joined that thread.
  HRESULT ended = S_OK;
};

class TestSource final : public dshowbase::CBaseFilter {
 public:
  TestSource() : CBaseFilter(kTestSourceClsid, &lock_), pin_(this) {}
  int GetPinCount() override { return 1; }
  dshowbase::CBasePin* GetPin(int n) override { return n == 0 ? &pin_ : nullptr; }
  TestPin& Pin() { return pin_; }

 private:
  dshowbase::CCritSec lock_;
  TestPin pin_;
};

// Releases its pointer at the end of the scope, which in these tests comes before the fixture's
// TearDown lets the graph go.
template <class T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p) p->Release();
  }
  // Gives the slot to a call that returns an interface. It does not release a pointer already
  // held, so use it on an empty one.
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

// Puts the test source and the Null Renderer into a fresh filter graph, still unconnected; each
// test connects the pins as it needs.
class LiveSourceStream : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(&graph)), S_OK);
    ASSERT_EQ(CoCreateInstance(kNullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                               reinterpret_cast<void**>(&renderer)), S_OK);
    source = new TestSource;
    // A new object starts with a count of 0. This reference belongs to the fixture and keeps
    // `source` usable whatever the graph does with its own.
    source->AddRef();
    ASSERT_EQ(graph->AddFilter(source, L"Source"), S_OK);
    ASSERT_EQ(graph->AddFilter(renderer, L"Renderer"), S_OK);
  }
  // Runs even when an assertion in SetUp failed, hence the null checks. The graph is stopped
  // before anything is released, so no streaming thread is left using the pin.
  void TearDown() override {
    if (graph) {
      IMediaControl* control = nullptr;
      graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
      if (control) {
        control->Stop();
        control->Release();
      }
      graph->Release();
    }
    if (renderer) renderer->Release();
    if (source) source->Release();
    CoUninitialize();
  }
  // Returns the renderer's first pin with a reference that the caller must release. Next may be
  // given no `fetched` because only one pin is asked for.
  IPin* RendererInput() {
    IEnumPins* pins = nullptr;
    IPin* pin = nullptr;
    renderer->EnumPins(&pins);
    pins->Next(1, &pin, nullptr);
    pins->Release();
    return pin;
  }

  IGraphBuilder* graph = nullptr;
  IBaseFilter* renderer = nullptr;
  TestSource* source = nullptr;
};

TEST_F(LiveSourceStream, ConnectsWithItsOwnTypeAndStreamsWhileRunning) {
  IPin* input = RendererInput();
  // With no type given, the pins have to agree on one themselves.
  ASSERT_EQ(graph->ConnectDirect(&source->Pin(), input, nullptr), S_OK);
  AM_MEDIA_TYPE agreed{};
  ASSERT_EQ(source->Pin().ConnectionMediaType(&agreed), S_OK);
  EXPECT_TRUE(Rgb24(32, 16).MatchesExactly(agreed));
  // ConnectionMediaType filled in a copy, whose format block belongs to the caller.
  dshowbase::FreeMediaType(agreed);
  // A second connection and a disconnection while running are refused.
  EXPECT_EQ(source->Pin().Connect(input, nullptr), VFW_E_ALREADY_CONNECTED);
  input->Release();

  ComPtr<IMediaControl> control;
  ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // Waits up to about 2 seconds for five frames, which at 10 ms each normally take some 50 ms, so
  // a slow machine still passes.
  for (int i = 0; i < 200 && source->Pin().filled < 5; ++i) Sleep(10);
  EXPECT_GE(source->Pin().filled.load(), 5);
  EXPECT_EQ(source->Pin().Disconnect(), VFW_E_NOT_STOPPED);
  // Running -> paused -> running reaches the pin each time.
  ASSERT_TRUE(SUCCEEDED(control->Pause()));
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  // The two runs are the first start and the resume. The single pause is the explicit one:
  // starting from stopped must not reach the pin's Pause.
  EXPECT_EQ(source->Pin().runs, 2);
  EXPECT_EQ(source->Pin().pauses, 1);
  const DWORD before = GetTickCount();
  EXPECT_EQ(control->Stop(), S_OK);
  // FillBuffer wakes on the stop event, so joining the thread should take far less than this
  // second.
  EXPECT_LT(GetTickCount() - before, 1000u);
  const int afterStop = source->Pin().filled;
  // About five frame periods: a thread still alive would raise the count in that time.
  Sleep(50);
  EXPECT_EQ(source->Pin().filled.load(), afterStop);
  // A requested stop is not an end of the stream, so OnStreamEnd must not have been called.
  EXPECT_EQ(source->Pin().ended, S_OK);
}

TEST_F(LiveSourceStream, RefusesATypeItDoesNotOffer) {
  IPin* input = RendererInput();
  // Differs from the offered type only in the width and image size, that is in the format bytes
  // and the sample size.
  CMediaType other = Rgb24(64, 16);
  EXPECT_EQ(source->Pin().Connect(input, &other), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_FALSE(source->Pin().IsConnected());
  IPin* peer = nullptr;
  // The refused attempt must leave no half-made connection behind.
  EXPECT_EQ(source->Pin().ConnectedTo(&peer), VFW_E_NOT_CONNECTED);
  EXPECT_EQ(peer, nullptr);
  input->Release();
}

TEST_F(LiveSourceStream, AFailingSourceEndsItsStreamWithAnEvent) {
  // Set before Run, while no streaming thread exists.
  source->Pin().failAfter = 3;
  IPin* input = RendererInput();
  ASSERT_EQ(graph->ConnectDirect(&source->Pin(), input, nullptr), S_OK);
  input->Release();
  ComPtr<IMediaEventEx> events;
  ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events)), S_OK);
  ComPtr<IMediaControl> control;
  ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  long code = 0;
  LONG_PTR p1 = 0, p2 = 0;
  bool aborted = false;
  // Other events may arrive first, so it reads on until the abort appears: up to 20 tries of 100
  // ms each.
  for (int i = 0; i < 20 && !aborted; ++i) {
    if (events->GetEvent(&code, &p1, &p2, 100) != S_OK) continue;
    aborted = code == EC_ERRORABORT && p1 == E_ABORT;
    // Every event fetched has its parameters freed, but only after they have been compared.
    events->FreeEventParams(code, p1, p2);
  }
  EXPECT_TRUE(aborted);
  // The failing fourth call adds nothing to the count.
  EXPECT_EQ(source->Pin().filled.load(), 3);
  EXPECT_EQ(control->Stop(), S_OK);
}

TEST(ClassFactory, RefusesAggregationAndCountsItsObjects) {
  static const dshowbase::CFactoryTemplate entry{L"Test Source", &kTestSourceClsid, [](HRESULT* hr) -> dshowbase::CUnknown* {
    *hr = S_OK;
    return new TestSource;
  }};
  auto* factory = new dshowbase::CClassFactory(entry);
  factory->AddRef();
  // Taken once the factory exists, so anything the factory itself adds is already in the baseline.
  const LONG before = dshowbase::CUnknown::ObjectCount();
  IUnknown* object = nullptr;
  // Any non-null outer object asks for aggregation; the factory is simply one at hand.
  IUnknown* outer = factory;
  EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void**>(&object)), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  // Here the object is created and then lacks the interface, so the factory has to destroy it
  // again.
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&object)), E_NOINTERFACE);
  EXPECT_EQ(dshowbase::CUnknown::ObjectCount(), before);  // the refused object is gone
  IBaseFilter* filter = nullptr;
  ASSERT_EQ(factory->CreateInstance(nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter)), S_OK);
  CLSID clsid{};
  EXPECT_EQ(filter->GetClassID(&clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, kTestSourceClsid));
  EXPECT_GT(dshowbase::CUnknown::ObjectCount(), before);
  filter->Release();
  // The caller's release was the last reference, so the source and all it counted are gone.
  EXPECT_EQ(dshowbase::CUnknown::ObjectCount(), before);
  factory->Release();
}

}  // namespace
