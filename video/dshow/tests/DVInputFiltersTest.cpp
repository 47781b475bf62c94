// The DV input set on a test camcorder with test DV splitter and decoder (the system has
// none): the chain, the decoder's resolution by width, the pins and the Smart Tee.
#include "video/dshow/DVInputFilters.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include <memory>

#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::ClassOverride;
using testfilters::DeviceRegistration;
using testfilters::TestFilter;
using testfilters::TestPin;

namespace {

class DVInputFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DestroyDeviceList();
    ASSERT_TRUE(m_camcorder.Registered());
    m_settings.SetDeviceName(L"Graphlet Test Camcorder");
  }
  void TearDown() override {
    // The set is destroyed while the graph and settings it was given still exist, and before the
    // device list is dropped.
    m_set.reset();
    DestroyDeviceList();
  }
  BOOL Build() {
    // The old set leaves its graph before that graph is replaced, so two sets never share the
    // settings at the same time.
    m_set.reset();
    m_graph = NewGraph();
    m_set = std::make_unique<CDVInputFilters>(m_graph.Get(), &m_settings);
    return m_set->Build(1);
  }
  TestFilter* Camcorder() { return m_camcorder.Last(); }

  DeviceRegistration m_camcorder{CLSID_VideoInputDeviceCategory, CLSID_TestCamcorder, L"Graphlet Test Camcorder",
                                 L"graphletcore dv camcorder", MakeCamcorder};
  CLiveCapture m_settings;
  ComPtr<IGraphBuilder> m_graph;
  std::unique_ptr<CDVInputFilters> m_set;
};

// Nothing is built here: the settings find the type from the device name alone.
TEST_F(DVInputFiltersTest, CamcorderIsTakenForDVByTheSettings) {
  EXPECT_EQ(m_settings.GetDeviceType(), DEVICE_TYPE_DV);
}

TEST_F(DVInputFiltersTest, ChainRunsFromTheCamcorderThroughSplitterAndDecoder) {
  // The overrides have to stand before Build, which creates splitter and decoder by class id.
  // Splitter pins are input 0, video 1 and audio 2; decoder pins are input 0 and output 1.
  ClassOverride splitter(CLSID_DVSplitter, MakeSplitter);
  ClassOverride decoder(CLSID_DVVideoCodec, MakeDecoder);
  ASSERT_TRUE(Build());
  // The graph lists the filters against the stream: the decoder first, the camcorder last.
  EXPECT_EQ(FilterNames(m_graph.Get()),
            (std::vector<std::wstring>{L"DV Video Decoder", L"DV Splitter", L"DV Capture"}));
  EXPECT_EQ(Camcorder()->Pin(0)->Peer(), splitter.Last()->Pin(0));
  EXPECT_EQ(splitter.Last()->Pin(1)->Peer(), decoder.Last()->Pin(0));
  EXPECT_EQ(m_set->GetGrabberMode(), 1);
  EXPECT_EQ(m_set->GetCapturePin().Get(), decoder.Last()->Pin(1));
  // Without a tee the decoder's one output serves both capture and preview, while sound leaves the
  // chain earlier, at the splitter.
  EXPECT_EQ(m_set->GetPreviewPin().Get(), decoder.Last()->Pin(1));
  EXPECT_EQ(m_set->GetAudioPin().Get(), splitter.Last()->Pin(2));
  EXPECT_TRUE(m_set->IsCaptureFilter(static_cast<IBaseFilter*>(Camcorder())));
  // Only the device counts as the capture filter, even though the capture pin belongs to the
  // decoder.
  EXPECT_FALSE(m_set->IsCaptureFilter(static_cast<IBaseFilter*>(decoder.Last())));
  EXPECT_FALSE(m_set->HasVideoPort());
  EXPECT_EQ(m_set->GetCrossbarInputCount(), 0);
  EXPECT_EQ(m_set->GetTVStandardClass(), TV_STANDARD_PAL);
  m_set.reset();
  EXPECT_TRUE(FilterNames(m_graph.Get()).empty());
}

