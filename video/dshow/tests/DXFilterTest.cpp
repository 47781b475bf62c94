// Filter wrappers: in and out of the graph, the renderer fallbacks, the grabber's private
// interface, and capture devices bound by friendly or display name.
#include "video/dshow/DXFilter.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include "video/dshow/DVCaptureFilter.h"
#include "video/dshow/DeviceSearch.h"
#include "video/dshow/ImageGrabberFilter.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/StockFilters.h"
#include "video/dshow/VideoCaptureFilter.h"
#include "video/dshow/VideoRendererFilter.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/support/TestRegistration.h"
#include "video/dshow/tests/support/TestStillSources.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::ClassOverride;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;

namespace {

// Runs the filter wrappers on graphs from NewGraph and reads back the names and classes of the
// filters they hold. ClassOverride decides what a class makes and DeviceRegistration puts test
// cameras among the capture devices; both must be in place before Add and stay in scope while the
// test relies on them. Unmakeable is a factory that returns null, so a class overridden with it
// cannot be created and the wrapper has to fail or fall back.
TestFilter* Unmakeable() { return nullptr; }

TEST(DXFilter, AddPutsTheFilterIntoTheGraphOnceAndRemoveAndDestructionTakeItOut) {
  ComPtr<IGraphBuilder> graph = NewGraph();
  {
    CSmartTeeFilter tee(graph.Get());
    ASSERT_TRUE(tee.Add());
    // A second Add succeeds but must not put the filter in again: the list below still holds one
    // name, not two.
    ASSERT_TRUE(tee.Add());
    EXPECT_EQ(FilterNames(graph.Get()), std::vector<std::wstring>{L"Smart Tee"});
    EXPECT_EQ(ClassOf(FilterNamed(graph.Get(), L"Smart Tee").Get()), CLSID_SmartTee);
    // Remove also lets go of the wrapper's own pointer, so GetFilter is null afterwards and a
    // later Add has to make a new filter.
    tee.Remove();
    EXPECT_TRUE(FilterNames(graph.Get()).empty());
    EXPECT_EQ(tee.GetFilter(), nullptr);
    // Added once more so that the destructor, run at the end of this block, has a filter to take
    // out of the graph.
    ASSERT_TRUE(tee.Add());
  }
  EXPECT_TRUE(FilterNames(graph.Get()).empty());
}

TEST(DXFilter, AttachReplacesTheFilterUnderTheNewName) {
  ComPtr<IGraphBuilder> graph = NewGraph();
  CDXFilter wrapper(graph.Get(), CLSID_SmartTee, L"Smart Tee");
  ASSERT_TRUE(wrapper.Add());
  // The new filter starts with one reference, which belongs to the test and is given up by the
  // Release below. The raw pointer stays usable for the last check because the graph still holds
  // the filter.
  TestFilter* compressor = new TestFilter(CLSID_TestOther);
  EXPECT_TRUE(wrapper.Attach(compressor, L"Test Compressor"));
  compressor->Release();
  EXPECT_EQ(FilterNames(graph.Get()), std::vector<std::wstring>{L"Test Compressor"});
  EXPECT_EQ(wrapper.GetName(), L"Test Compressor");
  EXPECT_EQ(compressor->NameInGraph(), L"Test Compressor");
}

TEST(DXFilter, FilterThatCannotBeMadeLeavesTheGraphAsItWas) {
  ComPtr<IGraphBuilder> graph = NewGraph();
  ClassOverride failing(CLSID_SmartTee, Unmakeable);
  // Without this check a failed override would let the ordinary Smart Tee be made, and the
  // failures below would point at the wrong cause.
  ASSERT_TRUE(failing.Registered());
  CSmartTeeFilter tee(graph.Get());
  EXPECT_FALSE(tee.Add());
  EXPECT_EQ(tee.GetFilter(), nullptr);
  EXPECT_TRUE(FilterNames(graph.Get()).empty());
  // With no graph to join, Add must report failure although the class itself is known.
  CDXFilter noGraph(nullptr, CLSID_SmartTee, L"Smart Tee");
  EXPECT_FALSE(noGraph.Add());
}

TEST(VideoRendererFilter, FallsBackFromTheMixingRendererToTheDefaultThenTheClassicOne) {
  struct Case {
    const char* what;
    BOOL bMixing;
    bool failMixing;
    bool failDefault;
    // The class the wrapper must end with. In the third row both overrides return null, so the
    // choice goes from the mixing renderer to the default one and ends at CLSID_VideoRenderer; the
    // fourth row goes there directly, with nothing overridden.
    CLSID expected;
  } cases[] = {
      {"mixing renderer wanted", TRUE, false, false, CLSID_VideoMixingRenderer9},
      {"mixing renderer missing", TRUE, true, false, CLSID_VideoRendererDefault},
      {"mixing and default renderers missing", TRUE, true, true, CLSID_VideoRenderer},
      {"classic renderer wanted", FALSE, false, false, CLSID_VideoRenderer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Held outside the two ifs so that an override lasts until the end of its round, and is gone
    // before the next round expects the class to work again. An empty pointer means the class is
    // left alone.
    std::unique_ptr<ClassOverride> noMixing, noDefault;
    if (c.failMixing) noMixing = std::make_unique<ClassOverride>(CLSID_VideoMixingRenderer9, Unmakeable);
    if (c.failDefault) noDefault = std::make_unique<ClassOverride>(CLSID_VideoRendererDefault, Unmakeable);
    ComPtr<IGraphBuilder> graph = NewGraph();
    CVideoRendererFilter renderer(graph.Get(), c.bMixing);
    ASSERT_TRUE(renderer.Add());
    EXPECT_EQ(renderer.GetClassID(), c.expected);
    // The name in the graph is the same whichever renderer was taken, so callers cannot tell the
    // fallback by name; GetClassID tells them.
    EXPECT_EQ(FilterNames(graph.Get()), std::vector<std::wstring>{L"Video Renderer"});
    // Wine's default renderer is its VMR-7, which names its own class.
    if (c.expected != CLSID_VideoRendererDefault) {
      EXPECT_EQ(ClassOf(renderer.GetFilter()), c.expected);
    }
  }
}

TEST(ImageGrabberFilter, IsAddedOnlyWithItsPrivateInterface) {
  ComPtr<IGraphBuilder> graph = NewGraph();
  {
    // This filter carries the right class but not IImageGrabber. The block ends its override
    // before the second one for the same class is made.
    ClassOverride plain(CLSID_ImageGrabber, [] { return new TestFilter(CLSID_ImageGrabber); });
    CImageGrabberFilter grabber(graph.Get());
    EXPECT_FALSE(grabber.Add());
    // One creation shows that the filter was made and then turned down for lack of the interface,
    // not that creating it failed.
    EXPECT_EQ(plain.Created(), 1);
    EXPECT_EQ(grabber.GetGrabber(), nullptr);
    EXPECT_TRUE(FilterNames(graph.Get()).empty());
  }
  ClassOverride real(CLSID_ImageGrabber, [] {
    TestFilter* filter = new TestFilter(CLSID_ImageGrabber);
    filter->AddPart<testfilters::TestGrabber>(IID_IImageGrabber);
    return filter;
  });
  CImageGrabberFilter grabber(graph.Get());
  ASSERT_TRUE(grabber.Add());
  ASSERT_NE(grabber.GetGrabber(), nullptr);
  // The interface has to come from the very filter in the graph, so the two pointers are compared
  // as COM objects.
  EXPECT_TRUE(IsSameObject(grabber.GetGrabber(), grabber.GetFilter()));
  EXPECT_EQ(FilterNames(graph.Get()), std::vector<std::wstring>{L"Image Grabber"});
}

class CaptureFilterTest : public ::testing::Test {
 protected:
  // A failed ASSERT in SetUp keeps the test body from running, so no test searches for a camera
  // that was not registered.
  void SetUp() override {
    ASSERT_TRUE(m_first.Registered());
    ASSERT_TRUE(m_second.Registered());
  }
  // Two cameras of one family: one friendly name.
  DeviceRegistration m_first{CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Graphlet Twin Camera",
                             L"graphletcore twin 1", [] { return new TestFilter(CLSID_TestCameraA); }};
  // Same friendly name as the first, but its own class and instance name, so a test can tell which
  // of the two was bound.
  DeviceRegistration m_second{CLSID_VideoInputDeviceCategory, CLSID_TestCameraB, L"Graphlet Twin Camera",
                              L"graphletcore twin 2", [] { return new TestFilter(CLSID_TestCameraB); }};
};

TEST_F(CaptureFilterTest, DisplayNameBindsTheChosenCameraOfAFamily) {
  // By friendly name alone, the first of the family in the system's order.
  CList<CDSDevice> devices;
  EnumerateCategory(CLSID_VideoInputDeviceCategory, devices);
  // GUID_NULL means not found yet, and the loop stops as soon as it changes. The order is read
  // from the system because the order of registration need not be the order of enumeration.
  CLSID firstOfFamily = GUID_NULL;
  for (POSITION pos = devices.GetHeadPosition(); pos != nullptr && firstOfFamily == GUID_NULL;) {
    const CDSDevice& device = devices.GetNext(pos);
    if (device.m_strFriendlyName == L"Graphlet Twin Camera") {
      firstOfFamily = device.m_strDisplayName == m_first.DisplayName().c_str() ? CLSID_TestCameraA : CLSID_TestCameraB;
    }
  }
  ComPtr<IGraphBuilder> graph = NewGraph();
  CVideoCaptureFilter byName(graph.Get(), L"Graphlet Twin Camera");
  ASSERT_TRUE(byName.Add());
  EXPECT_EQ(ClassOf(byName.GetFilter()), firstOfFamily);
  // Takes this camera out before the loop, where the graph must hold exactly one filter named
  // Video Capture.
  byName.Remove();

  for (const DeviceRegistration* camera : {&m_first, &m_second}) {
    // The wrapper lives for one round, so its destructor clears the graph before the other camera
    // is added under the same name.
    CVideoCaptureFilter chosen(graph.Get(), L"Graphlet Twin Camera", camera->DisplayName().c_str());
    ASSERT_TRUE(chosen.Add());
    EXPECT_EQ(ClassOf(chosen.GetFilter()), camera == &m_first ? CLSID_TestCameraA : CLSID_TestCameraB);
    EXPECT_EQ(FilterNames(graph.Get()), std::vector<std::wstring>{L"Video Capture"});
  }
  // The friendly name exists but the display name does not. Add must fail and not settle for
  // another camera of the family.
  CVideoCaptureFilter gone(graph.Get(), L"Graphlet Twin Camera",
                           L"@device:sw:{860BB310-5D01-11D0-BD3B-00A0C911CE86}\\graphletcore twin 3");
  EXPECT_FALSE(gone.Add());
  CVideoCaptureFilter missing(graph.Get(), L"Graphlet No Such Camera");
  EXPECT_FALSE(missing.Add());
  EXPECT_TRUE(FilterNames(graph.Get()).empty());
}

TEST(DVCaptureFilter, KeepsTheCamcordersControlsItHas) {
  DeviceRegistration camcorder(CLSID_VideoInputDeviceCategory, CLSID_TestCamcorder, L"Graphlet Test Camcorder",
                               L"graphletcore dv camcorder", [] {
                                 TestFilter* filter = new TestFilter(CLSID_TestCamcorder);
                                 // Gives the test filter a transport part and nothing else, so the
                                 // other two camcorder interfaces are missing.
                                 filter->Transport();
                                 return filter;
                               });
  ASSERT_TRUE(camcorder.Registered());
  ComPtr<IGraphBuilder> graph = NewGraph();
  CDVCaptureFilter dv(graph.Get(), L"Graphlet Test Camcorder");
  ASSERT_TRUE(dv.Add());
  EXPECT_EQ(FilterNames(graph.Get()), std::vector<std::wstring>{L"DV Capture"});
  EXPECT_NE(dv.GetExtTransport(), nullptr);
  // A missing device or timecode interface leaves a null pointer but does not make Add fail, so
  // callers must test each pointer before use.
  EXPECT_EQ(dv.GetExtDevice(), nullptr);
  EXPECT_EQ(dv.GetTimecodeReader(), nullptr);
  dv.Remove();
  // The transport pointer goes together with the filter; after Remove it must not be kept by the
  // wrapper.
  EXPECT_EQ(dv.GetExtTransport(), nullptr);
  EXPECT_TRUE(FilterNames(graph.Get()).empty());
}

}  // namespace
