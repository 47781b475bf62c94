#pragma once
// What the stand-ins' tests share: a graph on an apartment thread that pumps its messages
// while it waits, with a test source added.
#include <windows.h>
#include <dshow.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/standins/dshow/tests/TestSource.h"

namespace standintest {

using Microsoft::WRL::ComPtr;

// Runs the thread's messages until `condition` holds or `timeoutMs` passed.
bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs);
// Runs the thread's messages for `ms`.
void Pump(DWORD ms);

// The first pin of `filter` with this direction.
ComPtr<IPin> PinOf(IUnknown* filter, PIN_DIRECTION direction);
// Whether the graph holds a filter of this class.
bool GraphHolds(IGraphBuilder* graph, const CLSID& clsid);

class GraphTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A test source of this format in the graph, named "Source".
  TestSource* AddSource(const FrameFormat& format);
  // A filter of this class in the graph.
  ComPtr<IBaseFilter> AddFilter(const CLSID& clsid, const wchar_t* name);
  // Runs the graph until the source made `frames` more frames.
  void RunFrames(std::uint32_t frames);

  ComPtr<IGraphBuilder> graph;
  ComPtr<IMediaControl> control;
  ComPtr<IMediaEventEx> events;
  TestSource* source = nullptr;  // held
};

}  // namespace standintest