// The limits are 720, 360 and 180, each belonging to the larger resolution: 720 is still full and
// 719 already half. Above 720 it stays full, and below 180, down to 0, it is DC.
TEST_F(DVInputFiltersTest, DecoderResolutionFollowsTheCaptureWidth) {
  struct Case {
    int width;
    int resolution;
  } cases[] = {{1440, DVRESOLUTION_FULL}, {720, DVRESOLUTION_FULL}, {719, DVRESOLUTION_HALF},
               {360, DVRESOLUTION_HALF},  {359, DVRESOLUTION_QUARTER}, {180, DVRESOLUTION_QUARTER},
               {179, DVRESOLUTION_DC},    {0, DVRESOLUTION_DC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(CDVInputFilters::ResolutionForWidth(c.width), c.resolution);
  }
  ClassOverride splitter(CLSID_DVSplitter, MakeSplitter);
  ClassOverride decoder(CLSID_DVVideoCodec, MakeDecoder);
  // The table above checks the rule by itself; these two builds check that the settings' width
  // reaches the decoder. Widths on either side of one limit are enough for that.
  for (const Case& c : {Case{360, DVRESOLUTION_HALF}, Case{359, DVRESOLUTION_QUARTER}}) {
    SCOPED_TRACE(c.width);
    m_settings.m_nWidth = c.width;
    ASSERT_TRUE(Build());
    EXPECT_EQ(decoder.Last()->DVDecoder().display, c.resolution);
    // Each Build makes a new decoder, so the count shows that this Build set the resolution
    // exactly once.
    EXPECT_EQ(decoder.Last()->DVDecoder().puts, 1);
  }
}

TEST_F(DVInputFiltersTest, GrabberAlwaysPutsASmartTeeAfterTheDecoder) {
  ClassOverride splitter(CLSID_DVSplitter, MakeSplitter);
  ClassOverride decoder(CLSID_DVVideoCodec, MakeDecoder);
  m_settings.m_bGrabberAlways = TRUE;
  ASSERT_TRUE(Build());
  ComPtr<IBaseFilter> tee = FilterNamed(m_graph.Get(), L"Smart Tee");
  ASSERT_TRUE(tee);
  // The tee takes decoded video: it hangs on the decoder's output and not on the camcorder, whose
  // stream still has to be split.
  EXPECT_EQ(decoder.Last()->Pin(1)->Peer(), FindPin(tee.Get(), PINDIR_INPUT).Get());
  EXPECT_TRUE(IsSameObject(m_set->GetCapturePin().Get(), FindPin(tee.Get(), PINDIR_OUTPUT, L"Capture").Get()));
  EXPECT_TRUE(IsSameObject(m_set->GetPreviewPin().Get(), FindPin(tee.Get(), PINDIR_OUTPUT, L"Preview").Get()));
}

TEST_F(DVInputFiltersTest, WithoutTheDVFiltersThereIsNoGraph) {
  // The system here has neither the DV splitter nor the DV decoder.
  EXPECT_FALSE(Build());
  {
    // The block ends the override, so the next case starts without a decoder again and has the
    // splitter alone.
    ClassOverride decoder(CLSID_DVVideoCodec, MakeDecoder);
    EXPECT_FALSE(Build());  // no splitter: nothing reaches the decoder
  }
  {
    ClassOverride splitter(CLSID_DVSplitter, MakeSplitter);
    EXPECT_FALSE(Build());  // no decoder
  }
  // Both DV filters are now available, so the missing camcorder is the only thing left that can
  // make Build fail.
  m_settings.SetDeviceName(L"Graphlet No Such Camcorder");
  ClassOverride splitter(CLSID_DVSplitter, MakeSplitter);
  ClassOverride decoder(CLSID_DVVideoCodec, MakeDecoder);
  EXPECT_FALSE(Build());
  // The failed Build leaves no splitter or decoder behind in the graph.
  EXPECT_TRUE(FilterNames(m_graph.Get()).empty());
}

}  // namespace
