// The video-settings page on a filter of the test's own: what it shows from the camera and the
// stored settings, slider moves applied on the tick, switches and Auto boxes, Default, Save,
// Reset, Apply and a close without Apply.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "proppages/PageClasses.h"
#include "proppages/resource.h"
#include "proppages/tests/PageTestSupport.h"
#include "testsupport/DialogDriver.h"

namespace {

using tunepane_test::FakeFilter;
using tunepane_test::SetCall;
using tunepane_test::ShownPage;
using tunepane_test::StoredValues;
using tunepane_test::TunepaneModule;

// Checks how the video page turns stored settings and dialog input into calls on a camera filter.
// Each test prepares the fake filter and the registry keys, shows the page on them, acts through
// ShownPage and compares the exact list of calls NewSets returns. Slider moves wait for a tick,
// while switches, Auto boxes, Reset and a confirmed Default send at once. NewSets uses up what it
// returns, so calls a test does not care about must be fetched before the step it checks.
constexpr bool kCamera = true;
constexpr bool kProcAmp = false;
// The flag values of DirectShow's control interfaces: 1 for automatic, 2 for manual. A 3 in the
// rows below is both bits together.
constexpr long kAuto = 1;
constexpr long kManual = 2;

// A filter whose controls stand as a started Zentra3 camera's do.
void StandLikeTheCamera(FakeFilter& filter) {
  // Index 0 to 5 and 7 are DirectShow's numbers for brightness, contrast, hue, saturation,
  // sharpness, gamma and white balance.
  filter.procAmp[0] = {13, kManual, 0, 99, 1, 13, kManual};
  filter.procAmp[1] = {38, kManual, 0, 99, 1, 38, kManual};
  filter.procAmp[2] = {50, kManual, 0, 99, 1, 50, kManual};
  filter.procAmp[3] = {50, kManual, 0, 99, 1, 50, kManual};
  filter.procAmp[4] = {5, kManual, 0, 15, 1, 5, kManual};
  filter.procAmp[5] = {25, kManual, 0, 30, 1, 25, kManual};
  // White balance runs from 2000 to 12000 in steps of 500, which the test of whole steps relies
  // on.
  filter.procAmp[7] = {6500, kManual, 2000, 12000, 500, 6500, 3};
  // The current value 5 differs from the 10 later in the row, so a page that showed the wrong one
  // would fail the checks that expect 5.
  filter.cameraControls[1294] = {5, kManual, 0, 15, 1, 10, 3};
  filter.cameraControls[4] = {20, kManual, 0, 99, 1, 20, 3};
  filter.cameraControls[3] = {0, kManual, 0, 99, 1, 0, 3};
}

// A command travels as a Set on property 1291 with the sub-command in the flags argument. The
// parameters here are therefore in the opposite order to the call: Command(47, 1) stands for
// Set(1291, 1, 47).
SetCall Command(long subCommand, long value) { return {kCamera, 1291, value, subCommand}; }

// Gives each test a filter in the standing state and empty settings, so that what one test stores
// in these keys does not show up in the next.
class VideoPageTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    StandLikeTheCamera(filter_);
    tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey, {});
    // Only the defaults of sensor 1 are emptied here; a test that fills another sensor's key has
    // to clear it itself.
    tunepane_test::ReplaceKey(tunepane_test::DefaultSettingKey(1), {});
    tunepane_test::SetCaptureValue(L"DesignInMode", std::nullopt);
  }
  void TearDown() override { CoUninitialize(); }

  // The calls the filter was given since the last look.
  std::vector<SetCall> NewSets() {
    // Relies on the filter's list only growing: with three calls recorded and one already seen,
    // this returns the last two and moves the mark to three.
    std::vector<SetCall> calls(filter_.sets.begin() + static_cast<std::ptrdiff_t>(seen_), filter_.sets.end());
    seen_ = filter_.sets.size();
    return calls;
  }

  TunepaneModule module_;
  FakeFilter filter_;
  std::size_t seen_ = 0;
};

