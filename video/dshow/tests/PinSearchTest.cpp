// Pins of a filter: search by direction, name part and category; counts; connections; what
// hangs downstream of a filter and what stands upstream of it.
#include "video/dshow/PinSearch.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/support/TestFilter.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::TestFilter;
using testfilters::TestPin;

namespace {

// Releases the test filters it was given when it goes.
struct Filters {
  // One reference per filter is dropped here; a graph that a filter was added to keeps its own.
  ~Filters() {
    for (TestFilter* filter : held) filter->Release();
  }
  // The pointer is borrowed: it stays good while this object lives, and the caller must not
  // release it.
  TestFilter* Make() {
    held.push_back(new TestFilter(CLSID_TestOther));
    return held.back();
  }
  std::vector<TestFilter*> held;
};

TEST(PinSearch, FindsPinsByDirectionNamePartAndCategory) {
  Filters filters;
  TestFilter* filter = filters.Make();
  // Pins are numbered in the order they are added, so Pin(0) is the only input and Pin(1) to
  // Pin(3) are the outputs.
  filter->AddPin(L"Analog Video In", PINDIR_INPUT)->category = PIN_CATEGORY_ANALOGVIDEOIN;
  filter->AddPin(L"Capture", PINDIR_OUTPUT)->category = PIN_CATEGORY_CAPTURE;
  filter->AddPin(L"Still \u00e9", PINDIR_OUTPUT)->category = PIN_CATEGORY_STILL;
  filter->AddPin(L"Preview", PINDIR_OUTPUT)->category = PIN_CATEGORY_PREVIEW;

  // Three outputs fit, and the first in pin order is the answer.
  EXPECT_EQ(FindPin(filter, PINDIR_OUTPUT).Get(), filter->Pin(1));
  EXPECT_EQ(FindPin(filter, PINDIR_INPUT).Get(), filter->Pin(0));
  EXPECT_EQ(FindPin(filter, PINDIR_OUTPUT, L"view").Get(), filter->Pin(3));
  EXPECT_EQ(FindPin(filter, PINDIR_OUTPUT, L"\u00e9").Get(), filter->Pin(2));
  EXPECT_EQ(FindPin(filter, PINDIR_OUTPUT, L"Analog"), nullptr);  // an input, not an output
  EXPECT_EQ(FindPin(filter, PINDIR_OUTPUT, L"capture"), nullptr);  // name parts keep their case
  EXPECT_EQ(FindPin(nullptr, PINDIR_OUTPUT), nullptr);

  EXPECT_EQ(FindPinByCategory(filter, PINDIR_OUTPUT, PIN_CATEGORY_PREVIEW).Get(), filter->Pin(3));
  EXPECT_EQ(FindPinByCategory(filter, PINDIR_INPUT, PIN_CATEGORY_ANALOGVIDEOIN).Get(), filter->Pin(0));
  // Direction and category must both match: the capture pin exists, but it is an output.
  EXPECT_EQ(FindPinByCategory(filter, PINDIR_INPUT, PIN_CATEGORY_CAPTURE), nullptr);
  EXPECT_EQ(GetPinCategory(filter->Pin(2)), PIN_CATEGORY_STILL);
  TestFilter* plain = filters.Make();
  plain->AddPin(L"Out", PINDIR_OUTPUT);
  EXPECT_EQ(GetPinCategory(plain->Pin(0)), GUID_NULL);
  EXPECT_EQ(GetPinName(filter->Pin(2)), L"Still \u00e9");

  // Starting at 9 shows that CountPins sets both numbers and does not add to them.
  ULONG nInputs = 9, nOutputs = 9;
  CountPins(filter, nInputs, nOutputs);
  EXPECT_EQ(nInputs, 1u);
  EXPECT_EQ(nOutputs, 3u);
}

TEST(PinSearch, AllPinsConnectedOnlyWhenEveryPinIs) {
  Filters filters;
  TestFilter* source = filters.Make();
  TestFilter* sink = filters.Make();
  TestPin* out = source->AddPin(L"Out", PINDIR_OUTPUT);
  TestPin* in = sink->AddPin(L"In", PINDIR_INPUT);
  EXPECT_FALSE(AllPinsConnected(source));
  TestPin::Wire(out, in);
  EXPECT_TRUE(AllPinsConnected(source));
  EXPECT_TRUE(AllPinsConnected(sink));
  // One open pin is enough to turn the answer: In is still wired, Second In is not.
  sink->AddPin(L"Second In", PINDIR_INPUT);
  EXPECT_FALSE(AllPinsConnected(sink));
  EXPECT_TRUE(AllPinsConnected(filters.Make()));  // no pins: none unconnected
  // Both ends are unwired while the two filters are still held; they are released only when the
  // scope ends.
  out->Unwire();
  in->Unwire();
}

// Upstream feeds Source, whose Out 1 leads through Middle to Sink and whose Out 2 leads to Side.
// Removal from Source must therefore follow both outputs, and go two filters deep on the first.
TEST(PinSearch, RemoveDownstreamTakesEveryBranchOutOfTheGraph) {
  ComPtr<IGraphBuilder> graph = NewGraph();
  Filters filters;
  auto add = [&](const wchar_t* name) {
    TestFilter* filter = filters.Make();
    graph->AddFilter(filter, name);
    return filter;
  };
  TestFilter* upstream = add(L"Upstream");
  TestFilter* source = add(L"Source");
  TestFilter* middle = add(L"Middle");
  TestFilter* sink = add(L"Sink");
  TestFilter* side = add(L"Side");
  const auto video = testfilters::VideoType(MEDIASUBTYPE_RGB24, 8, 8, 24);
  auto out = [&](TestFilter* f, const wchar_t* name) {
    TestPin* pin = f->AddPin(name, PINDIR_OUTPUT);
    // ConnectDirect is given no media type below, so the two pins have to settle on one
    // themselves; each output offers this RGB24 type for that.
    pin->offered = {video};
    return pin;
  };
  TestPin* upstreamOut = out(upstream, L"Out");
  TestPin* sourceIn = source->AddPin(L"In", PINDIR_INPUT);
  TestPin* sourceOut1 = out(source, L"Out 1");
  TestPin* sourceOut2 = out(source, L"Out 2");
  TestPin* middleIn = middle->AddPin(L"In", PINDIR_INPUT);
  TestPin* middleOut = out(middle, L"Out");
  TestPin* sinkIn = sink->AddPin(L"In", PINDIR_INPUT);
  TestPin* sideIn = side->AddPin(L"In", PINDIR_INPUT);
  ASSERT_EQ(graph->ConnectDirect(upstreamOut, sourceIn, nullptr), S_OK);
  ASSERT_EQ(graph->ConnectDirect(sourceOut1, middleIn, nullptr), S_OK);
  ASSERT_EQ(graph->ConnectDirect(middleOut, sinkIn, nullptr), S_OK);
  ASSERT_EQ(graph->ConnectDirect(sourceOut2, sideIn, nullptr), S_OK);

  RemoveDownstream(graph.Get(), source);
  EXPECT_EQ(FilterNames(graph.Get()), (std::vector<std::wstring>{L"Source", L"Upstream"}));
  // The filters taken out of the graph are still held by the test, so their pins can be asked
  // here. Source stays in the graph, yet both its outputs have lost their peers.
  EXPECT_EQ(sourceOut1->Peer(), nullptr);
  EXPECT_EQ(sourceOut2->Peer(), nullptr);
  EXPECT_EQ(middleOut->Peer(), nullptr);
  EXPECT_EQ(sourceIn->Peer(), upstreamOut);  // upstream stays as it was
}

// The chain is tuner, crossbar, card. Asked from the card, the search has to pass through the
// crossbar to reach the tuner, two filters up.
TEST(PinSearch, UpstreamInterfaceIsLookedForAboveTheFilterOnly) {
  Filters filters;
  TestFilter* tuner = filters.Make();
  tuner->Tuner();
  TestFilter* crossbar = filters.Make();
  crossbar->Crossbar();
  TestFilter* card = filters.Make();
  card->Tuner();  // its own tuner interface is not upstream of it
  TestPin* tunerOut = tuner->AddPin(L"Out", PINDIR_OUTPUT);
  TestPin* crossbarIn = crossbar->AddPin(L"In", PINDIR_INPUT);
  TestPin* crossbarOut = crossbar->AddPin(L"Out", PINDIR_OUTPUT);
  TestPin* cardIn = card->AddPin(L"In", PINDIR_INPUT);
  TestPin::Wire(tunerOut, crossbarIn);
  TestPin::Wire(crossbarOut, cardIn);

  ComPtr<IUnknown> found = FindUpstreamInterface(card, IID_IAMTVTuner);
  // Pointers to different interfaces of one COM object may differ, so the objects are compared by
  // identity and not by address. A search that began at the card itself would find the card's
  // tuner interface and fail here.
  EXPECT_TRUE(IsSameObject(found.Get(), static_cast<IBaseFilter*>(tuner)));
  EXPECT_TRUE(IsSameObject(FindUpstreamInterface(card, IID_IAMCrossbar).Get(), static_cast<IBaseFilter*>(crossbar)));
  // The tuner has this interface itself, but nothing is wired above it.
  EXPECT_EQ(FindUpstreamInterface(tuner, IID_IAMTVTuner), nullptr);
  EXPECT_EQ(FindUpstreamInterface(card, IID_IAMAnalogVideoDecoder), nullptr);
  for (TestPin* pin : {tunerOut, crossbarIn, crossbarOut, cardIn}) pin->Unwire();
}

}  // namespace
