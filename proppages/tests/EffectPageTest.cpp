// The effects and photo-frame page on a filter of the test's own: the stored choice shown, each
// choice sent at once, Apply, a close without Apply, and two pages of one frame on one filter.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "proppages/PageClasses.h"
#include "proppages/resource.h"
#include "proppages/tests/PageTestSupport.h"

namespace {

using tunepane_test::FakeFilter;
using tunepane_test::ShownPage;
using tunepane_test::TunepaneModule;
using Commands = std::vector<std::pair<long, long>>;

class EffectPageTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey, {});
  }
  void TearDown() override { CoUninitialize(); }

  TunepaneModule module_;
  FakeFilter filter_;
};

// The stored indices check their buttons, hidden ones included; an index that names no button
// of its group checks none.
TEST_F(EffectPageTest, ShowsTheStoredEffectAndFrame) {
  struct Case {
    DWORD effect, frame;
    int effectButton, frameButton;  // 0: none checked
  };
  const Case cases[] = {
      {3, 2, 1059, 1103},
      {12, 0, 1068, 1101},  // the hidden "Sphere"
      {0, 10, 1056, 1111},  // "Ruler 2"
      {45, 99, 0, 0},
      {17, 13, 1073, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey,
                              {{L"EffectFilterIndex", c.effect}, {L"FrameFilterIndex", c.frame}});
    ShownPage shown(module_, tunepane::CLSID_EffectPropertyPage, &filter_);
    ASSERT_TRUE(shown.Shown());
    for (int id = IDC_EFFECT_FIRST; id <= IDC_EFFECT_LAST; ++id) EXPECT_EQ(shown.Checked(id), id == c.effectButton) << id;
    for (int id = IDC_FRAME_FIRST; id <= IDC_FRAME_LAST; ++id) EXPECT_EQ(shown.Checked(id), id == c.frameButton) << id;
    EXPECT_TRUE(filter_.Commands().empty());
  }
}

TEST_F(EffectPageTest, ChoicesActAtOnceAndACloseWithoutApplyPutsTheStoredOnesBack) {
  tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey, {{L"EffectFilterIndex", 2}, {L"FrameFilterIndex", 1}});
  ShownPage shown(module_, tunepane::CLSID_EffectPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  shown.Click(1057);  // "Filter (Negative)"
  shown.Click(1104);  // "Frame3"
  shown.Click(1111);  // "Ruler 2"
  EXPECT_EQ(filter_.Commands(), (Commands{{40, 1}, {41, 3}, {41, 10}}));
  EXPECT_TRUE(shown.Checked(1057));
  EXPECT_FALSE(shown.Checked(1058));
  EXPECT_TRUE(shown.Checked(1111));
  EXPECT_FALSE(shown.Checked(1104));
  EXPECT_TRUE(shown.SiteToldDirty());
  shown.Close(false);
  EXPECT_EQ(filter_.Commands(), (Commands{{40, 1}, {41, 3}, {41, 10}, {40, 2}, {41, 1}}));
}

TEST_F(EffectPageTest, ApplyStoresTheChoiceAndTheCloseSendsNothingBack) {
  ShownPage shown(module_, tunepane::CLSID_EffectPropertyPage, &filter_);
  ASSERT_TRUE(shown.Shown());
  shown.Click(1062);  // "Filter (Aging)"
  shown.Click(1102);  // "Frame1"
  shown.Close(true);
  EXPECT_EQ(filter_.Commands(), (Commands{{40, 6}, {41, 1}, {49, 2}}));
}

// The two pages of one property frame on one filter: each holds its own interfaces and keys, so
// one page's end leaves the other working.
TEST_F(EffectPageTest, TwoPagesOfOneFrameEachKeepTheirOwnCamera) {
  tunepane_test::ReplaceKey(tunepane_test::kCurrentSettingKey, {{L"Brightness", 21}});
  {
    ShownPage video(module_, tunepane::CLSID_CustPropertyPage, &filter_);
    ASSERT_TRUE(video.Shown());
    {
      ShownPage effects(module_, tunepane::CLSID_EffectPropertyPage, &filter_);
      ASSERT_TRUE(effects.Shown());
      effects.Click(1060);
    }
    filter_.sets.clear();
    video.Click(IDC_RESET);
    ASSERT_EQ(filter_.sets.size(), 1u);
    EXPECT_EQ(filter_.sets[0], (tunepane_test::SetCall{false, 0, 21, 1}));
    video.MoveSlider(IDC_CONTRAST_SLIDER, 44);
    video.Tick();
    ASSERT_EQ(filter_.sets.size(), 2u) << "the video page still reaches the camera";
  }
  EXPECT_EQ(filter_.References(), 1);
}

}  // namespace
