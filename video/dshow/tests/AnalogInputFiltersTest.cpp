// The analog and TV input sets on test devices: the preview probe, pins, renderer choice,
// capture format, crossbar routing, TV standards, Smart Tee, video port, tuner and audio.
#include "video/dshow/TVInputFilters.h"

#include <gtest/gtest.h>
#include <uuids.h>

#include <memory>

#include "video/dshow/LiveCapture.h"
#include "video/dshow/PinSearch.h"
#include "video/dshow/PropertyPages.h"
#include "video/dshow/VideoDevices.h"
#include "video/dshow/tests/DShowTest.h"
#include "video/dshow/tests/TestDevices.h"
#include "video/dshow/tests/support/TestRegistration.h"

using namespace dshowtest;
using Microsoft::WRL::ComPtr;
using testfilters::ClassOverride;
using testfilters::DeviceRegistration;
using testfilters::TestCrossbar;
using testfilters::TestFilter;
using testfilters::TestPin;

namespace {

// A capture card: capture and preview pins, an analog video input fed by a crossbar that a
// tuner feeds, and a video decoder offering PAL-B and PAL-G.
class CaptureCardRig {
 public:
  // The rig owns one reference to the tuner and one to the crossbar through raw pointers, given
  // back in the destructor. Both outlive the cards, which MakeCard makes anew and hangs on the
  // same crossbar output.
  CaptureCardRig() {
    m_tuner = new TestFilter(CLSID_TestOther);
    m_tuner->Tuner();
    TestPin* tunerOut = m_tuner->AddPin(L"Analog Video", PINDIR_OUTPUT);

    m_crossbar = new TestFilter(CLSID_TestOther);
    TestCrossbar& crossbar = m_crossbar->Crossbar();
    m_crossbarInputs[0] = m_crossbar->AddPin(L"Video Tuner In", PINDIR_INPUT);
    m_crossbar->AddPin(L"Video Composite In", PINDIR_INPUT);
    m_crossbar->AddPin(L"Video SVideo In", PINDIR_INPUT);
    m_crossbar->AddPin(L"Audio Tuner In", PINDIR_INPUT);
    m_crossbarVideoOut = m_crossbar->AddPin(L"Video Decoder Out", PINDIR_OUTPUT);
    m_crossbar->AddPin(L"Audio Decoder Out", PINDIR_OUTPUT);
    // Entries stand in the order in which the pins were added, so an index here is also a pin
    // number of the crossbar. The second number is the related pin, or -1 for none: tuner video
    // (0) and tuner audio (3) name each other, which lets routing the picture bring the sound
    // along.
    crossbar.inputInfo = {{PhysConn_Video_Tuner, 3}, {PhysConn_Video_Composite, -1}, {PhysConn_Video_SVideo, -1},
                          {PhysConn_Audio_Tuner, 0}};
    crossbar.outputInfo = {{PhysConn_Video_VideoDecoder, 1}, {PhysConn_Audio_AudioDecoder, 0}};
    // Indexed by output first, then by input: the video output takes inputs 0 to 2, the audio
    // output only input 3. That is why the set reports three crossbar inputs and not four.
    crossbar.routable = {{true, true, true, false}, {false, false, false, true}};
    TestPin::Wire(tunerOut, m_crossbarInputs[0]);
  }
  // Wires join pins of different filters, so they are taken off while both ends still exist,
  // before the filters are released.
  ~CaptureCardRig() {
    m_crossbarInputs[0]->Unwire();
    m_crossbarVideoOut->Unwire();
    m_crossbar->Release();
    m_tuner->Release();
  }

