/*
 * Drives a filter graph from a single-threaded apartment on behalf of the fixtures derived from
 * GraphTest. SetUp enters the apartment and makes the graph, the test adds and connects filters,
 * RunFrames waits on the source's frame counter, and TearDown takes it all down. Waiting goes
 * through PumpUntil, so messages are still handled while other threads stream. AddSource must come
 * before RunFrames, which uses the source without checking for null.
 */
#include "platform/standins/dshow/tests/StandinTest.h"

namespace standintest {

bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - start > timeoutMs) return false;
    // Wakes for a message, or after 10 ms at the latest, since a condition changed by another
    // thread may post none.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void Pump(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

ComPtr<IPin> PinOf(IUnknown* filter, PIN_DIRECTION direction) {
  ComPtr<IBaseFilter> base;
  if (FAILED(filter->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(base.GetAddressOf())))) return nullptr;
  ComPtr<IEnumPins> pins;
  base->EnumPins(&pins);
  ComPtr<IPin> pin;
  while (pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    PIN_DIRECTION own{};
    if (SUCCEEDED(pin->QueryDirection(&own)) && own == direction) return pin;
  }
  return nullptr;
}

bool GraphHolds(IGraphBuilder* graph, const CLSID& clsid) {
  ComPtr<IEnumFilters> filters;
  graph->EnumFilters(&filters);
  ComPtr<IBaseFilter> filter;
  while (filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK) {
    CLSID own{};
    if (SUCCEEDED(filter->GetClassID(&own)) && IsEqualCLSID(own, clsid)) return true;
  }
  return false;
}

void GraphTest::SetUp() {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(graph.GetAddressOf())), S_OK);
  ASSERT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(control.GetAddressOf())), S_OK);
  ASSERT_EQ(graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(events.GetAddressOf())), S_OK);
}

void GraphTest::TearDown() {
  // Streaming ends before anything is released. The source has its own reference from AddSource
  // and goes after the graph; all of it must precede CoUninitialize.
  if (control) control->Stop();
  control.Reset();
  events.Reset();
  graph.Reset();
  if (source) source->Release();
  source = nullptr;
  Pump(20);
  CoUninitialize();
}

TestSource* GraphTest::AddSource(const FrameFormat& format) {
  source = new TestSource(format);
  source->AddRef();
  EXPECT_EQ(graph->AddFilter(source, L"Source"), S_OK);
  return source;
}

ComPtr<IBaseFilter> GraphTest::AddFilter(const CLSID& clsid, const wchar_t* name) {
  ComPtr<IBaseFilter> filter;
  EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                             reinterpret_cast<void**>(filter.GetAddressOf())), S_OK);
  if (filter) {
    EXPECT_EQ(graph->AddFilter(filter.Get(), name), S_OK);
  }
  return filter;
}

void GraphTest::RunFrames(std::uint32_t frames) {
  // Counted from the present total, so a second call waits for new frames.
  const std::uint32_t target = source->Pin().filled + frames;
  ASSERT_TRUE(SUCCEEDED(control->Run()));
  ASSERT_TRUE(PumpUntil([&] { return source->Pin().filled >= target; }, 5000)) << "the source made no frames";
  // The last frame made has reached the filters behind it.
  Pump(30);
}

}  // namespace standintest