// Everything is set before the page is shown, because these are the values it is expected to open
// with.
TEST_F(VideoPageTest, ShowsTheCamerasControlsTheStoredSwitchesAndTheAutoStates) {
  // The threshold and the switches come from the registry. FlipImageV and BackLightComp are left
  // out on purpose: a missing value must show as an unticked box.
  tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey,
                            {{L"FlipImageH", 1}, {L"Monochrome", 1}, {L"Frequency", 1}, {L"AEThreshold", 150}});
  tunepane_test::SetCaptureValue(L"DesignInMode", 1);
  // Overrides the manual flags from SetUp for quality and white balance only, leaving exposure
  // manual for comparison.
  filter_.cameraControls[1294].flags = kAuto;
  filter_.procAmp[7].flags = kAuto;
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());

  struct Row {
    int slider, valueBox;
    long value, maximum;
  };
  // The rows mix both sources: the threshold's 150 comes from the stored settings, the others from
  // the filter's controls.
  for (const Row& row : {Row{IDC_BRIGHTNESS_SLIDER, IDC_BRIGHTNESS_VALUE, 13, 99},
                         Row{IDC_CONTRAST_SLIDER, IDC_CONTRAST_VALUE, 38, 99}, Row{IDC_HUE_SLIDER, IDC_HUE_VALUE, 50, 99},
                         Row{IDC_SHARPNESS_SLIDER, IDC_SHARPNESS_VALUE, 5, 15},
                         Row{IDC_GAMMA_SLIDER, IDC_GAMMA_VALUE, 25, 30},
                         Row{IDC_QUALITY_SLIDER, IDC_QUALITY_VALUE, 5, 15},
                         Row{IDC_WHITEBALANCE_SLIDER, IDC_WHITEBALANCE_VALUE, 6500, 12000},
                         Row{IDC_AETHRESHOLD_SLIDER, IDC_AETHRESHOLD_VALUE, 150, 200}}) {
    SCOPED_TRACE(row.slider);
    EXPECT_EQ(shown.SliderPosition(row.slider), row.value);
    EXPECT_EQ(shown.ValueBox(row.valueBox), row.value);
    EXPECT_EQ(SendMessageW(GetDlgItem(shown.Dialog(), row.slider), TBM_GETRANGEMAX, 0, 0), row.maximum);
  }
  EXPECT_TRUE(shown.Checked(IDC_FLIP_H));
  EXPECT_FALSE(shown.Checked(IDC_FLIP_V));
  EXPECT_FALSE(shown.Checked(IDC_BACKLIGHT));
  EXPECT_TRUE(shown.Checked(IDC_MONOCHROME));
  // Frequency 1 selects 60 Hz; the clicks in a later test show 0 for 50 Hz and 2 for outdoor.
  EXPECT_TRUE(shown.Checked(IDC_FREQUENCY_60HZ));
  // Automatic quality and white balance: their sliders rest, and so does the hue.
  EXPECT_TRUE(shown.Checked(IDC_QUALITY_AUTO));
  EXPECT_FALSE(shown.Enabled(IDC_QUALITY_SLIDER));
  EXPECT_TRUE(shown.Checked(IDC_WHITEBALANCE_AUTO));
  EXPECT_FALSE(shown.Enabled(IDC_WHITEBALANCE_SLIDER));
  EXPECT_FALSE(shown.Enabled(IDC_HUE_SLIDER));
  EXPECT_TRUE(shown.Enabled(IDC_SATURATION_SLIDER));
  EXPECT_FALSE(shown.Checked(IDC_EXPOSURE_AUTO));
  EXPECT_TRUE(shown.Enabled(IDC_GAMMA_SLIDER));
  // Design-in mode shows the engineering controls; the shipped ones are always there.
  EXPECT_TRUE(shown.Visible(IDC_AETHRESHOLD_SLIDER));
  EXPECT_TRUE(shown.Visible(IDC_AETHRESHOLD_LABEL));
  // The white balance slider and the 50 Hz button stay hidden even in design-in mode. They still
  // carry state, which is why their position, enabling and clicks can be tested.
  EXPECT_FALSE(shown.Visible(IDC_WHITEBALANCE_SLIDER));
  EXPECT_FALSE(shown.Visible(IDC_FREQUENCY_50HZ));
  EXPECT_TRUE(NewSets().empty()) << "showing the page changes nothing";
}

