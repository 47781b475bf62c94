// Recording graphs: the capture stream into the AVI multiplexer, through the chosen compressor
// or, when it is not installed, uncompressed after telling the user; the preview stays in the
// view; the compressor list; back to live video.
#include <windows.h>
#include <dshow.h>
#include <gtest/gtest.h>
#include <uuids.h>

#include <memory>
#include <string>
#include <vector>

#include "video/dshow/CaptureController.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/PreviewController.h"
#include "video/dshow/tests/AdminTest.h"
#include "video/dshow/tests/support/TestCaptureBuilder.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;

namespace {

// {5A0C31E4-2F7B-4D0A-9C1E-3B8E6F21D7A4}
constexpr CLSID CLSID_TestCompressor = {0x5a0c31e4, 0x2f7b, 0x4d0a, {0x9c, 0x1e, 0x3b, 0x8e, 0x6f, 0x21, 0xd7, 0xa4}};
constexpr wchar_t kCompressorName[] = L"Graphlet Test Compressor";

// The tests take Pin(0) as the input, so the order of the AddPin calls matters.
TestFilter* MakeCompressor() {
  TestFilter* compressor = new TestFilter(CLSID_TestCompressor);
  compressor->AddPin(L"Input", PINDIR_INPUT);
  compressor->AddPin(L"Output", PINDIR_OUTPUT)->offered = {testfilters::VideoType(MEDIASUBTYPE_MJPG, 640, 480, 24)};
  return compressor;
}

// The filter whose output feeds pin, or NULL.
ComPtr<IBaseFilter> UpstreamOf(IPin* pin) {
  ComPtr<IPin> peer;
  PIN_INFO info = {};
  // A null or unconnected pin ends here, before info.pFilter is used.
  if (pin == nullptr || pin->ConnectedTo(&peer) != S_OK || FAILED(peer->QueryPinInfo(&info))) return nullptr;
  ComPtr<IBaseFilter> filter;
  // QueryPinInfo returns pFilter with a reference added. Attach takes that one over; an assignment
  // would add a second and leak the filter.
  filter.Attach(info.pFilter);
  return filter;
}

// Each test starts with the live graph of the one registered camera running, then switches to
// recording and back. The capture builder is replaced by one whose log gives the multiplexer, file
// names and file types of the recordings, and the tests walk the graph upstream from that
// multiplexer.
class AdminRecordingTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    ASSERT_TRUE(m_builder.Registered());
    m_admin = NewAdmin();
    QueueChoice(0);
    ASSERT_TRUE(m_admin->ChooseDevice(FALSE));
  }
  void TearDown() override {
    // The administrator goes first, while the view and the device list that the base class tears
    // down still exist.
    m_admin.reset();
    AdminTest::TearDown();
  }
  // Asked anew on each call, since a switch between live video and recording can change the
  // current graph.
  IGraphBuilder* Graph() { return m_admin->GetCurrentGraph()->GetGraph(); }
  TestFilter* Mux() { return m_builder.Log().mux; }

  testfilters::TestCaptureBuilderOverride m_builder;
  // Held by pointer so that a test can unregister the camera while the administrator lives.
  std::unique_ptr<DeviceRegistration> m_camera = std::make_unique<DeviceRegistration>(
      CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Recording Cam", L"graphletcore recording 1",
      [] { return MakeUsbCamera(CLSID_TestCameraA); });
  std::unique_ptr<CAdminDShow> m_admin;
};

// A compressor that cannot be created costs one prompt, not the recording: StartRecording still
// succeeds, and the Smart Tee feeds the multiplexer directly.
TEST_F(AdminRecordingTest, MissingCompressorIsNamedThenTheRecordingIsUncompressed) {
  CPersonRecorder person;
  m_admin->SetCompressor(L"Nowhere Codec");
  // A hex escape takes in all the hex digits that follow it; here the backslash, the space and the
  // dot end the three escapes after four digits each.
  const std::wstring path = L"C:\\Aufnahme \x5f55\x50cf \x00fc.avi";
  ASSERT_TRUE(m_admin->StartRecording(path.c_str()));
  EXPECT_TRUE(m_admin->IsRecording());
  ASSERT_EQ(person.GetPrompts().size(), 1u);
  EXPECT_EQ(person.GetPrompts()[0].strText, L"Nowhere Codec failed to create!");

  ASSERT_NE(dynamic_cast<CCaptureController*>(m_admin->GetController()), nullptr);
  EXPECT_TRUE(m_admin->GetController()->IsRunning());
  // An AVI file at the path as given, characters outside the code page kept.
  ASSERT_EQ(m_builder.Log().fileNames.size(), 1u);
  EXPECT_EQ(m_builder.Log().fileNames[0], path);
  EXPECT_EQ(m_builder.Log().fileTypes[0], MEDIASUBTYPE_Avi);
  EXPECT_EQ(m_admin->GetCaptureSettings().m_strRecordPath, path.c_str());
  // The camera has no preview pin: a Smart Tee feeds the file and the view.
  ASSERT_NE(Mux(), nullptr);
  const ComPtr<IBaseFilter> tee = UpstreamOf(Mux()->Pin(0));
  ASSERT_TRUE(tee);
  EXPECT_EQ(ClassOf(tee.Get()), CLSID_SmartTee);
  const ComPtr<IBaseFilter> renderer = FilterNamed(Graph(), L"Video Renderer");
  ASSERT_TRUE(renderer);
  EXPECT_TRUE(IsSameObject(UpstreamOf(FindPin(renderer.Get(), PINDIR_INPUT).Get()).Get(), tee.Get()));
  EXPECT_EQ(FilterNamed(Graph(), L"Nowhere Codec"), nullptr);
  ASSERT_NE(m_admin->GetVideoWindow(), nullptr);
  OAHWND owner = 0;
  m_admin->GetVideoWindow()->get_Owner(&owner);
  EXPECT_EQ(reinterpret_cast<HWND>(owner), m_view.GetSafeHwnd());
}

