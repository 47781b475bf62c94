/*
 * Checks that the machine can create the DirectShow filter graph and capture graph builder, that
 * the builder accepts the graph, and that the graph offers IMediaControl. The references are
 * dropped before COM is shut down.
 */
#include <windows.h>
#include <dshow.h>

#include <gtest/gtest.h>

namespace {

TEST(DirectShow, FilterGraphAndCaptureGraphBuilderAreCreated) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  IGraphBuilder* graph = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                             reinterpret_cast<void**>(&graph)), S_OK);
  ICaptureGraphBuilder2* builder = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICaptureGraphBuilder2, reinterpret_cast<void**>(&builder)), S_OK);
  EXPECT_EQ(builder->SetFiltergraph(graph), S_OK);
  IMediaControl* control = nullptr;
  EXPECT_EQ(graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control)), S_OK);
  // The query above only reports a failure and goes on, so the pointer may be null.
  if (control) control->Release();
  builder->Release();
  graph->Release();
  CoUninitialize();
}

}  // namespace