// A missing DesignInMode and a stored 0 must both hide the threshold controls. The second case
// also switches to sensor 20, which must disable gamma, white balance and exposure while
// brightness stays usable.
TEST_F(VideoPageTest, EngineeringControlsHiddenOutsideDesignInModeAndSensor20KeepsItsGamma) {
  struct Case {
    std::optional<DWORD> designInMode;
    long sensor;
  };
  for (const Case& c : {Case{std::nullopt, 1}, Case{0, 20}}) {
    SCOPED_TRACE(c.sensor);
    tunepane_test::SetCaptureValue(L"DesignInMode", c.designInMode);
    // Set before the page is made, so that each round's page meets its own sensor.
    filter_.sensor = c.sensor;
    ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
    ASSERT_TRUE(shown.Shown());
    for (int id : {IDC_AETHRESHOLD_LABEL, IDC_AETHRESHOLD_SLIDER, IDC_AETHRESHOLD_VALUE}) EXPECT_FALSE(shown.Visible(id));
    const bool sensor20 = c.sensor == 20;
    for (int id : {IDC_GAMMA_SLIDER, IDC_GAMMA_VALUE, IDC_WHITEBALANCE_SLIDER, IDC_WHITEBALANCE_AUTO,
                   IDC_EXPOSURE_SLIDER, IDC_EXPOSURE_AUTO}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(shown.Enabled(id), !sensor20);
    }
    EXPECT_TRUE(shown.Enabled(IDC_BRIGHTNESS_SLIDER));
  }
}

// The sensor code cannot be read: the page says so, goes on, and takes sensor 3's defaults.
TEST_F(VideoPageTest, UnreadableSensorIsToldAndSensor3IsUsed) {
  // 77 is stored under sensor 3 alone, so finding it in the call below proves which sensor's
  // defaults were taken.
  tunepane_test::ReplaceKey(tunepane_test::DefaultSettingKey(3), {{L"Brightness", 77}});
  // With no sensor code to give, the filter's answer to the page's query fails.
  filter_.sensor.reset();
  // The handler has to be in place before the page is shown, because the error box comes up while
  // the page opens and would hold the test there.
  testsupport::DialogDriver driver;
  std::string text;
  driver.OnCaption(L"Error", [&](testsupport::DialogHands& hands) {
    // 0xFFFF is the control id of a message box's text.
    text = tunepane_test::ItemText(hands.Hwnd(), 0xFFFF);
    hands.Click(IDOK);
  });
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  // Only the start and the tail of the message are checked, so whatever stands between them is
  // free to vary.
  EXPECT_EQ(text.rfind("Get SensorID Fail ", 0), 0u) << text;
  EXPECT_NE(text.find(", Deafult SensorID = 3"), std::string::npos) << text;
  // Drops anything sent so far, so the next look holds only what Default sends.
  NewSets();
  driver.OnCaption(L"Message", [](testsupport::DialogHands& hands) { hands.Click(IDYES); });
  shown.Click(IDC_DEFAULT);
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 0, 77, kAuto}}));
  // SetUp does not clear sensor 3's key, so the test empties it.
  tunepane_test::ReplaceKey(tunepane_test::DefaultSettingKey(3), {});
}

TEST_F(VideoPageTest, EverySliderMovedWithinATickIsAppliedWithItsLastPosition) {
  // Needed for the threshold slider, which is shown only in design-in mode.
  tunepane_test::SetCaptureValue(L"DesignInMode", 1);
  filter_.cameraControls[4].flags = kManual;
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());

  // A quick drag: only where it ends reaches the camera, on the tick.
  for (long position : {40, 45, 50}) shown.MoveSlider(IDC_BRIGHTNESS_SLIDER, position);
  EXPECT_TRUE(NewSets().empty());
  // The site hears of the change with the move itself, before the tick has sent anything.
  EXPECT_TRUE(shown.SiteToldDirty());
  shown.Tick();
  // Three moves leave one call, carrying the last position 50 and the manual flag.
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 0, 50, kManual}}));
  EXPECT_EQ(shown.ValueBox(IDC_BRIGHTNESS_VALUE), 50);
  shown.Tick();
  EXPECT_TRUE(NewSets().empty()) << "a tick without moves sends nothing";

  // Several sliders within one tick: each is applied, through its own interface and flags.
  shown.MoveSlider(IDC_CONTRAST_SLIDER, 60);
  shown.MoveSlider(IDC_SATURATION_SLIDER, 70);
  shown.MoveSlider(IDC_QUALITY_SLIDER, 12);
  shown.MoveSlider(IDC_EXPOSURE_SLIDER, 44);
  shown.MoveSlider(IDC_AETHRESHOLD_SLIDER, 160);
  shown.Tick();
  // Quality and exposure go to the camera control, the others to the proc amp, and the threshold,
  // which has no control of its own, goes as sub-command 16.
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 1, 60, kManual},
                                             {kProcAmp, 3, 70, kManual},
                                             {kCamera, 1294, 12, kManual},
                                             {kCamera, 4, 44, kManual},
                                             Command(16, 160)}));
  EXPECT_EQ(shown.ValueBox(IDC_AETHRESHOLD_VALUE), 160);

  // White balance moves in whole steps of its range.
  shown.MoveSlider(IDC_WHITEBALANCE_SLIDER, 6749);
  // 6749 lies 4749 above the minimum of 2000, which is 9.498 steps of 500. Nine whole steps give
  // 2000 + 4500 = 6500. The slider itself jumps there before the tick, so the user sees the value
  // that will be sent.
  EXPECT_EQ(shown.SliderPosition(IDC_WHITEBALANCE_SLIDER), 6500);
  shown.Tick();
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 7, 6500, kManual}}));

  // The end of a drag moves nothing; keys that carry no position send the slider's own.
  shown.MoveSlider(IDC_GAMMA_SLIDER, 25, SB_ENDSCROLL);
  shown.Tick();
  EXPECT_TRUE(NewSets().empty());
  shown.MoveSlider(IDC_GAMMA_SLIDER, 30, SB_BOTTOM);
  shown.MoveSlider(IDC_SHARPNESS_SLIDER, 7, SB_LINEDOWN);
  shown.Tick();
  // Gamma was moved first, yet sharpness is sent first: a tick goes through the controls in their
  // fixed order, not in the order of the moves.
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 4, 7, kManual}, {kProcAmp, 5, 30, kManual}}));
}