  // A new card filter wired to the crossbar.
  TestFilter* MakeCard(const CLSID& clsid) {
    // The camera's capture pin is pin 0, so the preview pin added next is pin 1 and the analog
    // input pin 2. The tests address the card's pins by these numbers, so a pin put in between
    // would shift them.
    TestFilter* card = MakeUsbCamera(clsid);
    TestPin* preview = card->AddPin(L"Preview", PINDIR_OUTPUT);
    preview->category = PIN_CATEGORY_PREVIEW;
    preview->offered = {testfilters::VideoType(MEDIASUBTYPE_RGB24, 640, 480, 24)};
    preview->hasStreamConfig = true;
    preview->format = preview->offered[0];
    TestPin* analogIn = card->AddPin(L"Analog Video In", PINDIR_INPUT);
    analogIn->category = PIN_CATEGORY_ANALOGVIDEOIN;
    // PAL-G and PAL-B are offered while NTSC-M is current, so a build that leaves the decoder
    // alone shows up both in the list of standards set and in the standard class read back.
    card->Decoder().available = AnalogVideo_PAL_G | AnalogVideo_PAL_B;
    card->Decoder().current = AnalogVideo_NTSC_M;
    // The crossbar's output may still be wired to the card of an earlier build. It is freed first
    // because it feeds one card at a time, the newest.
    m_crossbarVideoOut->Unwire();
    TestPin::Wire(m_crossbarVideoOut, analogIn);
    return card;
  }

  TestCrossbar& Crossbar() { return m_crossbar->Crossbar(); }
  TestFilter* Tuner() { return m_tuner; }

 private:
  TestFilter* m_tuner;
  TestFilter* m_crossbar;
  TestPin* m_crossbarInputs[1];
  TestPin* m_crossbarVideoOut;
};

class AnalogInputFiltersTest : public ::testing::Test {
 protected:
  // The registrations are members, so they are already in place when the device list is dropped
  // here. A list read later in the test finds them, and TearDown drops it again so that the next
  // test does not see them.
  void SetUp() override {
    DestroyDeviceList();
    ASSERT_TRUE(m_usb.Registered());
    ASSERT_TRUE(m_card.Registered());
    m_graph = NewGraph();
    ASSERT_TRUE(m_graph);
  }
  void TearDown() override {
    m_set.reset();
    DestroyDeviceList();
  }

  // Builds a TV set for the device named so in a new graph, without asking for the format.
  BOOL Build(const wchar_t* pszDevice, int nAskFormat = 1, const wchar_t* pszDisplayName = nullptr) {
    // The old set goes first, while its graph is still held: on destruction it takes its filters
    // out of the graph and writes renderer flags into m_settings. Done later, that could overwrite
    // what the new Build notes there.
    m_set.reset();
    m_graph = NewGraph();
    m_settings.SetDeviceName(pszDevice, pszDisplayName);
    m_set = std::make_unique<CTVInputFilters>(m_graph.Get(), &m_settings);
    return m_set->Build(nAskFormat);
  }
  // Each Build makes a new device filter and Last gives the newest one, so a pointer taken before
  // a Build must be fetched again after it.
  TestFilter* Usb() { return m_usb.Last(); }
  TestFilter* Card() { return m_card.Last(); }
  // Gives the test pin as the interface the set hands out, so that the two can be compared by
  // address.
  static IPin* PinOf(TestFilter* filter, size_t index) { return filter->Pin(index); }