TEST_F(AdminRecordingTest, InstalledCompressorSitsBetweenTheCaptureStreamAndTheFile) {
  DeviceRegistration compressor(CLSID_VideoCompressorCategory, CLSID_TestCompressor, kCompressorName,
                                L"graphletcore compressor", MakeCompressor);
  ASSERT_TRUE(compressor.Registered());
  // SetUp created the administrator before this compressor was registered, so its list has to be
  // read again.
  m_admin->RefreshCompressors();
  bool listed = false;
  for (INT_PTR i = 0; i < m_admin->GetCompressorNames().GetSize(); ++i) {
    listed = listed || m_admin->GetCompressorNames()[i] == kCompressorName;
  }
  EXPECT_TRUE(listed);

  CPersonRecorder person;
  m_admin->SetCompressor(kCompressorName);
  ASSERT_TRUE(m_admin->StartRecording(L"C:\\compressed.avi"));
  EXPECT_TRUE(person.GetPrompts().empty());
  const ComPtr<IBaseFilter> inGraph = FilterNamed(Graph(), kCompressorName);
  ASSERT_TRUE(inGraph);
  EXPECT_EQ(ClassOf(inGraph.Get()), CLSID_TestCompressor);
  ASSERT_NE(Mux(), nullptr);
  EXPECT_TRUE(IsSameObject(UpstreamOf(Mux()->Pin(0)).Get(), inGraph.Get()));
  // With the check above this gives the order Smart Tee, compressor, multiplexer: compression
  // happens on the file's side of the tee.
  EXPECT_EQ(ClassOf(UpstreamOf(compressor.Last()->Pin(0)).Get()), CLSID_SmartTee);

  // An empty compressor clears the choice: the next recording goes straight into the file.
  ASSERT_TRUE(m_admin->StopRecording());
  m_admin->SetCompressor(L"");
  ASSERT_TRUE(m_admin->StartRecording(L"C:\\plain.avi"));
  EXPECT_EQ(FilterNamed(Graph(), kCompressorName), nullptr);
  EXPECT_EQ(ClassOf(UpstreamOf(Mux()->Pin(0)).Get()), CLSID_SmartTee);
}

// Stopping without a recording and starting a second one both give FALSE and change nothing: the
// preview controller stays, and the log still holds just first.avi.
TEST_F(AdminRecordingTest, RecordingAndLiveVideoTakeTurns) {
  EXPECT_FALSE(m_admin->StopRecording());
  EXPECT_NE(dynamic_cast<CPreviewController*>(m_admin->GetController()), nullptr);
  ASSERT_TRUE(m_admin->StartRecording(L"C:\\first.avi"));
  EXPECT_FALSE(m_admin->StartRecording(L"C:\\second.avi"));
  EXPECT_EQ(m_builder.Log().fileNames, std::vector<std::wstring>{L"C:\\first.avi"});
  ASSERT_TRUE(m_admin->StopRecording());
  EXPECT_FALSE(m_admin->IsRecording());
  ASSERT_NE(dynamic_cast<CPreviewController*>(m_admin->GetController()), nullptr);
  EXPECT_TRUE(m_admin->GetController()->IsRunning());
  EXPECT_EQ(FilterNamed(Graph(), L"Test Mux"), nullptr);
  EXPECT_EQ(m_admin->GetCurrentGraph()->GetState(), GRAPH_RUNNING);
  // One video window in the view at a time.
  int children = 0;
  for (HWND child = ::GetWindow(m_view.GetSafeHwnd(), GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ++children;
  }
  EXPECT_EQ(children, 1);
}

TEST_F(AdminRecordingTest, RecordingThatCannotBeBuiltLeavesNoGraph) {
  // The device is gone: neither the recording nor the live graph can be built.
  m_camera.reset();
  EXPECT_FALSE(m_admin->StartRecording(L"C:\\lost.avi"));
  // A failed start still enters recording mode: a controller exists, but it is not running and has
  // no graph. Success therefore shows in StartRecording's result, not in IsRecording.
  EXPECT_TRUE(m_admin->IsRecording());
  EXPECT_FALSE(m_admin->GetController()->IsRunning());
  EXPECT_EQ(m_admin->GetCurrentGraph(), nullptr);
  // FALSE here means that live video could not be started again; recording mode has ended all the
  // same, as the next check shows.
  EXPECT_FALSE(m_admin->StopRecording());
  EXPECT_FALSE(m_admin->IsRecording());
  EXPECT_EQ(m_admin->GetCurrentGraph(), nullptr);
}

}  // namespace