// The other tests call Tick themselves; here the page's own timer must do it, so the test pumps
// messages for 800 ms, longer than the half second it allows.
TEST_F(VideoPageTest, TheTimerAppliesAMoveWithinHalfASecond) {
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  shown.MoveSlider(IDC_HUE_SLIDER, 61);
  testsupport::PumpMessages(800);
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 2, 61, kManual}}));
}

TEST_F(VideoPageTest, SwitchesAndAutoBoxesReachTheCameraAtOnce) {
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  struct Case {
    int control;
    std::vector<SetCall> sent;
  };
  // The clicks run in order on one page, so each starts from the state the last one left: the
  // second click on the same flip box sends 0, and the second on quality's Auto box returns it to
  // manual. An Auto box sends the control's current value with the new flag, such as 5 for quality
  // or 6500 for white balance.
  const Case cases[] = {
      {IDC_FLIP_H, {Command(47, 1)}},
      {IDC_FLIP_H, {Command(47, 0)}},
      {IDC_FLIP_V, {Command(48, 1)}},
      {IDC_BACKLIGHT, {Command(23, 1)}},
      {IDC_MONOCHROME, {Command(29, 1)}},
      {IDC_FREQUENCY_OUTDOOR, {Command(9, 2)}},
      {IDC_FREQUENCY_50HZ, {Command(9, 0)}},
      {IDC_QUALITY_AUTO, {{kCamera, 1294, 5, kAuto}}},
      {IDC_QUALITY_AUTO, {{kCamera, 1294, 5, kManual}}},
      {IDC_WHITEBALANCE_AUTO, {{kProcAmp, 7, 6500, kAuto}}},
      {IDC_EXPOSURE_AUTO, {{kCamera, 4, 20, kAuto}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    shown.Click(c.control);
    EXPECT_EQ(NewSets(), c.sent);
  }
  EXPECT_TRUE(shown.Checked(IDC_FREQUENCY_50HZ));
  EXPECT_FALSE(shown.Checked(IDC_FREQUENCY_OUTDOOR));
  // Quality ended on manual, so its slider is usable again. White balance and exposure ended on
  // automatic, so theirs rest, and the hue rests with white balance.
  EXPECT_TRUE(shown.Enabled(IDC_QUALITY_SLIDER));
  EXPECT_FALSE(shown.Enabled(IDC_WHITEBALANCE_SLIDER));
  EXPECT_FALSE(shown.Enabled(IDC_HUE_SLIDER));
  EXPECT_FALSE(shown.Enabled(IDC_EXPOSURE_SLIDER));
  EXPECT_TRUE(shown.SiteToldDirty());
}

// Reset sends what CurrentSetting holds, row by row, switch by switch, tuning value by tuning
// value; a value the key lacks leaves its control alone.
TEST_F(VideoPageTest, ResetSendsTheStoredValuesAndLeavesMissingOnesAlone) {
  // Leaves out hue, AutoZoom and others on purpose, to see what a missing value does.
  tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey,
                            {{L"Brightness", 30}, {L"Contrast", 40}, {L"ImageQuality", 7}, {L"AutoImageQuality", 1},
                             {L"Zoom", 10}, {L"FlipImageV", 1}, {L"LedLightStatus", 2}, {L"AEThreshold", 120}});
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  shown.Click(IDC_RESET);
  // Brightness and contrast have no stored Auto value and go out with flag 1. Quality follows its
  // AutoImageQuality of 1, while zoom lacks AutoZoom and so counts as manual. No call for hue or
  // the other missing values may appear, since the lists must match exactly. All this is sent on
  // the click, without a tick.
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 0, 30, kAuto},
                                             {kProcAmp, 1, 40, kAuto},
                                             {kCamera, 1294, 7, kAuto},
                                             {kCamera, 3, 10, kManual},
                                             Command(48, 1),
                                             Command(53, 2),
                                             Command(16, 120)}));
  EXPECT_EQ(shown.ValueBox(IDC_BRIGHTNESS_VALUE), 30);
  EXPECT_EQ(shown.SliderPosition(IDC_CONTRAST_SLIDER), 40);
  EXPECT_EQ(shown.ValueBox(IDC_HUE_VALUE), 50) << "no stored hue: the hue stays";
  // The stored Auto value must reach the box and the slider as well as the camera.
  EXPECT_TRUE(shown.Checked(IDC_QUALITY_AUTO));
  EXPECT_FALSE(shown.Enabled(IDC_QUALITY_SLIDER));
  EXPECT_TRUE(shown.Checked(IDC_FLIP_V));
  EXPECT_EQ(shown.ValueBox(IDC_AETHRESHOLD_VALUE), 120);
  EXPECT_TRUE(shown.SiteToldDirty());
}