  // Members are destroyed from the bottom up, and the order matters: the set goes before the
  // settings and the graph it was given, and the card's registration, whose maker calls m_rig,
  // goes before the rig.
  CaptureCardRig m_rig;
  DeviceRegistration m_usb{CLSID_VideoInputDeviceCategory, CLSID_TestCameraA, L"Graphlet Test USB Camera",
                           L"graphletcore analog usb", [] { return MakeUsbCamera(CLSID_TestCameraA); }};
  DeviceRegistration m_card{CLSID_VideoInputDeviceCategory, CLSID_TestCard, L"Graphlet Test Capture Card",
                            L"graphletcore analog card", [this] { return m_rig.MakeCard(CLSID_TestCard); }};
  ComPtr<IGraphBuilder> m_graph;
  CLiveCapture m_settings;
  std::unique_ptr<CTVInputFilters> m_set;
};

// The camera has a single output, so capture and preview are the same pin and no tee is needed.
// With neither a crossbar nor a video decoder, the tuner, the crossbar inputs and the TV standard
// all report nothing found instead of failing.
TEST_F(AnalogInputFiltersTest, UsbCameraWithoutPreviewPinPreviewsItsCapturePinOnTheMixingRenderer) {
  ASSERT_TRUE(Build(L"Graphlet Test USB Camera"));
  EXPECT_FALSE(m_set->HasPreviewPin());
  EXPECT_FALSE(m_set->HasVideoPort());
  // What the probe rendered is gone again; the capture pin waits for the controller.
  EXPECT_EQ(FilterNames(m_graph.Get()), std::vector<std::wstring>{L"Video Capture"});
  EXPECT_EQ(Usb()->Pin(0)->Peer(), nullptr);
  EXPECT_EQ(m_set->GetPreviewPin().Get(), PinOf(Usb(), 0));
  EXPECT_EQ(m_set->GetCapturePin().Get(), PinOf(Usb(), 0));
  EXPECT_EQ(m_set->GetAudioPin(), nullptr);
  EXPECT_TRUE(m_settings.m_bUseMixingRenderer);
  EXPECT_FALSE(m_settings.m_bUseGrabber);
  EXPECT_EQ(m_set->GetGrabberMode(), 0);
  // The question is about the filter itself: one of its pins does not count as the capture filter.
  EXPECT_FALSE(m_set->IsCaptureFilter(PinOf(Usb(), 0)));
  EXPECT_TRUE(m_set->IsCaptureFilter(static_cast<IBaseFilter*>(Usb())));
  EXPECT_EQ(m_set->GetTuner(), nullptr);
  EXPECT_EQ(m_set->GetCrossbarInputCount(), 0);
  EXPECT_EQ(m_set->GetTVStandardClass(), TV_STANDARD_OTHER);
  // Build also hands the capture pin to the property pages as their source for formats. The last
  // test of the file checks that the set takes it back.
  EXPECT_TRUE(IsSameObject(GetFormatPagesSource(), PinOf(Usb(), 0)));
}

// The image size follows the 16 bits kept from the device, not the RGB24 subtype. For 321x240 a
// row is 642 bytes, padded to 644, and 644 * 240 = 154560. For 639x480 it is 1278 padded to 1280,
// which gives the same 614400 as a width of 640.
TEST_F(AnalogInputFiltersTest, CaptureFormatIsRgb24AtTheSettingsSizeAtFifteenFramesWithPaddedRows) {
  struct Case {
    int width, height;
    DWORD imageSize;  // rows padded to 4 bytes, the device's 16 bits a pixel kept
  } cases[] = {{640, 480, 614400}, {320, 240, 153600}, {321, 240, 154560}, {639, 480, 614400}, {161, 120, 38880}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    // The size must be in the settings before Build, which is where it is read and put on the pin.
    m_settings.m_nWidth = c.width;
    m_settings.m_nHeight = c.height;
    ASSERT_TRUE(Build(L"Graphlet Test USB Camera"));
    // Every pass has a new camera filter, so one entry means one format set by this Build, not one
    // left from the pass before.
    ASSERT_EQ(Usb()->Pin(0)->formatsSet.size(), 1u);
    const testfilters::TestMediaType& set = Usb()->Pin(0)->formatsSet[0];
    EXPECT_EQ(set.Get().subtype, MEDIASUBTYPE_RGB24);
    ASSERT_NE(set.VideoInfo(), nullptr);
    EXPECT_EQ(set.VideoInfo()->bmiHeader.biWidth, c.width);
    EXPECT_EQ(set.VideoInfo()->bmiHeader.biHeight, c.height);
    EXPECT_EQ(set.VideoInfo()->bmiHeader.biBitCount, 16);
    EXPECT_EQ(set.VideoInfo()->bmiHeader.biSizeImage, c.imageSize);
    // Frame time counts in units of 100 ns: 10000000 / 15 = 666666.67, rounded up to 666667.
    EXPECT_EQ(set.VideoInfo()->AvgTimePerFrame, 666667);
  }
}

TEST_F(AnalogInputFiltersTest, CaptureCardPreviewsOnItsPreviewPinWithCrossbarAndStandardSet) {
  ASSERT_TRUE(Build(L"Graphlet Test Capture Card"));
  EXPECT_TRUE(m_set->HasPreviewPin());
  // The crossbar and the tuner feed the card without being filters of this graph, so they can be
  // reached only by following the pins upstream from the card.
  EXPECT_EQ(FilterNames(m_graph.Get()), std::vector<std::wstring>{L"Video Capture"});
  EXPECT_EQ(m_set->GetPreviewPin().Get(), PinOf(Card(), 1));
  EXPECT_EQ(m_set->GetCapturePin().Get(), PinOf(Card(), 0));
  EXPECT_TRUE(m_settings.m_bUseMixingRenderer);
  // The format goes to the preview pin too.
  ASSERT_EQ(Card()->Pin(1)->formatsSet.size(), 1u);
  EXPECT_EQ(Card()->Pin(1)->formatsSet[0].VideoInfo()->bmiHeader.biWidth, 640);
  EXPECT_EQ(Card()->Pin(1)->formatsSet[0].Get().subtype, MEDIASUBTYPE_RGB24);

  // The video inputs the crossbar can route; composite (the settings' type) is routed.
  ASSERT_EQ(m_set->GetCrossbarInputCount(), 3);
  EXPECT_EQ(m_set->GetCrossbarInputName(1), L"Video Composite In");
  EXPECT_EQ(m_set->GetCrossbarInputType(0), PhysConn_Video_Tuner);
  EXPECT_EQ(m_set->GetCrossbarInputType(2), PhysConn_Video_SVideo);
  // Three inputs are listed, so index 3 is the first past the end and gives an empty name.
  EXPECT_EQ(m_set->GetCrossbarInputName(3), L"");
  ASSERT_EQ(m_rig.Crossbar().routes.size(), 1u);
  // Routes are noted as output, input: the video output (0) takes the composite input (1).
  // Composite has no related pin, so Build makes no second route for sound.
  EXPECT_EQ(m_rig.Crossbar().routes[0], std::make_pair(0L, 1L));
  // The tuner's input brings its sound along.
  m_set->RouteCrossbarInput(PhysConn_Video_Tuner);
  // One call adds two routes to the one Build made: video output 0 to input 0, then the related
  // audio output 1 to the related audio input 3.
  ASSERT_EQ(m_rig.Crossbar().routes.size(), 3u);
  EXPECT_EQ(m_rig.Crossbar().routes[1], std::make_pair(0L, 0L));
  EXPECT_EQ(m_rig.Crossbar().routes[2], std::make_pair(1L, 3L));

  // PAL wanted, the decoder offers PAL-G and PAL-B: PAL-B (PAL-G is not among the choices).
  ASSERT_EQ(Card()->Decoder().setFormats.size(), 1u);
  EXPECT_EQ(Card()->Decoder().setFormats[0], AnalogVideo_PAL_B);
  // The card began on NTSC-M, so PAL here shows that the class is read from the decoder after the
  // new standard was put on it.
  EXPECT_EQ(m_set->GetTVStandardClass(), TV_STANDARD_PAL);
  EXPECT_EQ(m_set->GetAvailableTVStandards(), AnalogVideo_PAL_G | AnalogVideo_PAL_B);

  // A TV card's tuner is found upstream, through the crossbar.
  ASSERT_NE(m_set->GetTuner(), nullptr);
  // The set returns the tuner by another interface than the filter pointer at hand, so the two are
  // compared by COM identity and not by address.
  EXPECT_TRUE(IsSameObject(m_set->GetTuner(), static_cast<IBaseFilter*>(m_rig.Tuner())));
}

TEST_F(AnalogInputFiltersTest, StandardClassesAndTheStandardChosenForEach) {
  ASSERT_TRUE(Build(L"Graphlet Test Capture Card"));
  testfilters::TestDecoder& decoder = Card()->Decoder();
  struct ClassCase {
    LONG current;
    int expected;
  } classes[] = {{AnalogVideo_NTSC_M, TV_STANDARD_NTSC},    {AnalogVideo_NTSC_433, TV_STANDARD_NTSC},
                 {AnalogVideo_PAL_D, TV_STANDARD_PAL},      {AnalogVideo_PAL_N_COMBO, TV_STANDARD_PAL},
                 {AnalogVideo_PAL_G, TV_STANDARD_PAL},      {AnalogVideo_SECAM_B, TV_STANDARD_SECAM},
                 {AnalogVideo_SECAM_L1, TV_STANDARD_SECAM}, {AnalogVideo_None, TV_STANDARD_OTHER}};
  for (const ClassCase& c : classes) {
    SCOPED_TRACE(c.current);
    // Changed behind the set's back, with no new Build: the class must come from the decoder on
    // each call and not from a value kept at build time.
    decoder.current = c.current;
    EXPECT_EQ(m_set->GetTVStandardClass(), c.expected);
  }
  // Every PAL standard at once, so the PAL case with it shows which one comes first when all are
  // offered.
  const LONG allPal = 0x00100FF0;
  struct SetCase {
    int nClass;
    LONG available;
    LONG expected;  // 0: nothing set
  } sets[] = {
      {TV_STANDARD_NTSC, AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J, AnalogVideo_NTSC_M},
      {TV_STANDARD_NTSC, AnalogVideo_NTSC_M_J | AnalogVideo_NTSC_433, AnalogVideo_NTSC_M_J},
      {TV_STANDARD_NTSC, AnalogVideo_PAL_B, AnalogVideo_NTSC_433},
      {TV_STANDARD_PAL, allPal, AnalogVideo_PAL_D},
      {TV_STANDARD_PAL, AnalogVideo_PAL_G | AnalogVideo_PAL_B, AnalogVideo_PAL_B},
      {TV_STANDARD_PAL, AnalogVideo_PAL_60 | AnalogVideo_PAL_I, AnalogVideo_PAL_I},
      {TV_STANDARD_PAL, AnalogVideo_PAL_G, AnalogVideo_PAL_N_COMBO},
      {TV_STANDARD_SECAM, AnalogVideo_SECAM_K1 | AnalogVideo_SECAM_L, AnalogVideo_SECAM_K1},
      {TV_STANDARD_SECAM, AnalogVideo_SECAM_L1, AnalogVideo_SECAM_L1},
      {TV_STANDARD_SECAM, 0, AnalogVideo_SECAM_L1},
      {TV_STANDARD_OTHER, allPal, 0},
      {-1, allPal, 0},
  };
  // Within a class the first choice on offer wins: NTSC-M before NTSC-M-J, PAL-I before PAL-60,
  // SECAM-K1 before SECAM-L. If none of the choices is offered, the last one is set all the same,
  // as when PAL-G alone leads to PAL-N-COMBO or an empty offer to SECAM-L1. A class other than the
  // three sets nothing.
  for (const SetCase& c : sets) {
    SCOPED_TRACE(testing::Message() << "class " << c.nClass << " offered " << std::hex << c.available);
    decoder.available = c.available;
    // The decoder notes every standard put on it, including the one from Build, so the list is
    // emptied to leave just this call's.
    decoder.setFormats.clear();
    m_set->SetTVStandard(c.nClass);
    if (c.expected == 0) {
      EXPECT_TRUE(decoder.setFormats.empty());
    } else {
      ASSERT_EQ(decoder.setFormats.size(), 1u);
      EXPECT_EQ(decoder.setFormats[0], c.expected);
    }
  }
}

// The same camera as in the first test, but the flag turns the choice round: the grabber is used
// instead of the mixing renderer. The device's one output goes into the tee, and the set hands out
// the tee's two outputs in its place.
TEST_F(AnalogInputFiltersTest, GrabberAlwaysPutsASmartTeeOnTheCapturePin) {
  m_settings.m_bGrabberAlways = TRUE;
  ASSERT_TRUE(Build(L"Graphlet Test USB Camera"));
  EXPECT_FALSE(m_settings.m_bUseMixingRenderer);
  EXPECT_TRUE(m_settings.m_bUseGrabber);
  ComPtr<IBaseFilter> tee = FilterNamed(m_graph.Get(), L"Smart Tee");
  ASSERT_TRUE(tee);
  ComPtr<IPin> teeInput = FindPin(tee.Get(), PINDIR_INPUT);
  EXPECT_EQ(Usb()->Pin(0)->Peer(), teeInput.Get());
  EXPECT_EQ(GetPinName(m_set->GetCapturePin().Get()), L"Capture");
  EXPECT_EQ(GetPinName(m_set->GetPreviewPin().Get()), L"Preview");
  EXPECT_TRUE(IsSameObject(m_set->GetPreviewPin().Get(), FindPin(tee.Get(), PINDIR_OUTPUT, L"Preview").Get()));
}

TEST_F(AnalogInputFiltersTest, VideoPortPreviewsThroughTheOverlayMixerAndStillsNeedTheGrabber) {
  DeviceRegistration vpCard(CLSID_VideoInputDeviceCategory, CLSID_TestCameraB, L"Graphlet Test Video Port Card",
                            L"graphletcore analog video port", [] {
                              TestFilter* card = MakeUsbCamera(CLSID_TestCameraB);
                              TestPin* vp = card->AddPin(L"VP", PINDIR_OUTPUT);
                              vp->category = PIN_CATEGORY_VIDEOPORT;
                              vp->offered = {testfilters::VideoType(MEDIASUBTYPE_RGB24, 640, 480, 24)};
                              return card;
                            });
  // While this object lives, creating the overlay mixer's class gives the test filter, so the test
  // does not depend on the system having one. Pin 0 is its input and pin 1 the output that becomes
  // the preview pin.
  ClassOverride overlayMixer(CLSID_OverlayMixer, [] {
    TestFilter* mixer = new TestFilter(CLSID_OverlayMixer);
    mixer->AddPin(L"Input0", PINDIR_INPUT);
    mixer->AddPin(L"Output", PINDIR_OUTPUT);
    return mixer;
  });
  ASSERT_TRUE(vpCard.Registered());
  m_settings.m_bGrabberAlways = TRUE;  // a video port takes no tee even so
  ASSERT_TRUE(Build(L"Graphlet Test Video Port Card"));
  EXPECT_TRUE(m_set->HasVideoPort());
  EXPECT_FALSE(m_settings.m_bUseMixingRenderer);
  EXPECT_TRUE(m_settings.m_bUseGrabber);
  EXPECT_EQ(FilterNamed(m_graph.Get(), L"Smart Tee"), nullptr);
  // With no tee in between, capture stays on the card's own pin 0 while preview runs from the port
  // through the mixer.
  EXPECT_EQ(m_set->GetCapturePin().Get(), PinOf(vpCard.Last(), 0));

  ComPtr<IPin> preview = m_set->GetPreviewPin();
  ASSERT_TRUE(preview);
  ASSERT_NE(overlayMixer.Last(), nullptr);
  EXPECT_EQ(preview.Get(), PinOf(overlayMixer.Last(), 1));
  EXPECT_EQ(vpCard.Last()->Pin(1)->Peer(), PinOf(overlayMixer.Last(), 0));
  EXPECT_EQ(overlayMixer.Last()->NameInGraph(), L"Overlay Mixer");
  // Asked again, the mixer already in place is used.
  EXPECT_EQ(m_set->GetPreviewPin().Get(), preview.Get());
  // One mixer in all, for Build and both calls together.
  EXPECT_EQ(overlayMixer.Created(), 1);
}

TEST_F(AnalogInputFiltersTest, AudioDeviceGetsItsEnabledInputNotedOrTheChosenOneSelected) {
  DeviceRegistration soundCard(CLSID_AudioInputDeviceCategory, CLSID_TestSoundCard, L"Graphlet Test Sound Card",
                               L"graphletcore analog sound", [] { return MakeSoundCard({L"Mic", L"LINE IN"}, 44100); });
  ASSERT_TRUE(soundCard.Registered());
  m_settings.m_strAudioDeviceName = L"Graphlet Test Sound Card";
  ASSERT_TRUE(Build(L"Graphlet Test USB Camera"));
  // No input was chosen in the settings, so the one the card has enabled is written back: LINE IN,
  // at index 1.
  EXPECT_EQ(m_settings.m_nAudioInput, 1);
  EXPECT_TRUE(m_settings.m_bNotify);
  // Pins 0 and 1 are the two inputs, pin 2 the output that carries the sound.
  EXPECT_EQ(m_set->GetAudioPin().Get(), PinOf(soundCard.Last(), 2));
  EXPECT_EQ(m_set->GetAudioInputCount(), 2);
  EXPECT_EQ(m_set->GetAudioInputName(0), L"Mic");
  // Pin 2 exists but is the output. Input names count the inputs only, so index 2 is past their
  // end.
  EXPECT_EQ(m_set->GetAudioInputName(2), L"");
  m_set->SetAudioLevel(0.5);
  // The level goes to both inputs, whether enabled or not.
  EXPECT_EQ(soundCard.Last()->Pin(0)->Mixer()->level, 0.5);
  EXPECT_EQ(soundCard.Last()->Pin(1)->Mixer()->level, 0.5);

  // Now the settings name an input, so Build selects it instead of noting the enabled one. Its
  // level of -1.0 asks for automatic level, and the choice itself stays as it was.
  m_settings.m_nAudioInput = 0;
  ASSERT_TRUE(Build(L"Graphlet Test USB Camera"));
  EXPECT_TRUE(soundCard.Last()->Pin(0)->Mixer()->enabled);
  EXPECT_EQ(soundCard.Last()->Pin(0)->Mixer()->level, -1.0);
  EXPECT_EQ(m_settings.m_nAudioInput, 0);
}

// A failed Build leaves the graph empty, and the set can still be asked for its pins: it answers
// with null.
TEST_F(AnalogInputFiltersTest, DeviceThatIsNotThereFailsTheBuild) {
  EXPECT_FALSE(Build(L"Graphlet No Such Camera"));
  EXPECT_TRUE(FilterNames(m_graph.Get()).empty());
  EXPECT_EQ(m_set->GetCapturePin(), nullptr);
  EXPECT_EQ(m_set->GetPreviewPin(), nullptr);
}

// Both cameras carry the same device name, so only the display name can tell them apart. Building
// each in turn rules out that the first one found is always taken.
TEST_F(AnalogInputFiltersTest, DisplayNameBuildsTheChosenCameraOfAFamily) {
  DeviceRegistration twin(CLSID_VideoInputDeviceCategory, CLSID_TestCameraC, L"Graphlet Test USB Camera",
                          L"graphletcore analog usb twin", [] { return MakeUsbCamera(CLSID_TestCameraC); });
  ASSERT_TRUE(twin.Registered());
  for (const DeviceRegistration* camera : {&twin, &m_usb}) {
    ASSERT_TRUE(Build(L"Graphlet Test USB Camera", 1, camera->DisplayName().c_str()));
    EXPECT_TRUE(m_set->IsCaptureFilter(static_cast<IBaseFilter*>(camera->Last())));
    EXPECT_EQ(ClassOf(m_set->GetCaptureFilter()), camera == &twin ? CLSID_TestCameraC : CLSID_TestCameraA);
  }
}

TEST_F(AnalogInputFiltersTest, SetLetsGoOfItsFiltersAndGivesTheRendererDefaultsBack) {
  m_settings.m_bGrabberAlways = TRUE;
  ASSERT_TRUE(Build(L"Graphlet Test USB Camera"));
  // The camera and the Smart Tee.
  EXPECT_EQ(FilterNames(m_graph.Get()).size(), 2u);
  // Both flags are turned to the opposite of what Build left. The values expected below are the
  // same as Build's, so without this step the checks would pass even if the destructor wrote
  // nothing.
  m_settings.m_bUseGrabber = FALSE;
  m_settings.m_bUseMixingRenderer = TRUE;
  m_set.reset();
  EXPECT_TRUE(FilterNames(m_graph.Get()).empty());
  EXPECT_FALSE(m_settings.m_bUseMixingRenderer);
  EXPECT_TRUE(m_settings.m_bUseGrabber);
  EXPECT_EQ(GetFormatPagesSource(), nullptr);
}

}  // namespace
