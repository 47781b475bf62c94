// The graph administrator on test cameras: the chooser and its remembered position, the
// preview graph of a USB camera in the view, the graph's states and events, device arrivals,
// and a computer without a sound device.
#include "video/dshow/AdminDShow.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include <memory>
#include <string>
#include <vector>

#include "video/dshow/DeviceChooser.h"
#include "video/dshow/DeviceObserver.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/tests/AdminTest.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::ClassOverride;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;

namespace {

// Runs a CAdminDShow against registered test cameras and checks from outside what it built: the
// filter graph, the video window, the view's messages and the device names. A test queues the
// chooser's answer, calls ChooseDevice and then looks at the running graph; FALSE asks the
// chooser, TRUE reuses the remembered position. That position is shared between administrators and
// counts entries in sorted order, while the names are listed as registered: with B-cam before
// A-cam, position 0 is A-cam and 1 is B-cam.
class AdminDShowTest : public AdminTest {
 protected:
  // B-cam is declared first so that it is registered first; the tests rely on the list differing
  // from its sorted order. The pointers let a test unplug one camera.
  std::unique_ptr<DeviceRegistration> m_bcam = std::make_unique<DeviceRegistration>(
      CLSID_VideoInputDeviceCategory, CLSID_TestCameraB, L"B-cam", L"graphletcore admin 1",
      [] { return MakeUsbCamera(CLSID_TestCameraB); });
  std::unique_ptr<DeviceRegistration> m_acam = std::make_unique<DeviceRegistration>(
      CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"A-cam", L"graphletcore admin 2",
      [] { return MakeUsbCamera(CLSID_TestCameraA); });
};

TEST_F(AdminDShowTest, FirstEntryOfTheSortedChooserStartsACamListedSecond) {
  ASSERT_TRUE(m_bcam->Registered() && m_acam->Registered());
  auto admin = NewAdmin();
  ASSERT_EQ(Names(*admin), (std::vector<std::wstring>{L"B-cam", L"A-cam"}));
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  ASSERT_EQ(ChooserCalls().size(), 1u);
  // The chooser is handed the names unsorted: its answer 0 must not be used as an index into this
  // list, where it would be B-cam.
  EXPECT_EQ(ChooserCalls()[0], (std::vector<std::wstring>{L"B-cam", L"A-cam"}));
  EXPECT_EQ(admin->GetCurrentDeviceName(), L"A-cam");
  EXPECT_EQ(admin->GetCaptureSettings().GetDeviceName(), L"A-cam");
  EXPECT_EQ(GetChooserPosition(), 0);
  // A-cam's filter is in the graph, its capture pin straight on the mixing renderer.
  ASSERT_NE(admin->GetController(), nullptr);
  EXPECT_TRUE(admin->GetController()->IsRunning());
  IGraphBuilder* graph = admin->GetCurrentGraph()->GetGraph();
  const ComPtr<IBaseFilter> capture = FilterNamed(graph, L"Video Capture");
  ASSERT_TRUE(capture);
  EXPECT_EQ(ClassOf(capture.Get()), CLSID_TestCameraA);
  const ComPtr<IBaseFilter> renderer = FilterNamed(graph, L"Video Renderer");
  ASSERT_TRUE(renderer);
  EXPECT_EQ(ClassOf(renderer.Get()), CLSID_VideoMixingRenderer9);
  const ComPtr<IPin> rendererInput = FindPin(renderer.Get(), PINDIR_INPUT, L"VMR Input0");
  ASSERT_TRUE(rendererInput);
  ComPtr<IPin> peer;
  ASSERT_EQ(rendererInput->ConnectedTo(&peer), S_OK);
  // The renderer's peer is the camera's own pin 0, so neither a Smart Tee nor a grabber sits
  // between them.
  EXPECT_TRUE(IsSameObject(peer.Get(), static_cast<IPin*>(m_acam->Last()->Pin(0))));
  EXPECT_EQ(FilterNamed(graph, L"Image Grabber"), nullptr);
  EXPECT_EQ(admin->GetCurrentGraph()->GetState(), GRAPH_RUNNING);
  EXPECT_TRUE(admin->GetController()->IsCaptureFilter(capture.Get()));
  EXPECT_EQ(admin->GetPictureWidth(), 640);
  EXPECT_EQ(admin->GetPictureHeight(), 480);
}

// The queued -1 is a cancel. With nothing remembered there is no controller and no graph, and the
// graph operations below must answer FALSE in that state.
TEST_F(AdminDShowTest, ChooserCancelledOnTheFirstStartChoosesNothing) {
  auto admin = NewAdmin();
  QueueChoice(-1);
  EXPECT_FALSE(admin->ChooseDevice(FALSE));
  EXPECT_EQ(GetChooserPosition(), -1);
  EXPECT_EQ(admin->GetController(), nullptr);
  EXPECT_EQ(admin->GetCurrentGraph(), nullptr);
  EXPECT_EQ(admin->GetCurrentDeviceName(), L"");
  // Reusing a choice that was never made asks nobody and fails the same way.
  EXPECT_FALSE(admin->ChooseDevice(TRUE));
  EXPECT_EQ(ChooserCalls().size(), 1u);
  EXPECT_FALSE(admin->RunGraph());
  EXPECT_FALSE(admin->PauseGraph());
  EXPECT_FALSE(admin->StopGraph());
  EXPECT_FALSE(admin->Snapshot(L"C:\\never.bmp"));
}

// Sorted position 1 is B-cam. The third administrator shows that the position outlives the first
// two, and that a cancel still gives TRUE when there is a remembered choice to start.
TEST_F(AdminDShowTest, RememberedPositionIsSharedAndClampedToTheList) {
  auto first = NewAdmin();
  QueueChoice(1);
  ASSERT_TRUE(first->ChooseDevice(FALSE));
  EXPECT_EQ(first->GetCurrentDeviceName(), L"B-cam");
  // A second video of the library reuses the choice without asking.
  auto second = NewAdmin();
  ASSERT_TRUE(second->ChooseDevice(TRUE));
  EXPECT_EQ(second->GetCurrentDeviceName(), L"B-cam");
  EXPECT_EQ(ChooserCalls().size(), 1u);
  second.reset();
  first.reset();

  // A cancelled chooser keeps what was chosen before.
  auto third = NewAdmin();
  QueueChoice(-1);
  ASSERT_TRUE(third->ChooseDevice(FALSE));
  EXPECT_EQ(third->GetCurrentDeviceName(), L"B-cam");
  EXPECT_EQ(GetChooserPosition(), 1);
}

// With two cameras the valid positions are 0 and 1. The cases take the first value past the end,
// one far past it and a negative one; each becomes 0, A-cam, and the 0 is written back. The value
// -1 differs from -5: it means no choice and makes ChooseDevice(TRUE) fail.
TEST_F(AdminDShowTest, PositionBeyondTheListStartsItsFirstEntry) {
  struct Case {
    int remembered;
  } cases[] = {{2}, {7}, {-5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    SetChooserPosition(c.remembered);
    auto admin = NewAdmin();
    ASSERT_TRUE(admin->ChooseDevice(TRUE));
    EXPECT_EQ(admin->GetCurrentDeviceName(), L"A-cam");
    EXPECT_EQ(GetChooserPosition(), 0);
  }
}

TEST_F(AdminDShowTest, RememberedPositionTwoWithOneDeviceLeftStartsThatDevice) {
  // The camera goes before NewAdmin, which reads the device names; position 2 then meets a list of
  // one and falls back to its first entry.
  m_acam.reset();
  SetChooserPosition(2);
  auto admin = NewAdmin();
  ASSERT_EQ(Names(*admin), std::vector<std::wstring>{L"B-cam"});
  ASSERT_TRUE(admin->ChooseDevice(TRUE));
  EXPECT_EQ(admin->GetCurrentDeviceName(), L"B-cam");
  EXPECT_EQ(ClassOf(FilterNamed(admin->GetCurrentGraph()->GetGraph(), L"Video Capture").Get()), CLSID_TestCameraB);
}

TEST_F(AdminDShowTest, VideoWindowIsAChildOfTheViewAtThePictureSizeAndGraphEventsReachTheView) {
  auto admin = NewAdmin();
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  IVideoWindow* window = admin->GetVideoWindow();
  ASSERT_NE(window, nullptr);
  OAHWND owner = 0, drain = 0;
  ASSERT_EQ(window->get_Owner(&owner), S_OK);
  EXPECT_EQ(reinterpret_cast<HWND>(owner), m_view.GetSafeHwnd());
  ASSERT_EQ(window->get_MessageDrain(&drain), S_OK);
  EXPECT_EQ(reinterpret_cast<HWND>(drain), m_view.GetSafeHwnd());
  long style = 0, visible = OAFALSE;
  ASSERT_EQ(window->get_WindowStyle(&style), S_OK);
  EXPECT_EQ(style & (WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ASSERT_EQ(window->get_Visible(&visible), S_OK);
  EXPECT_EQ(visible, OATRUE);
  // On the screen: the renderer's window is the view's child, at its client origin.
  HWND child = ::GetWindow(m_view.GetSafeHwnd(), GW_CHILD);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(::IsWindowVisible(child));
  RECT rect = {};
  ::GetWindowRect(child, &rect);
  ::MapWindowPoints(nullptr, m_view.GetSafeHwnd(), reinterpret_cast<POINT*>(&rect), 2);
  // The rectangle was mapped from the screen to the view's client area, so right and bottom equal
  // the width and height of the 640 x 480 picture.
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);

  // An event of the graph arrives at the view as message 0x0414 with no instance value.
  ComPtr<IMediaEventSink> sink;
  ASSERT_TRUE(SUCCEEDED(admin->GetCurrentGraph()->GetGraph()->QueryInterface(IID_IMediaEventSink,
                                                                            reinterpret_cast<void**>(sink.GetAddressOf()))));
  // EC_USER starts the range of application-defined event codes, which keeps this event apart from
  // the graph's own.
  ASSERT_TRUE(SUCCEEDED(sink->Notify(EC_USER + 7, 11, 22)));
  MSG msg = {};
  bool arrived = false;
  // The notification is posted and may come after Notify has returned: up to 100 rounds with 10 ms
  // sleeps wait about a second.
  for (int i = 0; i < 100 && !arrived; ++i) {
    while (::PeekMessageW(&msg, m_view.GetSafeHwnd(), WM_GRAPH_NOTIFY, WM_GRAPH_NOTIFY, PM_REMOVE)) {
      arrived = true;
      EXPECT_EQ(msg.lParam, 0);
    }
    if (!arrived) ::Sleep(10);
  }
  EXPECT_TRUE(arrived);
  long code = 0;
  LONG_PTR param1 = 0, param2 = 0;
  IMediaEventEx* events = admin->GetCurrentGraph()->GetMediaEvent();
  bool found = false;
  // The message only signals; the event itself waits in the graph's queue, possibly behind others.
  // A timeout of 0 ends the loop as soon as the queue is empty.
  while (events->GetEvent(&code, &param1, &param2, 0) == S_OK) {
    if (code == EC_USER + 7) found = param1 == 11 && param2 == 22;
    // An event's parameters can own memory or references, so each one fetched is given back,
    // whatever its code.
    events->FreeEventParams(code, param1, param2);
  }
  EXPECT_TRUE(found);

  // The administrator's end takes the window out of the view.
  admin.reset();
  EXPECT_EQ(::GetWindow(m_view.GetSafeHwnd(), GW_CHILD), nullptr);
}

// Each step starts from the state the last one left: pausing twice must succeed, and a stopped
// graph must run again. The graph pointer is taken once, so the operations have to keep the same
// graph.
TEST_F(AdminDShowTest, GraphStatesFollowRunPauseAndStop) {
  auto admin = NewAdmin();
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  CDXGraph* graph = admin->GetCurrentGraph();
  ASSERT_NE(graph, nullptr);
  OAFilterState state = State_Stopped;
  struct Step {
    BOOL (CAdminDShow::*operation)();
    int graphState;
    OAFilterState filterState;
  } steps[] = {{&CAdminDShow::PauseGraph, GRAPH_PAUSED, State_Paused},
               {&CAdminDShow::PauseGraph, GRAPH_PAUSED, State_Paused},
               {&CAdminDShow::RunGraph, GRAPH_RUNNING, State_Running},
               {&CAdminDShow::StopGraph, GRAPH_STOPPED, State_Stopped},
               {&CAdminDShow::RunGraph, GRAPH_RUNNING, State_Running}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.graphState);
    EXPECT_TRUE((admin.get()->*step.operation)());
    EXPECT_EQ(graph->GetState(), step.graphState);
    // A state change may finish after the call that asked for it; GetState waits up to 1000 ms for
    // it.
    graph->GetMediaControl()->GetState(1000, &state);
    EXPECT_EQ(state, step.filterState);
  }
}

// Both administrators read their names before C-cam exists and are not refreshed by the test, so
// the arrival has to reach them through the shared device list. C-cam comes last, in the order of
// registration.
TEST_F(AdminDShowTest, PluggedCameraJoinsTheNamesOfEveryAdministrator) {
  auto first = NewAdmin();
  auto second = NewAdmin();
  DeviceRegistration ccam(CLSID_VideoInputDeviceCategory, CLSID_TestCameraC, L"C-cam", L"graphletcore admin 3",
                          [] { return MakeUsbCamera(CLSID_TestCameraC); });
  ASSERT_TRUE(ccam.Registered());
  // As the device observer passes an arrival on.
  GetDeviceList()->ReceiveMessage(DEVICE_ARRIVED, const_cast<wchar_t*>(ccam.DisplayName().c_str()),
                                  static_cast<CMsgStation*>(GetDeviceList()->GetObserver()));
  EXPECT_EQ(Names(*first), (std::vector<std::wstring>{L"B-cam", L"A-cam", L"C-cam"}));
  EXPECT_EQ(Names(*second), (std::vector<std::wstring>{L"B-cam", L"A-cam", L"C-cam"}));
}

TEST_F(AdminDShowTest, LiveVideoNeedsNoSoundDevice) {
  // A factory that gives null makes the creation of this class fail. It must be in place before
  // ChooseDevice builds the graph.
  ClassOverride noSound(CLSID_DSoundRender, [] { return static_cast<TestFilter*>(nullptr); });
  ASSERT_TRUE(noSound.Registered());
  auto admin = NewAdmin();
  QueueChoice(0);
  ASSERT_TRUE(admin->ChooseDevice(FALSE));
  EXPECT_TRUE(admin->GetController()->IsRunning());
  EXPECT_EQ(FilterNamed(admin->GetCurrentGraph()->GetGraph(), L"Audio Renderer"), nullptr);
  EXPECT_NE(admin->GetVideoWindow(), nullptr);
}

}  // namespace