// Default asks first; DefaultSetting keeps quality and exposure as Quality and ExposureDefault.
TEST_F(VideoPageTest, DefaultAsksThenSendsTheSensorsDefaults) {
  // AWB_R is stored but has no call in the expected list, so the test also shows that Default does
  // not send it.
  tunepane_test::ReplaceKey(tunepane_test::DefaultSettingKey(1),
                            {{L"Brightness", 13}, {L"Quality", 9}, {L"ExposureDefault", 33}, {L"AWB_R", 63}});
  ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  testsupport::DialogDriver driver;
  std::string question;
  driver.OnCaption(L"Message", [&](testsupport::DialogHands& hands) {
    question = tunepane_test::ItemText(hands.Hwnd(), 0xFFFF);
    hands.Click(IDNO);
  });
  shown.Click(IDC_DEFAULT);
  EXPECT_EQ(question, "Reload default setting ?");
  // Answering No must leave the camera untouched and the site uninformed.
  EXPECT_TRUE(NewSets().empty());
  EXPECT_FALSE(shown.SiteToldDirty());

  driver.OnCaption(L"Message", [](testsupport::DialogHands& hands) { hands.Click(IDYES); });
  shown.Click(IDC_DEFAULT);
  // No Auto values are stored, so quality and exposure are sent as manual, while brightness
  // carries flag 1 as it does on Reset. Contrast and the rest are missing from the key and are not
  // sent.
  EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 0, 13, kAuto}, {kCamera, 1294, 9, kManual}, {kCamera, 4, 33, kManual}}));
  EXPECT_EQ(shown.ValueBox(IDC_QUALITY_VALUE), 9);
  EXPECT_EQ(shown.ValueBox(IDC_EXPOSURE_VALUE), 33);
  EXPECT_TRUE(shown.SiteToldDirty());
}

TEST_F(VideoPageTest, SaveAsksThenHasTheDriverStoreTheDefaults) {
  struct Case {
    LANGID language;
    int answer;
    const char* question;
    const wchar_t* caption;
    std::vector<std::pair<long, long>> commands;
  };
  // Simplified Chinese expects the English question and caption; only traditional Chinese has its
  // own. The empty list in the first row means that No sends no command.
  const Case cases[] = {
      {1033, IDNO, "Save default setting ?", L"Message", {}},
      {1033, IDYES, "Save default setting ?", L"Message", {{49, 3}}},
      {2052, IDYES, "Save default setting ?", L"Message", {{49, 3}}},
      {1028, IDYES, "儲存預設值 ?", L"訊息", {{49, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    TunepaneModule module(c.language);
    // A new filter for each case, since Commands is compared whole and must not hold calls from an
    // earlier round.
    FakeFilter filter;
    StandLikeTheCamera(filter);
    ShownPage shown(module, tunepane::CLSID_CustPropertyPage, &filter);
    ASSERT_TRUE(shown.Shown());
    testsupport::DialogDriver driver;
    std::string question;
    driver.OnCaption(c.caption, [&](testsupport::DialogHands& hands) {
      question = tunepane_test::ItemText(hands.Hwnd(), 0xFFFF);
      hands.Click(c.answer);
    });
    shown.Click(IDC_SAVE);
    EXPECT_EQ(question, c.question);
    // The pairs are sub-command and value: 49 with 3 has the driver store the defaults, whereas
    // Apply sends 49 with 2.
    EXPECT_EQ(filter.Commands(), c.commands);
  }
}

// Closed without Apply, the page sends every stored value back; after Apply it sends nothing,
// and a move still waiting for its tick is applied before the save.
TEST_F(VideoPageTest, CloseWithoutApplySendsTheStoredSettingsBackAndApplySavesFirst) {
  // Holds a value for every call expected on closing, because a missing one would send nothing.
  // The three AWBFactor values differ from each other so that a swap between them would show.
  const StoredValues stored = {{L"Brightness", 13}, {L"Contrast", 38}, {L"Hue", 50}, {L"Saturation", 50},
                               {L"Sharpness", 5},   {L"Gamma", 25},    {L"ImageQuality", 5}, {L"AutoImageQuality", 0},
                               {L"WhiteBalance", 6500}, {L"AutoWhiteBalance", 0}, {L"Exposure", 20},
                               {L"AutoExposure", 0}, {L"Zoom", 0}, {L"AutoZoom", 0}, {L"Frequency", 1},
                               {L"FlipImageH", 0}, {L"FlipImageV", 0}, {L"BackLightComp", 0}, {L"Monochrome", 0},
                               {L"LedLightStatus", 0}, {L"FaceTracking", 0}, {L"AEThreshold", 128},
                               {L"AWBFactor0", 100}, {L"AWBFactor1", 101}, {L"AWBFactor2", 102}};
  tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey, stored);
  {
    ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
    ASSERT_TRUE(shown.Shown());
    shown.MoveSlider(IDC_BRIGHTNESS_SLIDER, 70);
    shown.Tick();
    // Throws away the call that set brightness to 70, so that only what the close sends is
    // compared.
    NewSets();
    shown.Close(false);
    // The order is part of the check: ten controls first, then the switches from frequency to face
    // tracking, then the tuning values. Brightness returns from 70 to the stored 13. Quality,
    // white balance, exposure and zoom are manual because their stored Auto values are 0; the six
    // controls before them have no such value and carry flag 1.
    const std::vector<SetCall> expected = {
        {kProcAmp, 0, 13, kAuto},     {kProcAmp, 1, 38, kAuto},     {kProcAmp, 2, 50, kAuto},
        {kProcAmp, 3, 50, kAuto},     {kProcAmp, 4, 5, kAuto},      {kProcAmp, 5, 25, kAuto},
        {kCamera, 1294, 5, kManual},  {kProcAmp, 7, 6500, kManual}, {kCamera, 4, 20, kManual},
        {kCamera, 3, 0, kManual},     Command(9, 1),                Command(47, 0),
        Command(48, 0),               Command(23, 0),               Command(29, 0),
        Command(53, 0),               Command(54, 0),               Command(16, 128),
        Command(12, 100),             Command(13, 101),             Command(14, 102)};
    EXPECT_EQ(NewSets(), expected);
  }
  {
    ShownPage shown(module_, tunepane::CLSID_CustPropertyPage, &filter_);
    ASSERT_TRUE(shown.Shown());
    NewSets();
    shown.MoveSlider(IDC_BRIGHTNESS_SLIDER, 71);
    shown.Close(true);
    // No tick was given, so Apply itself must send the waiting 71. It has to come before the save
    // command, or the driver would store the old brightness.
    EXPECT_EQ(NewSets(), (std::vector<SetCall>{{kProcAmp, 0, 71, kManual}, Command(49, 2)}));
    // S_FALSE means that nothing is left to apply.
    EXPECT_EQ(shown.Page()->IsPageDirty(), S_FALSE);
  }
  // Stands after the block so that the page is already destroyed and a late restore would be
  // caught.
  EXPECT_TRUE(NewSets().empty()) << "nothing sent back after Apply";
  // Only the filter's own reference is left after both pages, so neither way of closing keeps an
  // interface.
  EXPECT_EQ(filter_.References(), 1);
}

}  // namespace
